// The report of the sets, their elements and the subset maps at the first pass of the run
// (debug switch 141), so that what the preliminary pass built can be read.
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "driver/run_pass_phases.h"
#include "sets/set_statement_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace run_passes {

namespace {

void say(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

std::string quoted(std::string_view text) { return "\"" + std::string(fixed::trim(text)) + "\""; }

}  // namespace

void set_report(bool data_program) {
    const auto& m = mrmgcom1::vars();
    const auto& stel = pvinc3::vars().stel;
    const auto& maps = pvinc6::vars();
    say(" NUMST=" + std::to_string(m.numst) + ", NUMSS=" + std::to_string(m.numss));
    say(" TPSTEL=" + std::to_string(set_statement::vars().tpstel) + ", NSSMP=" + std::to_string(maps.nssmp));
    for (int32_t i = 1; i <= m.numst; ++i) {
        if (m.stelst(i) != "k") continue;
        say("I=" + std::to_string(i) + ", STNM(I)=" + quoted(m.stnam(i)) + ", ELAD(I)=" + std::to_string(m.stadd(i)));
        const int32_t first = data_program ? 1 : m.stadd(i);
        for (int32_t j = 0; j < m.ssz(i); ++j) {
            say("J=" + std::to_string(first + j) + ", STEL(TMPI1)=" + quoted(stel(m.stadd(i) + j)));
        }
    }
    for (int32_t ss = 1; ss <= m.numss; ++ss) {
        const int32_t small = m.ssltsn(ss);
        say("Subset mapping from " + std::string(fixed::trim(m.stnam(small))) + " to " +
            std::string(fixed::trim(m.stnam(m.ssbgsn(ss)))));
        const int64_t start = m.ssmpst(ss);
        say("This is subset mapping " + std::to_string(ss) + ". SSMPST=" + std::to_string(start));
        if (start <= 0) continue;
        const int64_t first = data_program ? 1 : start;
        for (int64_t j = 0; j < m.ssz(small); ++j) {
            say("J=" + std::to_string(first + j) + ", SSMP(TMPI1)=" + std::to_string(maps.ssmp(start + j)));
        }
    }
}

}  // namespace run_passes
