/*
 * Gives a set its element names during the run, writing short and long names into the element-name
 * store from stadd(setno) on. mgst_assign_names first gives the set a block if one is due, then
 * records its start index, then hands over to one routine chosen by type and elst. The size ssz
 * must be set before the call, as the block and most loops are measured by it. place_block moves
 * the blocks of later sets, so a store position taken before the call may not hold afterwards.
 * Problems found on the way end the run.
 */
#include "sets/run_time_set_names.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/get_routines.h"
#include "manual/kvmanref.h"
#include "model/set_expressions.h"
#include "model/subset_maps.h"
#include "runfiles/data_files.h"
#include "sets/product_sets.h"
#include "sets/set_statement_state.h"
#include "statements/component_values.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

// Three characters, two backslashes and an n, which go to the output routine as text; this is not
// the newline character of C++.
constexpr std::string_view nl = "\\\\n";

[[noreturn]] void internal(std::string_view text) {
    termination::error_stop("MGST", text, termination::internal_error);
}
[[noreturn]] void user_error(std::string_view text) {
    termination::error_stop("MGST", text, termination::ordinary_error);
}
void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// The element-name store holds at least minsiz positions.
void grow_store(const set_naming& s, int64_t minsiz, std::string& errmes) {
    // An empty set with stadd 0 asks for position -1. It is raised to 0 here, because
    // mgst_fitting_size ends the run on a negative number as it does on one that is too large.
    mgincp(mgst_fitting_size(s.setno, std::max<int64_t>(minsiz, 0)), pvinc3::vars().mmel, "MMEL", errmes);
}

// All the conditions must hold; otherwise the set keeps the stadd it already has.
bool placed_now(const set_naming& s) {
    const auto& st = set_statement::vars();
    const bool pass = pvinc1::run().prelim || psimmod1::vars().postsimpass2;
    return pass && st.runtel && s.origsetsize == -1 && names_made_here(s.elst);
}

// A new block at the place of the first later set's block; every later block moves up.
void place_block(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    auto& st = set_statement::vars();
    auto& el = pvinc3::vars();
    // This place at the end of the store stands only if no later set has a block. With tpstel 50
    // and a size of 4 the block is 51 to 54, and tpstel becomes 54.
    t.stadd(s.setno) = mgst_fitting_size(s.setno, int64_t{st.tpstel} + 1);
    const int32_t sz1 = t.ssz(s.setno);
    if (sz1 < 0) return internal("E-SSZ(SETNO) problem");
    const int32_t top = mgst_fitting_size(s.setno, int64_t{st.tpstel} + sz1);
    grow_store(s, top, errmes);
    st.tpstel = top;
    int32_t later = 0;
    for (int32_t k = s.setno + 1; k <= t.numst && later == 0; ++k)
        if (t.stadd(k) > 0) later = k;
    if (later == 0) return;
    t.stadd(s.setno) = t.stadd(later);
    // Blocks move from the last to the first, and so do the names within each, because old and new
    // places can overlap: with sz1 4 the name at 21 goes to 25, whose own name must already be at
    // 29. This relies on blocks that lie in the order of set numbers.
    for (int32_t s2 = t.numst; s2 >= later; --s2) {
        if (t.stadd(s2) <= 0) continue;
        // The whole room of stszub positions moves, not just the ssz names in use.
        for (int32_t k = t.stszub(s2); k >= 1; --k) {
            const int32_t from = t.stadd(s2) + k - 1;
            el.stel(from + sz1) = el.stel(from);
            el.longstel(from + sz1) = el.longstel(from);
        }
        t.stadd(s2) += sz1;
    }
}

// Two names of the block equal without regard to case end the run.
void refuse_duplicates(const std::vector<std::string>& block, std::string& errmes) {
    bool isdup = false;
    int32_t pos1 = 0, pos2 = 0;
    kvcda("first", static_cast<int32_t>(block.size()), block, 12, true, isdup, pos1, pos2, errmes);
    if (!isdup) return;
    say(std::string(nl) + "  Element numbers " + std::to_string(pos1) + " and " + std::to_string(pos2) +
        " are the same '" + trimmed(block[static_cast<std::size_t>(pos1 - 1)]) + "' (ignoring case)." +
        std::string(nl) + "  This is not allowed.");
    user_error("E-Duplicate names");
}

