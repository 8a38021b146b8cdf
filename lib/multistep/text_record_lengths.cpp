#include "multistep/text_record_lengths.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace {

struct conversion {
    bool done = false;
    void reset() { *this = conversion(); }
};

conversion& converted() {
    static run_state::registered<conversion> c;
    return c;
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
        if (f < 1 || f > nfl) error_text::stop_with_errmes("MGRLUT", "E-FLNO out of range", termination::internal_error, errmes);
        int32_t& length = flrls[static_cast<std::size_t>(f - 1)];
        length = std::max(length, rddrls[r]);
    }
    for (int32_t f = 0; f < nfl; ++f) {
        int32_t& length = flrls[static_cast<std::size_t>(f)];
        if (length > 0) length = 16 * length + 1;
    }
    converted().done = true;
}
