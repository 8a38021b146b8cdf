// The components of a variable that an argument list chooses.
#include <algorithm>
#include <array>

#include "base/array_helpers.h"
#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "closure/argument_selection.h"
#include "closure/user_text_refusals.h"
#include "rwd/subset_relation.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using m_str::str_from_int;

// Sizes the per-argument arrays of clcmpa. Both narg and mmarg are tested against it first,
// because argsz, xelt, level and smapsk are indexed up to narg and mmarg is the caller's own
// limit.
constexpr int32_t most_arguments = 15;
// The odometer in clcmpa has this many wheels, fewer than the arrays have slots. A call with 8 to
// 15 arguments therefore passes the first size test and stops at the later one.
constexpr int32_t most_looped = 7;
// Shared by the SUBSET chains of all arguments of one call, not a limit for each argument.
constexpr int32_t chain_capacity = 200;
constexpr std::string_view chain_name = "DSMAP declared in subroutine CLCMPA";

[[noreturn]] void internal(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// Position of element `name` in set `set`, 0 when it is none of its elements.
int32_t element_position(int32_t set, std::string_view name, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& store = pvinc3::vars();
    for (int32_t e = 1; e <= m.ssz(set); ++e) {
        bool same = false;
        // stadd gives the place of the set's first element in stel, counted from 1, hence the
        // minus 1: with stadd 11, the third element is read from place 13.
        iccheq(name, store.stel(int64_t{m.stadd(set)} + e - 1), same, errmes);
        if (same) return e;
    }
    return 0;
}

}  // namespace

// Works in three stages: the name and argument count are checked, each argument becomes an element
// position or a chain of subset statements, and an odometer then walks the combinations and turns
// each one into a component number. A refusal in recovery mode returns before ncmp and isinc are
// set, so callers must test argok before using them.
void clcmpa(std::string_view vname, int32_t mmarg, int32_t narg, std::span<const int32_t> arg,
            const std::vector<std::string>& arge, const closure_tables::variable_table& table, int32_t mmcomp,
            std::string_view dname, int32_t skcomp, std::span<int32_t> comps, int32_t& ncmp, bool& argok, bool& isinc,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLCMPA"};
    kv_callinfo::call_frame frame(name);
    if (narg > most_arguments) internal("CLCMPA", "E-XMMARG too small", errmes);
    if (mmarg > most_arguments) internal("CLCMPA", "E-XMMARG too small [2]", errmes);
    argok = false;
    const auto& m = mrmgcom1::vars();
    const auto refused = [&errmes] { end_unless_recovery("CLCMPA", errmes); };
    const int32_t v = closure_tables::find_variable(table, vname, errmes);
    if (v == 0) {
        kv_output::kv_to_out_1('t', 0, "");
        kv_output::kv_to_out('t', 0, " Unknown variable '", fixed::trim(vname), "'.");
        return refused();
    }
    const int32_t expected = table.vcnind.at(static_cast<std::size_t>(v - 1));
    if (narg != expected) {
        kv_output::kv_to_out_1('t', 0, "");
        kv_output::kv_to_out('t', 0, " Expected ", str_from_int(expected), " arguments for variable '",
                             fixed::trim(vname), "', but found ", str_from_int(narg), ".");
        return refused();
    }
    // Number of vcstn entries ahead of those of this variable. If the earlier variables take 2 and
    // 1 arguments, skip is 3 and the declared sets of this one start at vcstn[3].
    int32_t skip = 0;
    inttot(v - 1, table.vcnind, skip, errmes);
    std::array<int32_t, most_arguments> argsz{}, xelt{}, level{}, smapsk{};
    std::array<int32_t, chain_capacity> chains{};
    int32_t nsmap = 0;
    for (int32_t k = 1; k <= narg; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const int32_t required = table.vcstn.at(static_cast<std::size_t>(skip) + i);
        // The extent comes from the declared set, even when the argument is a smaller one, because
        // component numbers are counted over the full shape of the variable.
        argsz[i] = m.ssz(required);
        // Must be stored for element arguments too, before the continue below, since clcma1 takes
        // the next argument's start as the end of the current chain. Chains of 2, 0 and 1
        // statements give starts 0, 2, 2 and a final nsmap of 3.
        smapsk[i] = nsmap;
        const auto argument_is = [&](std::string_view what) {
            kv_output::kv_to_out_1('t', 0, "");
            kv_output::kv_to_out('t', 0, " Argument number ", str_from_int(k), " of variable '", fixed::trim(vname),
                                 "' is '", what, "'.");
        };
        if (arg[i] < 1) {
            xelt[i] = element_position(required, arge.at(i), errmes);
            if (xelt[i] == 0) {
                argument_is("\"" + std::string(fixed::trim(arge.at(i))) + "\"");
                kv_output::kv_to_out('t', 0, "  This is not an element of the required set '",
                                     fixed::trim(m.stnam(required)), "'.");
                return refused();
            }
            continue;
        }
        bool answer = false;
        mrsmis(arg[i], required, true, m.numss, answer, level[i], chain_capacity, chain_name, nsmap, chains,
               subset_search::single_statements, errmes);
        if (!answer) {
            argument_is(fixed::trim(m.stnam(arg[i])));
            kv_output::kv_to_out('t', 0, "  This is not a subset of the required set '", fixed::trim(m.stnam(required)),
                                 "'.");
            return refused();
        }
        // Moves the start for the next argument past the chain just added.
        nsmap += level[i];
    }
    ncmp = 0;
    if (narg > most_looped) internal("CLCMPA", "E-NARG too large", errmes);
    std::array<int32_t, most_looped> first{}, last{}, index{}, position{};
    for (int32_t k = 0; k < most_looped; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (k >= narg) {
            // Loops beyond narg run from 1 to 1, so the odometer can turn all its wheels without
            // knowing how many arguments there are.
            first[i] = last[i] = 1;
        } else if (arg[i] == 0) {
            first[i] = last[i] = xelt[i];
        } else if (arg[i] > 0) {
            first[i] = 1;
            last[i] = m.ssz(arg[i]);
        } else {
            internal("CLCMPA", "E-Unexpected ARG value", errmes);
        }
        // An empty set gives first 1 and last 0. That is a valid request choosing nothing, and it
        // must leave here: the loop below looks for equality with last, which an index starting
        // above it would not meet.
        if (first[i] > last[i]) {
            ncmp = 0;
            isinc = true;
            argok = true;
            return;
        }
    }
    const std::span<const int32_t> xarg(xelt.data(), static_cast<std::size_t>(std::max(narg, 0)));
    const std::span<const int32_t> chain(chains.data(), chains.size());
    index = first;
    while (true) {
        for (int32_t k = 0; k < narg; ++k) {
            const auto i = static_cast<std::size_t>(k);
            position[i] = index[i];
            // Without a chain the index is already the position in the declared set. This holds
            // for elements, whose index was fixed at xelt.
            if (level[i] > 0) clcma1(index[i], k + 1, narg, arg, xarg, smapsk, nsmap, chain, position[i], errmes);
        }
        // With extents 4 and 3, positions 2 and 3 give component 2 + (3 - 1) * 4 = 10.
        const int32_t component = kvparg('f', most_arguments, narg, argsz, position, errmes);
        ++ncmp;
        // The raised count goes to the capacity check before comps is written. With skcomp 5 the
        // first component lands in comps[5], after the five entries already there.
        incpar(ncmp, mmcomp, dname, errmes);
        comps[static_cast<std::size_t>(skcomp + ncmp - 1)] = component;
        // The next index, the first argument fastest.
        int32_t k = 0;
        // A wheel at its last value goes back to its first and carries to the next. Two sets of
        // sizes 2 and 3 give (1,1), (2,1), (1,2), (2,2), (1,3), (2,3).
        while (k < most_looped && index[static_cast<std::size_t>(k)] == last[static_cast<std::size_t>(k)]) {
            index[static_cast<std::size_t>(k)] = first[static_cast<std::size_t>(k)];
            ++k;
        }
        // The carry ran through every wheel, so the combination just stored was the last.
        if (k == most_looped) break;
        ++index[static_cast<std::size_t>(k)];
    }
    argok = true;
    const auto chosen = comps.subspan(static_cast<std::size_t>(skcomp), static_cast<std::size_t>(ncmp));
    // Looks for a neighbouring pair that does not rise, so 5, 7, 7 gives false, while a single
    // component gives true.
    isinc = std::adjacent_find(chosen.begin(), chosen.end(), std::greater_equal<>()) == chosen.end();
}