void intertemporal_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    const int32_t len = std::max<int32_t>(1, static_cast<int32_t>(fixed::trimmed_length(s.istem)));
    int64_t n = t.ssz(s.setno);
    auto power = [](int32_t e) {
        int64_t p = 1;
        for (int32_t i = 0; i < e; ++i) p *= 10;
        return p;
    };
    bool brackets = true;
    // Brackets take two characters, so an index may have 10 - len digits with them and 12 - len
    // without. For a stem of 8, up to 99 elements are named with brackets, 100 to 9999 without,
    // and 10000 end the run. A negative exponent gives 1, so with a stem of 11 even a single
    // element loses the brackets.
    if (n >= power(10 - len)) {
        // The size comes from the user's range: too many elements is their error, not ours.
        if (n >= power(12 - len)) {
            say(std::string(nl) + "  Intertemporal set '" + trimmed(t.stnam(s.setno)) + "' has " + std::to_string(n) +
                " elements: stem '" + trimmed(s.istem) + "' and index cannot fit 12 characters.");
            return user_error("E-ISTEM too long");
        }
        brackets = false;
    }
    const int32_t elpos = t.stadd(s.setno);
    grow_store(s, elpos + n - 1, errmes);
    // With runtsz false at most szub0 names are written, however large ssz is; the store has still
    // been grown for all of them.
    if (!set_statement::vars().runtsz) n = std::min<int64_t>(n, s.szub0);
    const std::string stem = fixed::make(s.istem, static_cast<std::size_t>(len));
    std::vector<std::string> block;
    block.reserve(static_cast<std::size_t>(n));
    for (int64_t k = 1; k <= n; ++k) {
        // Start 5 with three elements and stem p gives p[5], p[6] and p[7].
        const std::string index = std::to_string(s.start + k - 1);
        const std::string name = brackets ? stem + "[" + index + "]" : stem + index;
        const int64_t p = elpos + k - 1;
        if (p > el.mmel) return internal("mmel < elpos+i");
        el.stel(p) = fixed::make(name, 12);
        el.longstel(p) = fixed::make(el.stel(p), 40);
        block.push_back(el.stel(p));
    }
    // The form is chosen by the size alone: indices far from 0 can make names longer than 12
    // characters, and two cut names would name two elements alike.
    refuse_duplicates(block, errmes);
}

// The report of a name that breaks the strict style, or empty.
std::string strict_style_fault(int32_t k, const std::string& name) {
    const std::string advice = "  Normally characters must be letters, digits, \"_\" or \"@\".";
    const std::string head = std::string(nl) + " Element number " + std::to_string(k) + " \"" + name + "\"";
    std::string ignored(70, ' ');
    bool letter = false;
    // The caller has already refused blank names, so there is a first character to test.
    kvislt(name[0], letter, ignored);
    if (!letter) return head + " does not begin with a letter." + std::string(nl) + "  This is normally not allowed.";
    // The name comes in trimmed, so its padding does not count as a space. The test stands before
    // the loop, which would otherwise report the space as just another bad character.
    if (name.find(' ') != std::string::npos) return head + " has a space in its name." + std::string(nl) + advice;
    for (char c : name) {
        std::string low(1, c);
        mrtrcs(low, "lower", ignored);
        if (std::string_view("abcdefghijklmnopqrstuvwxyz0123456789_@").find(low[0]) == std::string_view::npos)
            return head + " contains character \"" + std::string(1, c) + "\"." + std::string(nl) + advice;
    }
    return {};
}

// Where the names of a faulty element came from, so that the user knows which file to mend.
void say_names_source(const set_naming& s) {
    const std::string file = units::file_name(data_files::run_units().rdun);
    if (file.empty()) return;
    say(" (Element names read from header '" + trimmed(s.elhd) + "' of file '" + file + "'.)");
}

