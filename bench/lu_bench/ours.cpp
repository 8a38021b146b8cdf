// The LU48 road with the package's defaults: lu48a, lu48b with JOB = 1, one lu48c with
// JOB = 1, in single precision. The arrays start at three times the entries and grow by
// half (or to what the routine asks for) while a call reports them short, as a driver
// growing its store would; the time includes those retries. As in the nonzero store, the
// arrays are not cleared (the routines need no zeros) and grow in place.
#include "ours.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_keep.h"
#include "sparselu/lu48_solve.h"
#include "sparselu/lu48_statistics.h"
#include "sparselu/nz_array.h"

namespace lu_bench {

namespace {

struct arrays {
    mgmnz::nz_array<float> a;
    mgmnz::nz_array<int32_t> irn, jcn;
    bool size(int32_t la) {
        if (!a.allocated()) return a.allocate(la) && irn.allocate(la) && jcn.allocate(la);
        return a.resize_keeping(la) && irn.resize_keeping(la) && jcn.resize_keeping(la);
    }
};

template <class T>
std::unique_ptr<T[]> uncleared(int64_t n) {
    return std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(n));
}

}  // namespace

std::optional<solve_run> ours(const problem& p) {
    const sparse_matrix& s = p.a;
    const int32_t m = s.rows, n = s.columns, ne = static_cast<int32_t>(s.entries());
    lu48::cntl_array cntl;
    lu48::icntl_array icntl;
    lu48i(cntl, icntl);
    const lu48::keep_layout layout(m, n);
    const auto keep = uncleared<int32_t>(layout.length_for_any_nb(false));
    const auto iw = uncleared<int32_t>(6 * int64_t{m} + 3 * int64_t{n});
    lu48::info_array info{};
    float rinfo = 0.0f;
    arrays x;
    int32_t la = 3 * ne;

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (!x.size(la)) return std::nullopt;
        for (int32_t k = 1; k <= ne; ++k) {
            x.a(k) = static_cast<float>(s.value[static_cast<std::size_t>(k - 1)]);
            x.irn(k) = s.row[static_cast<std::size_t>(k - 1)];
            x.jcn(k) = s.column[static_cast<std::size_t>(k - 1)];
        }
        lu48a(m, n, ne, 1, la, x.a.data(), x.irn.data(), x.jcn.data(), keep.get(), cntl, icntl, iw.get(), info,
              rinfo);
        if (info[0] != -3) break;
        la = std::max(info[2], la + la / 2);
    }
    if (info[0] < 0) return std::nullopt;
    const lu48::info_array analysed = info;
    la = std::max(la, info[3]);
    const auto w = uncleared<float>(2 * int64_t{std::max(m, n)});
    const auto iwb = uncleared<int32_t>(2 * int64_t{m} + 2 * int64_t{n});
    for (;;) {
        if (!x.size(la)) return std::nullopt;
        for (int32_t k = 1; k <= ne; ++k) x.a(k) = static_cast<float>(s.value[static_cast<std::size_t>(k - 1)]);
        lu48b(m, n, ne, 1, la, x.a.data(), x.irn.data(), x.jcn.data(), keep.get(), cntl, icntl, w.get(), iwb.get(),
              info, rinfo);
        if (info[0] != -3) break;
        la = std::max(info[3], la + la / 2);
    }
    if (info[0] != 0) return std::nullopt;
    std::vector<float> b(p.b.begin(), p.b.end()), solution(static_cast<std::size_t>(n));
    lu48::error_array error{};
    lu48c(m, n, false, 1, la, x.a.data(), x.irn.data(), keep.get(), cntl, icntl, b.data(), solution.data(), error,
          w.get(), iwb.get(), info);
    solve_run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (info[0] != 0) return std::nullopt;
    run.x.assign(solution.begin(), solution.end());
    // The factors of the non-triangular blocks and every entry outside them.
    const int32_t kept = keep[static_cast<std::size_t>(layout.kblock() - 1)] - 1;
    run.factor_entries = int64_t{mglu48b1::vars().totnzludiag} + kept - analysed[8];
    return run;
}

}  // namespace lu_bench