void clcma1(int32_t indval, int32_t indno, int32_t narg, std::span<const int32_t> arg, std::span<const int32_t> xarg,
            std::span<const int32_t> smapsk, int32_t nsmap, std::span<const int32_t> ssmaps, int32_t& xelt,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLCMA1"};
    kv_callinfo::call_frame frame(name);
    if (indno > narg) {
        xelt = 1;
        return;
    }
    const auto i = static_cast<std::size_t>(indno - 1);
    if (arg[i] < 0) {
        xelt = xarg[i];
        return;
    }
    const int32_t begin = smapsk[i];
    // The last argument has no following start, so its chain ends at the total.
    const int32_t end = indno < narg ? smapsk[i + 1] : nsmap;
    if (end < begin) internal("CLCMA1", "E-Bad LEVEL", errmes);
    const auto& m = mrmgcom1::vars();
    const auto& maps = pvinc6::vars();
    const bool intertemporal = fixed::trim(m.sttp(arg[i])) == "i";
    // Starts as the position in the argument's own set. Each statement turns it into the position
    // in the next larger set, so the chain must be applied in its stored order.
    xelt = indval;
    for (int32_t c = begin + 1; c <= end; ++c) {
        const int32_t q = ssmaps[static_cast<std::size_t>(c - 1)];
        if (q < 1 || q > m.numss) internal("CLCMA1", intertemporal ? "E-Bad SSIOS POS" : "E-Bad POS1", errmes);
        if (intertemporal) {
            // For an intertemporal set a statement is a plain shift: position 3 with offset 2
            // becomes 5.
            xelt += static_cast<int32_t>(m.ssios(q));
            continue;
        }
        // ssmpst is the place, from 1, of the statement's first map entry. With ssmpst 41 and
        // position 3, entry 43 holds the position in the larger set.
        const int64_t p = m.ssmpst(q) + xelt - 1;
        if (p < 1 || p > maps.nssmp) internal("CLCMA1", "E-Bad SSMP POS", errmes);
        xelt = static_cast<int32_t>(maps.ssmp(p));
    }
}
