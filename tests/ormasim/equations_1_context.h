// What the tests of the equation sequencers m00046-m00057 share beyond the plain arrays of
// equations_2_context.h: lasting case names, the generated body as a plain function, and a run
// of a list of cases over one set of random data with the test's own changes to it.
#pragma once

#include <list>

#include "equations_1_generated.h"

namespace equations_1 {

using namespace equations_2;

using body_fn = void (*)(submatrix_data&);
#define EQ1_BODY(n) [](submatrix_data& x) { ormasim::body_##n(x); }

// The cases' names live as long as the test program.
inline const char* keep(std::string name) {
    static std::list<std::string> names;
    return names.emplace_back(std::move(name)).c_str();
}

struct data_layout {
    std::vector<subset> subsets;
    std::map<int32_t, int32_t> sizes;
    std::map<int32_t, int32_t> value_sets;
};

// Runs every case over the same data and compares it with its reference; returns the failures
// recorded per routine (a logarithm's failure ends that routine at once, as the run would).
inline std::map<std::string, failure> run_cases(const std::vector<routine_case>& cases, const data_layout& d,
                                                uint32_t seed, bool kzc,
                                                const std::function<void(plain_data&)>& adjust = {}) {
    submatrix_data x;
    x.sizes = d.sizes;
    x.fill(seed, d.subsets, d.value_sets);
    if (adjust) adjust(x);
    std::map<std::string, failure> failed;
    for (const auto& rc : cases) {
        prepare(x, rc, kzc);
        bool stopped = false;
        try {
            rc.body(x);
        } catch (const log_stop&) {
            stopped = true;
        }
        if (x.failed.code != 0) failed[rc.name] = x.failed;
        if (stopped) continue;
        const reference_rows want = reference_of(x, rc, kzc);
        EXPECT_TRUE(x.current.empty()) << rc.name << ": entries after the last row";
        expect_same_rows(x.out, want.out, std::string(rc.name) + " seed " + std::to_string(seed), 1e-5, 2e-6);
    }
    return failed;
}

// Rows over one set.
inline routine_case per_1(std::string name, int32_t vcno, body_fn body, int32_t s,
                          std::function<void(plain_data&, reference_rows&, int32_t)> cand) {
    return {keep(std::move(name)), vcno, body, [s, cand](plain_data& x, reference_rows& w) {
                for (int32_t a = 1; a <= x.size(s); ++a) {
                    cand(x, w, a);
                    w.end_row();
                }
            }};
}
// Rows (x1 in s1, x2 in s2), x1 fastest.
inline routine_case per_2(std::string name, int32_t vcno, body_fn body, int32_t s1, int32_t s2,
                          std::function<void(plain_data&, reference_rows&, int32_t, int32_t)> cand) {
    return {keep(std::move(name)), vcno, body, [s1, s2, cand](plain_data& x, reference_rows& w) {
                for (int32_t b = 1; b <= x.size(s2); ++b)
                    for (int32_t a = 1; a <= x.size(s1); ++a) {
                        cand(x, w, a, b);
                        w.end_row();
                    }
            }};
}
// Rows (x1 in s1, x2 in s2, x3 in s3), x1 fastest.
inline routine_case per_3(std::string name, int32_t vcno, body_fn body, int32_t s1, int32_t s2, int32_t s3,
                          std::function<void(plain_data&, reference_rows&, int32_t, int32_t, int32_t)> cand) {
    return {keep(std::move(name)), vcno, body, [s1, s2, s3, cand](plain_data& x, reference_rows& w) {
                for (int32_t c = 1; c <= x.size(s3); ++c)
                    for (int32_t b = 1; b <= x.size(s2); ++b)
                        for (int32_t a = 1; a <= x.size(s1); ++a) {
                            cand(x, w, a, b, c);
                            w.end_row();
                        }
            }};
}

}  // namespace equations_1
