/*
 * Reads argument sets and element names through start positions in shared tables, and compares
 * names.
 */
#include "rwd/item_tables.h"

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "tables/mrmgcom1.h"

namespace rwd_tables {

// Arguments lie one after another from the start position: with start 8, argument 3 is at 10.
int32_t cs_argument_set(int32_t csno, int32_t i) {
    const auto& t = mrmgcom1::vars();
    return t.csstn(t.csstnp(csno) + i - 1);
}

int32_t vc_argument_set(int32_t vcno, int32_t i) {
    const auto& t = mrmgcom1::vars();
    return t.vcstn(t.vcstnp(vcno) + i - 1);
}

std::string element_name(int32_t setno, int64_t k) {
    return pvinc3::vars().stel(mrmgcom1::vars().stadd(setno) + k - 1);
}

bool same_name(std::string_view a, std::string_view b) {
    // Blank names are settled here; icceq2 sees only non-blank ones.
    if (fixed::is_blank(a) || fixed::is_blank(b)) return fixed::is_blank(a) && fixed::is_blank(b);
    bool answer = false;
    std::string errmes(80, ' ');
    icceq2(a, b, answer, errmes);
    return answer;
}

}  // namespace rwd_tables
