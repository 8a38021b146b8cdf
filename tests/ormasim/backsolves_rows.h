// What the backsolve reference tests share: a row (routine, stored variable, body, formula in
// double), sums, constants, and the run in call order with each stored element checked against
// its formula right after its routine (later routines read earlier results).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "backsolves_context.h"

// A row's body: the generated body of routine r over the store.
#define B(r) [](::backsolves_test::store& s) { ormasim::body_##r(s); }

namespace backsolves_test {

struct row {
    const char* routine;
    int32_t vcno;
    void (*body)(store&);
    std::function<term(store&, const ix&)> ref;
};

inline const term K100(100.0, 100.0);
inline const term K1(1.0, 1.0);
inline const term K001(static_cast<double>(0.01f), static_cast<double>(0.01f));

inline term sum(int32_t n, const std::function<term(int32_t)>& f) {
    term t(0.0, 0.0);
    for (int32_t k = 1; k <= n; ++k) t = t + f(k);
    return t;
}

inline float element(store& s, int32_t vcno, const ix& d) {
    switch (d.size()) {
        case 1: return s.v(vcno, {d[0]});
        case 2: return s.v(vcno, {d[0], d[1]});
        case 3: return s.v(vcno, {d[0], d[1], d[2]});
        default: return s.v(vcno, {d[0], d[1], d[2], d[3]});
    }
}

// Runs the rows in order, each stored array first filled with NaN so that an unwritten element
// shows; returns the number of elements checked.
inline int64_t run_and_check(store& s, const std::vector<row>& rows, const std::string& label) {
    int64_t checked = 0;
    for (const row& r : rows) {
        auto& a = s.vr[r.vcno];
        a.assign(a.size(), std::numeric_limits<float>::quiet_NaN());
        r.body(s);
        each_element(s, shapes().v.at(r.vcno).sets, [&](const ix& d) {
            ++checked;
            EXPECT_TRUE(close(element(s, r.vcno, d), r.ref(s, d))) << label << " " << r.routine;
        });
    }
    return checked;
}

// The rows over every size case and the seeds 1 to 3, each over a fresh store of random values
// that adjust may change first; with every_run_checks, each run must check some element.
inline void check_for_sizes(const std::vector<row>& rows, const std::vector<sizes_case>& cases,
                            const std::map<int32_t, std::pair<int32_t, int32_t>>& subsets,
                            bool every_run_checks = true, const std::function<void(store&)>& adjust = {}) {
    for (const auto& sc : cases) {
        for (const uint32_t seed : {1u, 2u, 3u}) {
            store s;
            s.sizes = sc.sizes;
            s.fill(seed, subsets);
            if (adjust) adjust(s);
            const int64_t checked = run_and_check(s, rows, std::string(sc.name) + " seed " + std::to_string(seed));
            if (every_run_checks) {
                EXPECT_GT(checked, 0);
            }
        }
    }
}

}  // namespace backsolves_test
