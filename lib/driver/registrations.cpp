// The services of this layer that the multi-step control below it calls: registered before
// main runs. This file is linked into every program (lib/CMakeLists.txt).
#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "model/argument_sets.h"
#include "multistep/coefficient_scratch.h"
#include "runfiles/run_files.h"
#include "rwd/coefficient_reads.h"
#include "statements/mgchel.h"
#include "tables/program_hooks.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    // The scratch copies of the minimum-memory mode: in the run's scratch directory, read
    // back over the coefficient's full argument sets under the run's check-on-read setting.
    auto& scratch = coefficient_scratch::services();
    scratch.directory = [] { return std::string(fixed::trim(run_files::vars().progscratchdir)); };
    scratch.read_values = [](int32_t unit, std::string_view header, int32_t csno, std::string& errmes) {
        int32_t nind = 0;
        pvinc5::fifteen full{};
        pvinc5::getfullargsetno("cs", csno, nind, full, errmes);
        coefficient_reads::mgrdpcu_args a;
        a.readunit = unit;
        a.filetype = "h";
        a.header = header;
        a.actp = "cs";
        a.csno = csno;
        std::copy_n(full.begin(), a.rdargsetno.size(), a.rdargsetno.begin());
        a.doingpostsim =
            psimmod1::vars().postsimpass1 || psimmod1::vars().postsimpass2 || mgrun1::dispatch().postsimpass3;
        a.chstel = mgchel::vars().chstel;
        a.report = false;
        std::string txoo(3, ' ');
        ::mgrdpcu(a, txoo, errmes);
    };
    program_hooks::library_services().mgrwcsscr = coefficient_scratch::mgrwcsscr;
    program_hooks::services().reset();
    return true;
}();

}  // namespace
