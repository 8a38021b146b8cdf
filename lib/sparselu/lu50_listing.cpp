#include "sparselu/lu50_listing.h"

#include <vector>

#include "base/fortran_format.h"
#include "sparselu/lu_messages.h"

namespace {

using fortran_format::item;

int32_t listing_unit(const lu50a_arguments& x) { return x.ICNTL[2] > 2 ? x.ICNTL[1] : 0; }

void numbers(int32_t mp, std::string_view format, std::string_view label, const int32_t* values, int32_t count) {
    std::vector<item> items{label};
    for (int32_t k = 0; k < count; ++k) items.emplace_back(values[k]);
    lu_messages::write(mp, format, items);
}

}  // namespace

void lu50a_entry_listing(const lu50a_arguments& x) {
    const int32_t mp = listing_unit(x);
    if (mp <= 0) return;
    std::vector<item> head{" Entering LU50A with M =", x.M, " N =", x.N, " NE =", x.NE, " LA =", x.LA, " CNTL ="};
    for (int32_t k = 0; k < 4; ++k) head.emplace_back(x.CNTL[k]);
    head.emplace_back(" ICNTL =");
    for (int32_t k = 0; k < 7; ++k) head.emplace_back(x.ICNTL[k]);
    lu_messages::write(mp, "(/2(A,I6),A,I8,A,I8/A,1P,4E10.2/A,7I4)", head);
    const int32_t columns = x.N == 1 || x.ICNTL[2] > 3 ? x.N : 1;
    for (int32_t j = 1; j <= columns; ++j) {
        const int32_t from = x.IQ[j - 1];
        const int32_t to = j < x.N ? x.IQ[j] : x.NE + 1;
        if (to <= from) continue;
        std::vector<item> column{" Column", j};
        for (int32_t k = from; k < to; ++k) {
            column.emplace_back(x.A[k - 1]);
            column.emplace_back(x.IRN[k - 1]);
        }
        lu_messages::write(mp, "(A,I5,(T13,3(1P,E12.4,I5)))", column);
    }
    if (x.ICNTL[6] == 2) {
        numbers(mp, "(A,(T10,10(I7)))", " IP = ", x.IP, x.M);
        numbers(mp, "(A,(T10,10(I7)))", " IFIRST = ", x.IFIRST, x.N);
    }
}

void lu50a_exit_listing(const lu50a_arguments& x) {
    const int32_t mp = listing_unit(x);
    if (mp <= 0) return;
    std::vector<item> result{" Leaving LU50A with NP =", x.NP, " RINFO =", x.RINFO, " INFO ="};
    for (int32_t k = 0; k < 7; ++k) result.emplace_back(x.INFO[k]);
    lu_messages::write(mp, "(A,I6,A,F12.1/A,7I8)", result);
    if (x.ICNTL[2] <= 3) return;
    numbers(mp, "(A,(T6,10(I7)))", " IP = ", x.IP, x.M);
    numbers(mp, "(A,(T6,10(I7)))", " IQ = ", x.IQ, x.N);
}
