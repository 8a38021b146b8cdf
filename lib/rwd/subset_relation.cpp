#include "rwd/subset_relation.h"

#include <algorithm>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

int32_t& at(std::span<int32_t> ssdecn, int32_t ssdcsk, int32_t depth) {
    return ssdecn[static_cast<std::size_t>(ssdcsk + depth - 1)];
}

// Subset i may extend a chain: its big set is one the search has not entered yet (the
// start and every set on the chain are entered).
bool candidate(int32_t i, bool ignorepostsimss, const std::vector<bool>& entered) {
    auto& t = mrmgcom1::vars();
    if (ignorepostsimss && t.sspostsim(i) == "y") return false;
    const int32_t big = t.ssbgsn(i);
    return big > 0 && !entered[static_cast<std::size_t>(big)];
}

}  // namespace

void mrsmis(int32_t setno1, int32_t setno2, bool ignorepostsimss, int32_t numss, bool& answer, int32_t& level,
            int32_t dssdc, std::string_view dname, int32_t ssdcsk, std::span<int32_t> ssdecn,
            subset_search search, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSMIS"};
    kv_callinfo::call_frame frame(name);
    answer = false;
    if (setno1 == setno2) {
        answer = true;
        level = 0;
        return;
    }
    auto& t = mrmgcom1::vars();
    for (int32_t i = 1; i <= numss; ++i) {
        if (ignorepostsimss) {
            std::string ch = " ";
            mrsssp(i, ch, errmes);
            if (ch == "y") continue;
        }
        if (t.ssltsn(i) == setno1 && t.ssbgsn(i) == setno2) {
            incpar(ssdcsk + 1, dssdc, dname, errmes);
            at(ssdecn, ssdcsk, 1) = i;
            answer = true;
            level = 1;
            return;
        }
    }
    if (search != subset_search::chains) return;
    // A set entered once is not followed again from another chain: every chain through it
    // was followed the first time, so the first chain found is the same and the search ends
    // after entering each set once, instead of following every path of the table.
    int32_t last = setno1;
    for (int32_t i = 1; i <= numss; ++i) last = std::max(last, t.ssbgsn(i));
    std::vector<bool> entered(static_cast<std::size_t>(std::max(last, 0)) + 1);
    if (setno1 >= 0) entered[static_cast<std::size_t>(setno1)] = true;
    int32_t curlev = 0;
    for (;;) {
        bool found = false;
        mrsmns(setno1, curlev, ignorepostsimss, numss, dssdc, dname, ssdcsk, ssdecn, entered, found, errmes);
        if (!found) return;
        if (t.ssbgsn(at(ssdecn, ssdcsk, curlev)) == setno2) {
            answer = true;
            level = curlev;
            return;
        }
    }
}

void mrsmns(int32_t setno, int32_t& curlev, bool ignorepostsimss, int32_t numss, int32_t dssdc, std::string_view dname,
            int32_t ssdcsk, std::span<int32_t> ssdecn, std::vector<bool>& entered, bool& found, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSMNS"};
    kv_callinfo::call_frame frame(name);
    auto& t = mrmgcom1::vars();
    found = false;
    if (numss == 0) return;
    if (!t.sspostsim.allocated()) t.sspostsim.assign(numss, "n");
    if (curlev < 0) {
        termination::error_stop("MRSMNS", "E-CURLEV must not be negative", termination::ordinary_error);
    }
    // Deeper first.
    const int32_t small = curlev == 0 ? setno : t.ssbgsn(at(ssdecn, ssdcsk, curlev));
    for (int32_t i = 1; i <= numss; ++i) {
        if (t.ssltsn(i) != small || !candidate(i, ignorepostsimss, entered)) continue;
        ++curlev;
        incpar(ssdcsk + curlev, dssdc, dname, errmes);
        at(ssdecn, ssdcsk, curlev) = i;
        entered[static_cast<std::size_t>(t.ssbgsn(i))] = true;
        found = true;
        return;
    }
    // Then the next alternative at the deepest level that has one.
    for (int32_t d = curlev; d >= 1; --d) {
        const int32_t j = at(ssdecn, ssdcsk, d);
        for (int32_t i = j + 1; i <= numss; ++i) {
            if (t.ssltsn(i) != t.ssltsn(j) || !candidate(i, ignorepostsimss, entered)) continue;
            at(ssdecn, ssdcsk, d) = i;
            entered[static_cast<std::size_t>(t.ssbgsn(i))] = true;
            curlev = d;
            found = true;
            return;
        }
        curlev = d - 1;
    }
}
