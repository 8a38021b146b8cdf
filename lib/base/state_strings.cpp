// Converting between component pointer lists and component state strings.
#include "base/state_strings.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/termination.h"

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position - 1); }

}  // namespace

void ssltc(char ch1, char ch2, std::span<const int32_t> scomp, std::span<const int32_t> list,
           std::span<const int32_t> ncomp, int32_t ncol, int32_t nvar, int32_t mmlist, std::string& chlst,
           int32_t schlst, std::string& errmes) {
    static const kv_callinfo::routine_name name{"SSLTC"};
    kv_callinfo::call_frame frame(name);
    ssltc2(false, ch1, ch2, scomp, list, ncomp, ncol, nvar, mmlist, chlst, schlst, errmes);
}

void ssltc2(bool justspecial, char ch1, char ch2, std::span<const int32_t> scomp, std::span<const int32_t> list,
            std::span<const int32_t> ncomp, int32_t ncol, int32_t nvar, int32_t, std::string& chlst, int32_t schlst,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"SSLTC2"};
    kv_callinfo::call_frame frame(name);
    const int32_t last = schlst + ncol - 1;
    tstlei(last, static_cast<int32_t>(chlst.size()), "E 1 110", errmes);
    if (!justspecial) {
        for (int32_t p = schlst; p <= last; ++p) chlst[at(p)] = ch2;
    }
    int32_t column = schlst;
    std::size_t entry = 0;
    for (int32_t k = 0; k < nvar; ++k) {
        const int32_t size = ncomp[static_cast<std::size_t>(k)];
        const int32_t count = scomp[static_cast<std::size_t>(k)];
        if (count == size) {
            std::fill_n(chlst.begin() + column - 1, std::max(size, 0), ch1);
        } else if (count > 0) {
            for (int32_t j = 0; j < count; ++j) chlst.at(at(column + list[entry++] - 1)) = ch1;
        }
        column += size;
    }
}

void ssctl(char ch1, const std::string& chlst, int32_t schlst, int32_t nvar, std::span<const int32_t> ncomp,
           std::span<const int32_t> scomp, int32_t scskip, std::span<int32_t> slist, std::string_view dslnam,
           int32_t slskip, int32_t& tslist, std::string& errmes) {
    static const kv_callinfo::routine_name name{"SSCTL"};
    kv_callinfo::call_frame frame(name);
    tslist = 0;
    int32_t column = schlst;
    for (int32_t k = 0; k < nvar; ++k) {
        const int32_t size = ncomp[static_cast<std::size_t>(k)];
        if (size <= 0) continue;
        // A variable past the end of the string is an internal fault, not an access beyond it.
        const std::string_view chars = std::string_view(chlst).substr(at(column), static_cast<std::size_t>(size));
        if (chars.size() != static_cast<std::size_t>(size)) {
            error_text::stop_with_errmes("SSCTL", "E-String too short", termination::internal_error, errmes);
        }
        int32_t found = 0;
        if (chars.find_first_not_of(chars.front()) == std::string_view::npos) {
            found = chars.front() == ch1 ? size : 0;
        } else {
            for (int32_t j = 1; j <= size; ++j) {
                if (chars[at(j)] != ch1) continue;
                ++tslist;
                incpar(int64_t{tslist} + slskip, static_cast<int64_t>(slist.size()), dslnam, errmes);
                slist[at(tslist + slskip)] = j;
                ++found;
            }
        }
        if (found != scomp[at(k + 1 + scskip)]) {
            error_text::stop_with_errmes("SSCTL", "E-Count mismatch", termination::internal_error, errmes);
        }
        column += size;
    }
}

void eqptr(int32_t nvar, std::span<const int32_t> oldnum, int32_t, int32_t totold, std::span<const int32_t> oldlis,
           std::span<int32_t> newnum, int32_t& totnew, std::span<int32_t> newlis, std::string&) {
    std::copy_n(oldnum.begin(), std::max(nvar, 0), newnum.begin());
    totnew = totold;
    std::copy_n(oldlis.begin(), std::max(totold, 0), newlis.begin());
}

void mcptr(int32_t nvar, std::span<const int32_t> vectle, std::span<const int32_t> oldnum, std::span<int32_t> newnum,
           int32_t& totnew, int32_t& navmac, std::string&) {
    totnew = 0;
    navmac = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(nvar, 0)); ++k) {
        const bool macro = vectle[k] == 1 && oldnum[k] == 1;
        newnum[k] = macro ? 1 : 0;
        if (macro) ++navmac;
    }
}

void zroptr(int32_t nvar, std::span<int32_t> newcom, int32_t& totnew, std::string&) {
    std::fill_n(newcom.begin(), std::max(nvar, 0), 0);
    totnew = 0;
}
