/*
 * Settles what one pass under Newton's method does through a chain of tests in which the first
 * match decides: no Newton or no simulation, the preliminary pass, a pass without an Euler step,
 * then the user's answers or the stored settings. Only the last two cases add corrections to
 * npassa. The caller must keep npassa from pass to pass, because it is both read and advanced
 * here.
 */
#include "multistep/newton_passes.h"

#include <limits>
#include <string>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "multistep/newton_settings.h"
#include "terminal/prompted_input.h"

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// The passes are counted in 32 bits: corrections asked for beyond that are refused, as the
// statements' step counts are, before the count could wrap.
void check_pass_room(int32_t npassa, int32_t newtca, std::string& errmes) {
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    // Subtracting keeps the test itself from overflowing: with npassa at 2147483645 there is room
    // for two more passes, so newtca 2 returns and 3 stops the run.
    if (newtca <= most - npassa) return;
    say("\\\\n %% Too many Newton corrections: the calculation would need more than " + std::to_string(most) +
        " passes.");
    error_text::stop_with_errmes("MGNEWT", "E-Too many steps", termination::ordinary_error, errmes);
}

}  // namespace

void mgnewt(const multistep::newton_pass& pass, bool& dostep, char& newtan, int32_t& newtca, int32_t& npassa,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNEWT"};
    kv_callinfo::call_frame frame(name);
    dostep = true;
    newtan = ' ';
    if (!pass.pgdsim || !pass.usenwt) {
        newtca = 0;
        newtan = 'u';
        return;
    }
    // Checked on every pass, the preliminary one too.
    if (!fixed::equal_padded(pass.method, "euler")) {
        say("\\\\n For Newton solution, you must select Newton's  method or Euler's method.");
        kvmanref::manreftt("kvd3.7.5", "[See section 7.5 of REZ-3.]", errmes);
        error_text::stop_with_errmes("MGNEWT", "E - Newton solution needs Euler method", termination::ordinary_error,
                                     errmes);
    }
    if (pass.prelim) {
        newtca = 0;
        newtan = 'u';
        return;
    }
    if (pass.isextp || pass.kmstsl > pass.nmstsl || !pass.doeq) {
        dostep = false;
        newtca = 0;
        newtan = 'n';
        return;
    }
    if (newtl::vars().nwtask) {
        say("\\\\n Do you want to\\\\n    give the usual shocks                        [u] or");
        say("    add a Newton correction to the usual shocks  [c], or");
        std::string choice = " ";
        ansck(choice, "uc", errmes);
        newtan = choice[0];
        say("\\\\n How many (if any) subsequent Newton corrections do you want?");
        kvinnt(newtca, errmes);
        // A negative answer counts as none; added as it stands, it would lower the pass count.
        if (newtca < 0) newtca = 0;
        check_pass_room(npassa, newtca, errmes);
        npassa += newtca;
        return;
    }
    newtan = newtc::vars().nwtucd;
    newtca = newti::vars().nwtcad;
    // This must be tested before npassa grows. If npassa starts at 3 for three Euler steps, with 2
    // corrections and 4 extra, pass 1 raises it to 5 and pass 4 to 7; pass 7 then equals npassa,
    // so it gets 2 + 4 = 6 corrections and npassa ends at 13.
    if (pass.kstepa == npassa) newtca += newti::vars().nwtext;  // the last Euler step
    npassa += newtca;
}