void check_file_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    const int32_t n = t.ssz(s.setno);
    std::vector<std::string> block;
    for (int32_t k = 1; k <= n; ++k) {
        const std::string& name = el.stel(t.stadd(s.setno) + k - 1);
        if (fixed::is_blank(name)) {
            say(std::string(nl) + "  Element name number " + std::to_string(k) + " is all blanks." +
                std::string(nl) + "  This is not allowed.");
            say_names_source(s);
            return user_error("E-One name blank");
        }
        if (s.sertab) {
            const std::string fault = strict_style_fault(k, trimmed(name));
            if (!fault.empty()) {
                say(fault);
                say_names_source(s);
                say(std::string(nl) + " If you wish to use this element name, add the statement" +
                    std::string(nl) + "   \"set elements read style = flexible ;\" " + std::string(nl) +
                    " to your Command file.");
                kvmanref::manreftt("kvd2.4.6.9", "[See section 4.6.9 of DUV-2.]", errmes);
                return user_error("E-Illegal element name (MIRTA style)");
            }
        }
        block.push_back(name);
    }
    refuse_duplicates(block, errmes);
}

void file_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    auto& st = set_statement::vars();
    const int32_t elad = t.stadd(s.setno);
    // Room is made for all n1 names, since they are stored before their number is compared with
    // szub0 and ssz.
    grow_store(s, static_cast<int64_t>(elad) + s.n1 - 1, errmes);
    std::vector<std::string> work(static_cast<std::size_t>(std::max(s.n1, 1)), std::string(260, ' '));
    int32_t nread = 0, chl = 0;
    std::string lname(70, ' ');
    // A header of no names gives an empty set; there is nothing to read from it.
    if (s.n1 > 0) getcvn(data_files::run_units().rdun, s.elhd, work, s.n1, 1, nread, chl, lname, errmes);
    if (nread != s.n1) return user_error("nread /= n1");
    std::string shortname(12, ' '), longname(40, ' ');
    for (int32_t k = 1; k <= s.n1; ++k) {
        gshlngelt(work[static_cast<std::size_t>(k - 1)], shortname, longname, errmes);
        el.stel(elad + k - 1) = shortname;
        el.longstel(elad + k - 1) = longname;
    }
    if (!st.runtsz && s.n1 > s.szub0) {
        say(std::string(nl) + "  At header '" + trimmed(s.elhd) + "' expected at most " + std::to_string(s.szub0) +
            " names but found " + std::to_string(s.n1) + ".");
        return user_error("E-Too many names");
    }
    // Only szst "e" lets the number of names on the file differ from ssz.
    if (s.szst != "e" && t.ssz(s.setno) != s.n1) {
        say(std::string(nl) + "  At header '" + trimmed(s.elhd) + "' expected " + std::to_string(t.ssz(s.setno)) +
            " names but found " + std::to_string(s.n1) + ".");
        return user_error("E-Unexpected number of names");
    }
    const int32_t n = t.ssz(s.setno);
    // Clears what lies beyond the first chl characters: a chl of 8 blanks characters 9 to 12. From
    // 12 on, a name of 12 characters has nothing left to clear, and a larger chl would start the
    // fill past its end.
    if (n > 0 && chl <= 11)
        for (int32_t k = 1; k <= n; ++k) {
            std::string& name = el.stel(elad + k - 1);
            std::fill(name.begin() + std::max(chl, 0), name.end(), ' ');
        }
    check_file_names(s, errmes);
}

// Copies ssz names from the expression stack, beginning at neweltstart. It does not grow the
// store, so the block must already lie within it.
void expression_names(const set_naming& s) {
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    auto& x = mgbas1::setexp();
    for (int32_t k = 1; k <= t.ssz(s.setno); ++k) {
        el.stel(t.stadd(s.setno) + k - 1) = x.setexpeltstack(s.neweltstart + k - 1);
        el.longstel(t.stadd(s.setno) + k - 1) = x.setexplongeltstack(s.neweltstart + k - 1);
    }
}

// The text with its first `c` taken out.
std::string without_first(const std::string& name, char c) {
    // Only the first occurrence goes, and the result is padded back to 12 characters: "p[5]"
    // without "[" is "p5]".
    const std::size_t at = name.find(c);
    if (at == std::string::npos) return name;
    return fixed::make(name.substr(0, at) + name.substr(at + 1), 12);
}

