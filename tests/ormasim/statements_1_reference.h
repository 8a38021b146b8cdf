// The reference side of the statement routines' tests: what a reference run records besides
// its store (defaults, counts, first refusal, flags, failures), the frame's quotient rule, the
// steps of a call list, plain loops, and random stores over the sets and subsets a test names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "statements_1_context.h"

namespace statements_1_test {

using ormasim::gen::allow;
using body = void (*)(context&);

// What the reference records besides the store: defaults, counts, first refusal, flags, failures.
struct ref_state {
    double zdz = 0.0, ndz = 0.0;
    int32_t zz = 0, nz = 0, refusals = 0;
    std::vector<std::pair<std::string, int32_t>> first_where;
    double first_x = 0.0, first_y = 0.0;
    std::vector<int32_t> flags;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> failures;
};

// A quotient as the frame defines it: +-0 divisors are zero, a NaN divisor divides; a case the
// rule does not allow is recorded once and gives nothing (the caller stores 1.0).
inline bool quotient(ref_state& st, double x, double y, allow rule, double& q,
              std::vector<std::pair<std::string, int32_t>> where) {
    if (!(y == 0.0)) {
        q = x / y;
        return true;
    }
    const bool zz = x == 0.0;
    if (zz && (rule == allow::both || rule == allow::zero_by_zero)) {
        ++st.zz;
        q = st.zdz;
        return true;
    }
    if (!zz && (rule == allow::both || rule == allow::nonzero_by_zero)) {
        ++st.nz;
        q = st.ndz;
        return true;
    }
    if (st.refusals++ == 0) {
        st.first_where = std::move(where);
        st.first_x = x;
        st.first_y = y;
    }
    q = 1.0;
    return false;
}

using ref_fn = std::function<void(reference&, ref_state&)>;

// One step of a call list: a routine (its body and its reference) or a zero-divide default.
struct step {
    int32_t routine = 0;
    body gen = nullptr;
    ref_fn ref;
    std::function<void(double& zdz, double& ndz, double rnreg)> zerodivide;
    step() = default;
    step(int32_t r, body g, ref_fn f) : routine(r), gen(g), ref(std::move(f)) {}
    explicit step(std::function<void(double&, double&, double)> z) : zerodivide(std::move(z)) {}
};

inline step zd_both() {
    return step([](double& z, double& n, double r) { z = n = r; });
}
inline step zd_zz_rnreg() {
    return step([](double& z, double&, double r) { z = r; });
}
inline step zd_zz_one() {
    return step([](double& z, double&, double) { z = 1.0; });
}

// Loops of the reference, outermost first.
inline void for1(int32_t n, const std::function<void(int32_t)>& f) {
    for (int32_t i = 1; i <= n; ++i) f(i);
}
inline double sum1(int32_t n, const std::function<double(int32_t)>& f) {
    double t = 0.0;
    for (int32_t i = 1; i <= n; ++i) t += f(i);
    return t;
}


// Subsets the bodies read: (subset, small set, big set); a small set 0 reads the first entry only.
struct subset_of {
    int32_t ssno, small, big;
};

struct trial {
    uint32_t seed;
    std::map<int32_t, int32_t> sizes;
    float lo = 0.2f, hi = 1.2f;  // input values
};

struct stores {
    store s;
    integers n;
};

// Set sizes 1..3 unless fixed or given, distinct positions in each subset's map, every real
// coefficient random in [lo, hi), the integer mappings of set 18 into set 2 and of set 1 into
// set 78 (now and then a value outside), and zeros here and there in the factor rows.
inline stores random_stores(const trial& t, const std::vector<subset_of>& subsets,
                            const std::vector<std::pair<int32_t, int32_t>>& fixed_sizes,
                            const std::vector<std::pair<int32_t, int32_t>>& big_sizes) {
    std::mt19937 g(t.seed);
    stores out;
    store& s = out.s;
    std::uniform_int_distribution<int32_t> sz(1, 3);
    for (int32_t set = 1; set <= 300; ++set) s.sizes[set] = sz(g);
    for (const auto& [set, n] : fixed_sizes) s.sizes[set] = n;
    for (const auto& [set, n] : big_sizes) s.sizes[set] = n;
    for (const auto& [set, n] : t.sizes) s.sizes[set] = n;
    for (const subset_of& u : subsets) {
        if (u.small != 0 && !t.sizes.count(u.small)) s.sizes[u.small] = std::min(s.sizes[u.small], s.sizes[u.big]);
        std::vector<int32_t> pos(static_cast<std::size_t>(std::max(s.sizes[u.big], 0)));
        std::iota(pos.begin(), pos.end(), 1);
        std::shuffle(pos.begin(), pos.end(), g);
        pos.resize(std::min(pos.size(), static_cast<std::size_t>(u.small == 0 ? 1 : std::max(s.sizes[u.small], 0))));
        s.maps[u.ssno] = pos;
    }
    std::uniform_real_distribution<float> val(t.lo, t.hi);
    for (const auto& [csno, dims] : condensation_test::shapes()) {
        s.allocate(csno, 0.0f);
        for (float& v : s.values[csno]) v = val(g);
    }
    // The mapping of set 18 into set 2 and of set 1 into set 78; now and then a value outside.
    std::uniform_int_distribution<int32_t> to2(0, std::max(s.size(2), 0) + 1), to78(0, std::max(s.size(78), 0) + 1);
    out.n.values[3].resize(static_cast<std::size_t>(std::max(s.size(18), 0)));
    for (int32_t& v : out.n.values[3]) v = to2(g);
    out.n.values[8].resize(static_cast<std::size_t>(std::max(s.size(1), 0)));
    for (int32_t& v : out.n.values[8]) v = to78(g);
    // Zeros here and there in the factor rows, so that some rows fail and some flags are 0.
    std::bernoulli_distribution zero(0.5);
    for (float& v : s.values[2])
        if (zero(g)) v = 0.0f;
    return out;
}


// Every real coefficient at 0.5 over the given sizes and maps.
inline stores small_stores(std::map<int32_t, int32_t> sizes, std::map<int32_t, std::vector<int32_t>> maps) {
    stores out;
    out.s.sizes = std::move(sizes);
    out.s.maps = std::move(maps);
    for (const auto& [csno, dims] : condensation_test::shapes()) out.s.allocate(csno, 0.5f);
    return out;
}

// Runs a call list on both sides and compares after every routine; stops at the first routine
// that differs. rel and floor: the agreement asked of every element.
inline void run_and_compare(const std::vector<step>& steps, stores& got, stores& want, double rel, double floor) {
    context x(got.s, got.n);
    reference R{want.s, want.n};
    ref_state st;
    for (const step& p : steps) {
        if (p.zerodivide) {
            p.zerodivide(x.zdzval, x.ndzval, got.s.at(9, {}));
            p.zerodivide(st.zdz, st.ndz, want.s.at(9, {}));
            continue;
        }
        const std::string what = "s" + std::to_string(100000 + p.routine).substr(1);
        x.flags.clear();
        x.failures.clear();
        st.flags.clear();
        st.failures.clear();
        p.gen(x);
        p.ref(R, st);
        EXPECT_EQ(x.flags, st.flags) << what;
        EXPECT_EQ(x.failures, st.failures) << what;
        EXPECT_EQ(x.zero_by_zero, st.zz) << what;
        EXPECT_EQ(x.nonzero_by_zero, st.nz) << what;
        EXPECT_EQ(x.refusals, st.refusals) << what;
        if (x.refusals > 0 && st.refusals > 0) {
            EXPECT_EQ(x.first_refused.where, st.first_where) << what;
        }
        for (auto& [csno, v] : want.s.values) condensation_test::expect_agree(got.s, want.s, csno, rel, floor, what);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace statements_1_test
