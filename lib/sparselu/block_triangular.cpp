/*
 * Finds the strongly connected components of a directed graph by a depth-first search without
 * recursion, and derives an ordering from them. ms13d only cuts its work array into three columns
 * for ms13e, which starts a search from each node still unnumbered. arp, ib and numb serve the
 * search first and end up holding results or final positions.
 */
#include "sparselu/block_triangular.h"

#include <algorithm>

#include "sparselu/one_based.h"

using sparselu::one_based;

void ms13d(int32_t n, std::span<const int32_t> icn, std::span<const int32_t> ip, std::span<const int32_t> lenr,
           std::span<int32_t> ior, std::span<int32_t> ib, int32_t& num, std::span<int32_t> iw) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    const auto column = [&](std::size_t k) { return iw.subspan(k * size, size); };
    ms13e(n, icn, ip, lenr, ior, ib, num, column(0), column(1), column(2));
}

void ms13e(int32_t n, std::span<const int32_t> icn_values, std::span<const int32_t> ip_values,
           std::span<const int32_t> lenr_values, std::span<int32_t> arp_values, std::span<int32_t> ib_values,
           int32_t& num, std::span<int32_t> lowl_values, std::span<int32_t> numb_values,
           std::span<int32_t> prev_values) {
    num = 0;
    if (n <= 0) return;
    const one_based icn(icn_values), ip(ip_values), lenr(lenr_values);
    const one_based arp(arp_values), ib(ib_values), lowl(lowl_values), numb(numb_values), prev(prev_values);
    for (int32_t j = 1; j <= n; ++j) {
        numb(j) = 0;
        // Entries left after the next one to scan: with lenr 3 it starts at 2, so the scan begins
        // at last - 2; an empty list gives -1.
        arp(j) = lenr(j) - 1;
    }
    int32_t icnt = 0;  // nodes placed so far

    // The stack lies at the top of ib: the k-th node pushed is ib(n+1-k).
    for (int32_t isn = 1; isn <= n && icnt < n; ++isn) {
        if (numb(isn) != 0) continue;
        int32_t iv = isn;
        int32_t ist = 1;
        lowl(iv) = 1;
        numb(iv) = 1;
        ib(n) = iv;
        // Each step enters a node or leaves one: at most n - 1 entries after the root and n
        // departures.
        for (int32_t steps = 1; steps <= 2 * n - 1; ++steps) {
            // Go deeper through the first entry not yet numbered, lowering the link on the way.
            int32_t next = 0;
            if (arp(iv) >= 0) {
                const int32_t last = ip(iv) + lenr(iv) - 1;
                for (int32_t ii = last - arp(iv); ii <= last; ++ii) {
                    const int32_t w = icn(ii);
                    if (numb(w) == 0) {
                        arp(iv) = last - ii - 1;
                        next = w;
                        break;
                    }
                    lowl(iv) = std::min(lowl(iv), lowl(w));
                }
                if (next == 0) arp(iv) = -1;
            }
            if (next != 0) {
                prev(next) = iv;
                iv = next;
                ++ist;
                lowl(iv) = ist;
                numb(iv) = ist;
                ib(n + 1 - ist) = iv;
                continue;
            }
            if (lowl(iv) >= numb(iv)) {
                // iv is the root of a component: pop it and everything above it.
                ++num;
                const int32_t first = icnt + 1;
                int32_t stp = n + 1 - ist;
                for (;; ++stp) {
                    const int32_t w = ib(stp);
                    // n + 1 exceeds every visit number, so later arcs into this closed component
                    // cannot lower a link.
                    lowl(w) = n + 1;
                    numb(w) = ++icnt;
                    if (w == iv) break;
                }
                ist = n - stp;
                // Block starts fill ib from the bottom. Blocks closed plus nodes still stacked
                // never exceed n, so this cannot overwrite the stack.
                ib(num) = first;
                if (ist == 0) break;
            }
            const int32_t w = iv;
            iv = prev(iv);
            lowl(iv) = std::min(lowl(iv), lowl(w));
        }
    }
    // The scan counts in arp are spent, so it can take the inverse of numb: numb(4) = 1 gives
    // arp(1) = 4.
    for (int32_t i = 1; i <= n; ++i) arp(numb(i)) = i;
}