void equal_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    const int32_t n = t.ssz(s.isin);
    const int32_t from = t.stadd(s.isin), to = t.stadd(s.setno);
    grow_store(s, static_cast<int64_t>(to) + n - 1, errmes);
    // intertemporal_names uses one form for a whole set, so the first name decides for all.
    // Brackets go when a set of type "n" copies such a set: p[5] becomes p5, while the long name
    // is copied unchanged.
    const bool unbracket = s.type == "n" && t.sttp(s.isin) == "i" && n > 0 &&
                           el.stel(from).find('[') != std::string::npos;
    for (int32_t k = 1; k <= n; ++k) {
        if (to + k - 1 > el.mmel) return internal("mmel < stnew+k1-1");
        const std::string& name = el.stel(from + k - 1);
        el.stel(to + k - 1) = unbracket ? without_first(without_first(name, '['), ']') : name;
        el.longstel(to + k - 1) = el.longstel(from + k - 1);
    }
}

void product_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    grow_store(s, static_cast<int64_t>(t.stadd(s.setno)) + t.ssz(s.setno) - 1, errmes);
    mgelpr_result r;
    // The 0 selects the store instead of an element file. mgelpr writes ssz(isin) times ssz(iein)
    // names, so ssz(setno), which the store was grown for, must be that product.
    mgelpr(0, t.stnam(s.isin), t.stnam(s.iein), t.stnam(s.setno), t.stadd(s.isin), t.stadd(s.iein),
           t.stadd(s.setno), t.ssz(s.isin), t.ssz(s.iein), r, errmes);
    if (r.doneok) return;
    // Tested first, because probsetno stays 0 in this case and would end as an internal error
    // below.
    if (!r.same_name.empty()) {
        say(std::string(nl) + distinct_names_heading(t.stnam(s.setno)));
        say("  " + r.same_name);
        user_error("E-Product element names not distinct");
    }
    std::string which;
    if (r.probsetno == 1) which = "first ";
    else if (r.probsetno == 2) which = "second";
    else return internal("E-Unexpected ProbSetNo");
    say(" Unable to assign names for elements of Set product." + std::string(nl) +
        " [Problem occurs with elements \"" + fixed::make(r.origprobelt1, 12) + "\" (number " +
        std::to_string(r.prben1) + ") and" + std::string(nl) + "   \"" + fixed::make(r.origprobelt2, 12) +
        "\" (number " + std::to_string(r.prben2) + ") of the " + which + " set.");
    say("  When trying to assign elements, these elements are both" + std::string(nl) + "   truncated to \"" +
        trimmed(r.prbel1) + "\".]");
    kvmanref::manreftt("kvd2.4.6.10", "[See Section 4.6.10 of DUV-2.]", errmes);
    user_error("E-Product not set up");
}

void condition_names(const set_naming& s, std::string& errmes) {
    if (!s.condition) return internal("E-Expect SETCND");
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    const auto& maps = pvinc6::vars();
    int32_t j = 0;
    for (int32_t l = 1; l <= t.ssz(s.isin); ++l) {
        // An entry above 0 is an element number in isin, and any other entry drops the element:
        // entries 0, 2, 0, 4 make elements 2 and 4 of isin the new elements 1 and 2.
        const int64_t p = maps.ssmp(s.mapstart + l - 1);
        if (p <= 0) continue;
        grow_store(s, static_cast<int64_t>(t.stadd(s.setno)) + j, errmes);
        el.stel(t.stadd(s.setno) + j) = el.stel(t.stadd(s.isin) + p - 1);
        el.longstel(t.stadd(s.setno) + j) = el.longstel(t.stadd(s.isin) + p - 1);
        ++j;
    }
}

void ranked_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    const int32_t n = t.ssz(s.isin);
    grow_store(s, static_cast<int64_t>(t.stadd(s.setno)) + n, errmes);
    if (s.iein == 0) return internal("E-Unexpected IEIN value for ranked set");
    // The sign of iein picks the source of the values: 7 asks for "cs" number 7, -7 for "vc"
    // number 7. A 0 fits neither and has been refused above.
    const std::string_view kind = s.iein > 0 ? "cs" : "vc";
    std::vector<float> values(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
    std::vector<int32_t> dummy(1, 0);
    mgcuvtv(s.caller, kind, s.iein > 0 ? s.iein : -s.iein, false, values, 1, dummy, 1, errmes);
    const std::string direction = trimmed(s.istem);
    if (direction != "d" && direction != "u")
        return internal("E-Unexpected ISTEM value for Set Ranked:" + fixed::make(s.istem, 6));
    mgstrnk(n, direction == "d", t.stadd(s.isin), t.stadd(s.setno), values, errmes);
}

}  // namespace

