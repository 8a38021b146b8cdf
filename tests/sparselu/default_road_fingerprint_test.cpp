// The default road leaves exactly the matching, block form, pivots, counts and sparse factors
// it left when these fingerprints were taken: a guard for work on its speed, which must not
// change a single choice or bit. Each matrix is analysed and factorised twice, the second
// time with new values on the same pattern (reusing what the first call saved).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fingerprint.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "pattern_fixture.h"
#include "sparselu/lu48_clean.h"
#include "sparselu/max_matching.h"
#include "support/run_state.h"

namespace {

// The greedy start and the maximum matching of the pattern taken by rows.
void add_matchings(fingerprint& f, const lu_bench::sparse_matrix& s) {
    const pattern_fixture::row_lists p = pattern_fixture::rows_of(s);
    const auto licn = static_cast<int32_t>(p.icn.size());
    const ms21_methods::graph g = ms21_methods::bipartite_graph(p.n, p.icn, licn, p.ip);
    std::vector<int32_t> greedy(static_cast<std::size_t>(g.n) + 1), iperm(static_cast<std::size_t>(p.n), 0);
    int32_t numnz = 0;
    run_state::run([&] {
        graphgenbp::karpsipserinits(g, greedy);
        ms21_methods::ms21a_interface(p.n, p.icn, licn, p.ip, p.lenr, iperm, numnz);
    });
    f.add(greedy);
    f.add(iperm);
    f.add(numnz);
}

// The analysis's results, then the factorisation's: KEEP, the entries in block order and the
// sparse words of every factorised block (its dense part passes through the BLAS, whose
// kernels differ between machines).
void add_road(fingerprint& f, lu48_fixture::run& r) {
    ASSERT_GE(r.analyse_clean(), 0);
    const auto ne = static_cast<std::size_t>(r.ne());
    f.add(r.keep);
    f.add(r.irn.data(), ne);
    f.add(r.jcn.data(), ne);
    f.add(r.analyse_info);
    f.add(r.rinfo);
    f.add(lu48mod::vars().diag_perm);
    ASSERT_GE(r.factorise(), 0);
    f.add(r.keep);
    f.add(r.factorise_info);
    f.add(r.rinfo);
    const lu48::keep_layout layout = r.layout();
    const int32_t newne = r.k(layout.kblock()) - 1;
    f.add(r.a.data(), static_cast<std::size_t>(newne));
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= r.nb(); ++jb) {
        j2 += r.k(layout.block_order(jb));
        // Block 1's slot holds NB after the call; a factorised block 1 starts at the first word.
        const int32_t start = jb == 1 ? (r.k(layout.block_np(1)) >= 0 ? 1 : 0) : r.k(layout.block_factor_start(jb));
        if (start <= 0) continue;
        const auto from = static_cast<std::size_t>(newne + start - 1);
        const auto words = static_cast<std::size_t>(r.k(layout.iptrl() + j2));
        f.add(r.a.data() + from, words);
        f.add(r.irn.data() + from, words);
    }
}

uint64_t road_fingerprint(const lu_bench::sparse_matrix& s) {
    run_state::reset_all();
    fingerprint f;
    add_matchings(f, s);
    lu48_fixture::run r(s.rows, s.columns, lu48_fixture::entries_of(s));
    run_state::run([&] { add_road(f, r); });
    r.entries = lu48_fixture::entries_of(lu_bench::with_new_values(s, 5));
    run_state::run([&] { add_road(f, r); });
    run_state::reset_all();
    return f.h;
}

TEST(DefaultRoadFingerprint, GeneratedEquilibriumMatrix) {
    lu_bench::equilibrium_shape shape;
    shape.order = 10000;
    const uint64_t h = road_fingerprint(lu_bench::equilibrium_matrix(shape));
    EXPECT_EQ(h, 0x3004d2165ef35f9bULL) << "0x" << std::hex << h;
}

TEST(DefaultRoadFingerprint, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    const std::map<std::string, uint64_t> expected = {
        {"chem989", 0x3c1e1c622d8ac4ecULL},
        {"econ2529", 0x8fc55f42003d3fc9ULL},
        {"lpbasis822", 0x5402c90a920181a7ULL},
    };
    for (const auto& [name, value] : expected) {
        const std::filesystem::path file = folder / (name + ".mtx");
        if (!std::filesystem::exists(file)) continue;
        SCOPED_TRACE(name);
        const uint64_t h = road_fingerprint(lu_bench::read_matrix_market(file));
        EXPECT_EQ(h, value) << "0x" << std::hex << h;
    }
}

}  // namespace
