// A program that reads its Command file (given by "-cmf" on its command line) as every
// program does, with its debug options, and sets up the closure of the closure tests'
// model (8 equations) as a simulation does: the initial closure, the saving of Environment
// and LU files, and the pivot threshold. It ends by printing the condensed variables'
// argument sets and the levels names that the set-up filled, and the settled closure.
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/closure_model.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/debug_options.h"
#include "cmdfile/kvcm.h"
#include "driver/closure_setup.h"
#include "files/sequential_files.h"
#include "startup/start_up.h"
#include "terminal/temporary_log.h"

#include "support/child_programs.h"

namespace {

std::string errmes = fixed::blanks(70);
const std::string prognv = fixed::make("<closure_setup_run  1-JAN-2025 (a MIRTA-generated program)>", 70);

void read_command_file() {
    auto& kv = kvbas1_variables::vars();
    kvscmf(true, errmes);
    std::string newname = fixed::blanks(512);
    mgrwcmf(kv.cmdfil, newname, errmes);
    store_statements_and_debug_options(errmes);
    const std::string style = mgdebg::is_on(184) ? "4b" : "ha";
    kv.programslfilewritetype = kv.programenvfilewritetype = kv.programeqfilewritetype = style;
}

std::string numbers(const mrmgcom1::column<int32_t>& c, int32_t n) {
    std::string text;
    for (int32_t k = 1; k <= n; ++k) text += " " + std::to_string(c(k));
    return text;
}

}  // namespace

int child_programs::closure_setup_run(int, char**) {
    kv_callinfo::init_callinfo(0.0f, false, 0);
    kvstrt(prognv, "2001-2025", true, false, "REVERI", 41000, errmes);
    read_command_file();
    bool tlogop = !(kvbas1_variables::vars().logcml || kvbas1_variables::vars().loncml);
    kvtlg(tlogop, false, errmes);
    closure_model::fill_setup_tables();

    closure_setup::setting s;
    s.prognv = prognv;
    s.model = "CLOSMOD";
    s.modid = "closure-test-model";
    s.versn = 3;
    s.nequat = 8;
    kvunit("new", s.envun, errmes);
    closure_setup::outcome o;
    mgen(s, o, kvcm::vars().store, errmes);
    if (o.savelu) clseq(o.saveun, "keep", errmes);

    const auto& c = pvinc1::vars();
    const auto& p = pvinc5::sol();
    std::string levels;
    for (int32_t k = 1; k <= c.numbvc; ++k) levels += " [" + std::string(fixed::trim(c.bvclvn(k))) + "]";
    kv_output::kv_to_out_1('t', 0, "arguments" + numbers(c.cvcnin, c.numcvc) + " sets" + numbers(c.cvcstn, c.dcvcsn) +
                                       " levels" + levels);
    kv_output::kv_to_out_1('t', 0, "exogenous" + numbers(c.excmp, c.numcvc) + " list" + numbers(p.exlst, p.texlst));
    kv_output::kv_to_out_1('t', 0, "endogenous" + numbers(c.endcmp, c.numcvc) + " list" + numbers(p.endlst, p.tndlst));
    termination::kvstop(errmes);
}