bool names_made_here(const std::string& elst) {
    // Just one character counts: an empty or longer elst gives false, even if it begins with one
    // of these.
    return elst.size() == 1 && std::string_view("=EFRipr").find(elst[0]) != std::string_view::npos;
}

void mgst_assign_names(const set_naming& s, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    // Must come first: it sets stadd(setno) and can move later blocks, and the steps below read
    // stadd.
    if (placed_now(s)) place_block(s, errmes);
    // mgiss derives its offset from the start indices of two sets; sets of other kinds get 0.
    t.stist(s.setno) = s.type == "i" && s.elst == "i" ? s.start : 0;
    // Names written without a block would land outside the store.
    if (names_made_here(s.elst) && t.ssz(s.setno) > 0 && t.stadd(s.setno) < 1)
        return internal("E-Set has no block in element store");
    if (s.type == "i" && s.elst == "i") return intertemporal_names(s, errmes);
    if (s.type == "n" && s.elst == "r") return file_names(s, errmes);
    if (s.elst == "E") return expression_names(s);
    if (s.elst == "=") return equal_names(s, errmes);
    if (s.elst == "p") return product_names(s, errmes);
    if (s.elst == "F") return condition_names(s, errmes);
    // A combination that is not listed, such as type "n" with elst "i", writes no names.
    if (s.elst == "R") return ranked_names(s, errmes);
}

int32_t mgst_fitting_size(int32_t setno, int64_t n) {
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // The number comes in 64 bits so that a sum too large for 32 arrives intact: 2147483647
    // passes, while 2147483648 and negative numbers end the run.
    if (n >= 0 && n <= most) return static_cast<int32_t>(n);
    say(std::string(nl) + " Set '" + trimmed(mrmgcom1::vars().stnam(setno)) + "' would need " + std::to_string(n) +
        " positions" + std::string(nl) + " but at most " + std::to_string(most) + " element names can be held.");
    user_error("E-Set too large");
}

void mgst_default_long_names(int32_t setno, std::string& /*errmes*/) {
    auto& t = mrmgcom1::vars();
    auto& el = pvinc3::vars();
    if (t.stelst(setno) == "u" || t.stadd(setno) < 1) return;
    for (int32_t k = 1; k <= t.ssz(setno); ++k) {
        const int32_t p = t.stadd(setno) + k - 1;
        // Long names already present are kept; a blank one gets the short name padded to 40
        // characters.
        if (fixed::is_blank(el.longstel(p))) el.longstel(p) = fixed::make(el.stel(p), 40);
    }
}

void mgstrnk(int32_t thissetsize, bool rankdown, int32_t origsetelad, int32_t rankedsetelad,
             std::span<const float> rankingvalues, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSTRNK", 1};
    kv_callinfo::call_frame frame(name);
    auto& el = pvinc3::vars();
    const std::size_t n = static_cast<std::size_t>(std::max(thissetsize, 0));
    std::vector<float> rankedvalues(std::max<std::size_t>(n, 1));
    std::vector<int32_t> order(std::max<std::size_t>(n, 1));
    kvrank(thissetsize, rankdown, rankingvalues, rankedvalues, order, errmes);
    for (int32_t i = 1; i <= thissetsize; ++i) {
        // order holds element numbers counted from 1: if its first entry is 3 and origsetelad is
        // 11, the first ranked name comes from position 13. The two blocks must not overlap, or a
        // name could be overwritten before it is copied.
        const int32_t q = origsetelad + order[static_cast<std::size_t>(i - 1)] - 1;
        el.stel(rankedsetelad + i - 1) = el.stel(q);
        el.longstel(rankedsetelad + i - 1) = el.longstel(q);
    }
}
