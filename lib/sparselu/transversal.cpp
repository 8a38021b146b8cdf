#include "sparselu/transversal.h"

#include <algorithm>

#include "sparselu/one_based.h"

using sparselu::one_based;

void ms21a(int32_t n, std::span<const int32_t> icn, std::span<const int32_t> ip, std::span<const int32_t> lenr,
           std::span<int32_t> iperm, int32_t& numnz, std::span<int32_t> iw) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    const auto column = [&](std::size_t k) { return iw.subspan(k * size, size); };
    ms21b(n, icn, ip, lenr, iperm, numnz, column(0), column(1), column(2), column(3));
}

void ms21b(int32_t n, std::span<const int32_t> icn_values, std::span<const int32_t> ip_values,
           std::span<const int32_t> lenr_values, std::span<int32_t> iperm_values, int32_t& numnz,
           std::span<int32_t> pr_values, std::span<int32_t> arp_values, std::span<int32_t> cv_values,
           std::span<int32_t> out_values) {
    numnz = 0;
    if (n < 1) return;
    const one_based icn(icn_values), ip(ip_values), lenr(lenr_values);
    const one_based iperm(iperm_values), pr(pr_values), arp(arp_values), cv(cv_values), out(out_values);
    for (int32_t i = 1; i <= n; ++i) {
        arp(i) = lenr(i) - 1;
        cv(i) = 0;
        iperm(i) = 0;
    }

    for (int32_t jord = 1; jord <= n; ++jord) {
        int32_t j = jord;
        pr(j) = -1;
        int32_t i = 0;       // the free column found
        int32_t found = -1;  // its position in row j, or -1 while none is found
        while (found < 0) {
            // Look-ahead: a free column among the entries of row j not yet looked at.
            const int32_t last = ip(j) + lenr(j) - 1;
            if (arp(j) >= 0) {
                for (int32_t ii = last - arp(j); ii <= last; ++ii) {
                    if (iperm(icn(ii)) == 0) {
                        i = icn(ii);
                        found = ii;
                        break;
                    }
                }
                if (found >= 0) break;
                arp(j) = -1;
            }
            // Depth-first: extend the chain through a column not visited in this pass,
            // backtracking (without a new look-ahead) from rows that have none left.
            out(j) = lenr(j) - 1;
            bool extended = false;
            while (!extended) {
                const int32_t row_last = ip(j) + lenr(j) - 1;
                if (out(j) >= 0) {
                    for (int32_t ii = row_last - out(j); ii <= row_last; ++ii) {
                        const int32_t col = icn(ii);
                        if (cv(col) == jord) continue;
                        const int32_t from = j;
                        j = iperm(col);
                        cv(col) = jord;
                        pr(j) = from;
                        out(from) = row_last - ii - 1;
                        extended = true;
                        break;
                    }
                    if (extended) break;
                }
                j = pr(j);
                if (j == -1) break;
            }
            if (!extended) break;  // row jord stays unassigned
        }
        if (found < 0) continue;

        // Augment along the chain: each row takes the column through which the chain left it.
        iperm(i) = j;
        arp(j) = ip(j) + lenr(j) - 1 - found - 1;
        ++numnz;
        for (j = pr(j); j != -1; j = pr(j)) iperm(icn(ip(j) + lenr(j) - out(j) - 2)) = j;
    }

    if (numnz == n) return;
    // Structurally singular: the k-th unmatched column receives the k-th unmatched row.
    for (int32_t i = 1; i <= n; ++i) arp(i) = 0;
    int32_t k = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (iperm(i) == 0) {
            out(++k) = i;
        } else {
            arp(iperm(i)) = i;
        }
    }
    k = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (arp(i) == 0) iperm(out(++k)) = i;
    }
}
