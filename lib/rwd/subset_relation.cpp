#include "rwd/subset_relation.h"

#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

int32_t& at(std::span<int32_t> ssdecn, int32_t ssdcsk, int32_t depth) {
    return ssdecn[static_cast<std::size_t>(ssdcsk + depth - 1)];
}

// Subset i may stand at depth d of a chain from setno whose depths 1..d-1 are set.
bool candidate(int32_t i, int32_t setno, int32_t d, bool ignorepostsimss, int32_t ssdcsk,
               std::span<int32_t> ssdecn) {
    auto& t = mrmgcom1::vars();
    if (ignorepostsimss && t.sspostsim(i) == "y") return false;
    const int32_t big = t.ssbgsn(i);
    if (big == 0 || big == setno) return false;
    for (int32_t e = 1; e < d; ++e)
        if (t.ssbgsn(at(ssdecn, ssdcsk, e)) == big) return false;
    return true;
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
    int32_t curlev = 0;
    for (;;) {
        bool found = false;
        mrsmns(setno1, curlev, ignorepostsimss, numss, dssdc, dname, ssdcsk, ssdecn, found, errmes);
        if (!found) return;
        if (t.ssbgsn(at(ssdecn, ssdcsk, curlev)) == setno2) {
            answer = true;
            level = curlev;
            return;
        }
    }
}

void mrsmns(int32_t setno, int32_t& curlev, bool ignorepostsimss, int32_t numss, int32_t dssdc, std::string_view dname,
            int32_t ssdcsk, std::span<int32_t> ssdecn, bool& found, std::string& errmes) {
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
        if (t.ssltsn(i) != small || !candidate(i, setno, curlev + 1, ignorepostsimss, ssdcsk, ssdecn)) continue;
        ++curlev;
        incpar(ssdcsk + curlev, dssdc, dname, errmes);
        at(ssdecn, ssdcsk, curlev) = i;
        found = true;
        return;
    }
    // Then the next alternative at the deepest level that has one.
    for (int32_t d = curlev; d >= 1; --d) {
        const int32_t j = at(ssdecn, ssdcsk, d);
        for (int32_t i = j + 1; i <= numss; ++i) {
            if (t.ssltsn(i) != t.ssltsn(j) || !candidate(i, setno, d, ignorepostsimss, ssdcsk, ssdecn)) continue;
            at(ssdecn, ssdcsk, d) = i;
            curlev = d;
            found = true;
            return;
        }
        curlev = d - 1;
    }
}
