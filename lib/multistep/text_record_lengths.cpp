#include "multistep/text_record_lengths.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace {

struct conversion {
    bool done = false;
    void reset() { *this = conversion(); }
};

conversion& converted() {
    static run_state::registered<conversion> c;
    return c;
}

// READ number `rd`, with its coefficient when the model's tables hold the READ.
std::string read_named(int64_t rd) {
    const auto& m = mrmgcom1::vars();
    const std::string number = "READ number " + std::to_string(rd);
    if (rd > m.rdcsn.size()) return number;
    return "The READ of coefficient \"" + std::string(fixed::trim(m.csnam(m.rdcsn(rd)))) + "\" (" + number + ")";
}

// A READ from the terminal given the layout of a text file by the letters the run took from a
// file of values (header RDTX of the SLC or BCV file it starts from, or of a servant's set file).
[[noreturn]] void refuse_terminal_layout(int64_t rd, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% ", read_named(rd),
                         " reads from the terminal,\\\\n  yet header 'RDTX' of the SLC or BCV file the run starts "
                         "from, or of a servant's\\\\n  set file, gives it the layout \"s\" of a text file. Start "
                         "from files that a run of\\\\n  this model wrote.");
    error_text::stop_with_errmes("MGRLUT", "E-FLNO out of range", termination::reached_by_input, errmes);
}

}  // namespace

void mgrlut(int32_t mmnrd, int32_t numrd, std::span<const std::string> rdtxor, std::span<const int32_t> rdfln,
            std::span<const int32_t> rddrls, int32_t mmnfl, int32_t numfl, std::span<int32_t> flrls,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRLUT"};
    kv_callinfo::call_frame frame(name);
    (void)mmnrd, (void)mmnfl;
    if (converted().done) return;
    const std::size_t nrd = std::min({static_cast<std::size_t>(std::max(numrd, 0)), rdtxor.size(), rdfln.size(), rddrls.size()});
    const int32_t nfl = std::min(numfl, static_cast<int32_t>(flrls.size()));
    for (std::size_t r = 0; r < nrd; ++r) {
        if (rdtxor[r].empty() || rdtxor[r][0] != 's') continue;
        const int32_t f = rdfln[r];
        // The table file's reader takes file numbers 1 to NUMFL and -1, the terminal.
        if (f < 1 || f > nfl) refuse_terminal_layout(static_cast<int64_t>(r) + 1, errmes);
        int32_t& length = flrls[static_cast<std::size_t>(f - 1)];
        length = std::max(length, rddrls[r]);
    }
    for (int32_t f = 0; f < nfl; ++f) {
        int32_t& length = flrls[static_cast<std::size_t>(f)];
        if (length > 0) length = 16 * length + 1;
    }
    converted().done = true;
}
