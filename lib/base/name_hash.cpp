/*
 * Finds repeated names by hashing each text to a slot and stepping forward until an equal text or
 * an empty slot turns up. The table holds positions, not texts, so a probe needs the same array of
 * texts the positions were taken from. The probe does not write to the table: the caller records a
 * new position in the empty slot it is given. The table and the text buffer live in one shared
 * state with separate create and release calls, while kvhashpr works on whatever table it is
 * passed.
 */
#include "base/name_hash.h"

#include <algorithm>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace kvdup1 {
namespace {

constexpr std::size_t buffer_text_length = 12;

// Fills buffer (its size is the compared length) with text, blank-filled, in capitals
// when asked.
void fill_key(std::string& buffer, std::string_view text, bool ignorecase, std::string& errmes) {
    fixed::assign(buffer, text);
    if (ignorecase) mrtrcs(buffer, "upper", errmes);
}

// Does not return, which is why kvhashpr can leave through it from the middle of the probe.
[[noreturn]] void probe_fault(std::string_view text) {
    termination::error_stop("KVHashPr", text, termination::internal_error);
}

}  // namespace

void state::reset() { *this = state{}; }

state& vars() {
    static run_state::registered<state> s;
    return s;
}

void kvelfhsh(std::string_view value, int32_t slots, int32_t& hash, std::string& /*errmes*/) {
    const std::string_view text = fixed::trim(value);
    uint32_t h = 0;
    // Works from the last character to the first. For "AB", B gives 66, then A gives 66 * 16 + 65
    // = 1121; with 10 slots that is slot 1121 % 10 + 1 = 2.
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        h = (h << 4) + static_cast<unsigned char>(*c);
        // The top four bits are folded back into bits 4 to 7 and then cleared, so h stays below
        // 2^28 and the next shift by four loses nothing.
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    // A table without slots has no valid slot; 1 lets the probe report it.
    hash = slots < 1 ? 1 : static_cast<int32_t>(h % static_cast<uint32_t>(slots)) + 1;
}

void kvhashpr(std::string_view s, std::span<const std::string> theset, int32_t sizset,
              int32_t lenstring, int32_t lenstringstocheck, bool ignorecase,
              std::span<const int32_t> hashtable, int32_t sizhash, int32_t& pos, int32_t& stat,
              int32_t& skips, std::string& errmes) {
    if (sizset == 0) {
        stat = 0;
        pos = 1;
        return;
    }
    // A length of 0 or less leaves both keys empty, so the first occupied slot counts as a match.
    const auto compared = static_cast<std::size_t>(std::max(lenstringstocheck, 0));
    std::string key(compared, ' ');
    std::string candidate(compared, ' ');
    fill_key(key, s, ignorecase, errmes);
    int32_t first = 0;
    // The hash is taken from the prepared key, not from s: texts that are equal after cutting and
    // capitalising must start at the same slot, or the repeat would be missed.
    kvelfhsh(key, sizhash, first, errmes);
    // Bounds the probe by the smaller of the stated and the real table size. With sizhash 0 this
    // is 0, so the slot 1 that kvelfhsh returns is reported as out of range.
    const auto slots = std::min<std::size_t>(static_cast<std::size_t>(std::max(sizhash, 0)),
                                             hashtable.size());
    int32_t slot = first;
    while (true) {
        if (slot < 1 || static_cast<std::size_t>(slot) > slots) return probe_fault("E-Inx out of range");
        const int32_t q = hashtable[static_cast<std::size_t>(slot - 1)];
        if (q == -1) {
            pos = slot;
            stat = 0;
            return;
        }
        // A position beyond the texts would be read outside the array.
        if (q < 1 || q > sizhash || static_cast<std::size_t>(q) > theset.size()) {
            return probe_fault("E-Q out of range");
        }
        const std::string& entry = theset[static_cast<std::size_t>(q - 1)];
        const std::string_view stored(entry.data(),
                                      std::min<std::size_t>(entry.size(), std::max(lenstring, 0)));
        fill_key(candidate, stored, ignorecase, errmes);
        if (candidate == key) {
            pos = q;
            stat = 1;
            return;
        }
        // Wraps from the last slot to the first. With 5 slots and a start at 4 the order is 4, 5,
        // 1, 2, 3; meeting 4 again means that no slot was empty, and the run stops instead of
        // looping.
        slot = slot == sizhash ? 1 : slot + 1;
        if (slot == first) return probe_fault("E-Hash table full");
        // Added to and not cleared here, so the count runs on over several probes until the caller
        // resets it.
        ++skips;
    }
}

void allhst(std::string_view action, int32_t requested_size, std::string& errmes) {
    state& st = vars();
    const std::string_view act = fixed::trim(action);
    if (act == "p" && st.lenhashtable > 0) {
        termination::error_stop("ALLHST", errmes, termination::allocation_error);
    }
    if (act == "d" && st.lenhashtable == 0) {
        termination::error_stop("ALLHST", errmes, termination::deallocation_error);
    }
    if (act != "p" && act != "d") {
        termination::error_stop("ALLHST", "E-Unexpected ACTION", termination::internal_error);
    }
    // At least one slot, because a lenhashtable of 0 is the sign that there is no table. Refilling
    // with -1 also drops the recorded positions, so after "d" the caller has to enter its texts
    // again.
    st.lenhashtable = std::max(requested_size, 1);
    st.hashtable.assign(static_cast<std::size_t>(st.lenhashtable), -1);
}

void dallhst() {
    state& st = vars();
    st.hashtable.clear();
    st.hashtable.shrink_to_fit();
    st.lenhashtable = 0;
}

void alldup1(std::string_view action, int32_t desval, std::string& errmes) {
    state& st = vars();
    const std::string_view act = fixed::trim(action);
    const auto wanted = static_cast<std::size_t>(std::max(desval, 0));
    if (act == "p") {
        // Existence is told by the optional and not by the size, so a buffer created with 0 texts
        // still counts as present.
        if (st.dupteststrings) {
            termination::error_stop("ALLDUP1", errmes, termination::allocation_error);
        }
        st.dupteststrings.emplace(wanted, fixed::blanks(buffer_text_length));
    } else if (act == "d") {
        if (!st.dupteststrings) {
            termination::error_stop("ALLDUP1", errmes, termination::deallocation_error);
        }
        // Keeps the leading texts; a smaller buffer keeps as many as fit.
        st.dupteststrings->resize(wanted, fixed::blanks(buffer_text_length));
    } else {
        termination::error_stop("ALLDUP1", "E-Unexpected ACTION", termination::internal_error);
    }
    st.dimdupteststrings = static_cast<int32_t>(wanted);
}

void dalldup1() {
    state& st = vars();
    st.dupteststrings.reset();
    st.dimdupteststrings = 0;
}

// Both releases accept that nothing was allocated, so this may be called at any time and more than
// once.
void kvedp1(std::string& /*errmes*/) {
    dallhst();
    dalldup1();
}

}  // namespace kvdup1
