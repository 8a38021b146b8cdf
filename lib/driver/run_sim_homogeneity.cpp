/*
 * Turns the run's variable tables into one row per variable and passes these rows, with the
 * solution arrays and a callback that names elements, to mgthsim for the report file.
 */
#include "driver/run_sim_homogeneity.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "rungekutta/header_sets.h"
#include "rungekutta/homocheck.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace run_sim {

void homogeneity_simulation_check() {
    const std::string& todo = mgbas1::vars().autohomosimtodo;
    const char h = todo.empty() ? ' ' : todo[0];
    // An empty option reads as a blank, so it returns here before the tables are touched.
    if (h != 'n' && h != 'r') return;
    const auto& m = mrmgcom1::vars();
    std::string errmes(80, ' ');
    std::vector<homocheck::variable> vars;
    for (int32_t vcno = 1; vcno <= m.numvc; ++vcno) {
        homocheck::variable v;
        v.name = m.vcnam(vcno);
        // Indexing an empty string would give a null character, hence the blank.
        v.vcstat = m.vcstat(vcno).empty() ? ' ' : m.vcstat(vcno)[0];
        v.vpq = m.vcvpqtype(vcno).empty() ? ' ' : m.vcvpqtype(vcno)[0];
        v.type = m.vctp(vcno).empty() ? ' ' : m.vctp(vcno)[0];
        v.vclev = m.vclev(vcno);
        v.vclevc = m.vclevc(vcno);
        v.ncp = m.ncp(vcno);
        if (v.vcstat == 'c' || v.vcstat == 'b') {
            v.args = header_sets::arguments_of(m.vcnind(vcno), m.vcstnp(vcno), m.vcstn.store(), errmes);
        }
        // Table numbers start at 1, so variable vcno lands at index vcno - 1.
        vars.push_back(v);
    }
    const auto& s = pvinc5::sol();
    const std::string file = homocheck::report_file_name(mgbas1::vars().slnfil, h);
    const auto text = [](int32_t vcno, int32_t cmpno) {
        std::string chr(512, ' ');
        int32_t lchar = 0;
        std::string e(80, ' ');
        kvcta2(vcno, cmpno, mrmgcom1::vars(), pvinc3::vars(), ",", true, chr, lchar, e);
        // A negative length would convert to a huge count and return all 512 characters; clamped,
        // -1 gives an empty name.
        return chr.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
    };
    homocheck::mgthsim(h, vars, s.endsol.store(), s.prelev.store(), text, file, errmes);
}

}  // namespace run_sim
