// One whole backsolve sweep (the six sequencers' routines in call order) over a store of small
// random data: with every backsolved array NaN before the sweep, every element it stores is
// finite (no routine reads a backsolved array before its routine has run, and every element is
// written); and the sweep is linear in the variables of the condensed system for fixed
// coefficients: the sweep of a y1 + b y2 is a sweep(y1) + b sweep(y2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backsolves_generated.h"
#include "backsolves_rows.h"

namespace {

using backsolves_test::store;

// One routine of the sweep. vcno is the key in the store's vr of the array that body stores, so
// the tests find a routine's result through it; variable only labels failure messages. The bodies
// are lambdas without captures, which is what lets them convert to plain function pointers.
struct step {
    const char* variable;
    int32_t vcno;
    void (*body)(store&);
};

// in call order: m00076 .. m00081
const std::vector<step> sweep = {
    {"CNTqea", 254, [](store& s) { ormasim::body_s01930(s); }},
    {"gco2pm", 50, [](store& s) { ormasim::body_s01931(s); }},
    {"gco2pd", 49, [](store& s) { ormasim::body_s01932(s); }},
    {"gco2im", 52, [](store& s) { ormasim::body_s01933(s); }},
    {"gco2id", 51, [](store& s) { ormasim::body_s01934(s); }},
    {"gco2gm", 48, [](store& s) { ormasim::body_s01935(s); }},
    {"gco2gd", 47, [](store& s) { ormasim::body_s01936(s); }},
    {"gco2fm", 46, [](store& s) { ormasim::body_s01937(s); }},
    {"gco2fd", 45, [](store& s) { ormasim::body_s01938(s); }},
    {"gco2", 169, [](store& s) { ormasim::body_s01939(s); }},
    {"pxw", 197, [](store& s) { ormasim::body_s01940(s); }},
    {"pr", 136, [](store& s) { ormasim::body_s01941(s); }},
    {"ao", 78, [](store& s) { ormasim::body_s01942(s); }},
    {"tpm", 28, [](store& s) { ormasim::body_s01943(s); }},
    {"tpd", 27, [](store& s) { ormasim::body_s01944(s); }},
    {"qst", 43, [](store& s) { ormasim::body_s01945(s); }},
    {"po", 76, [](store& s) { ormasim::body_s01946(s); }},
    {"pim", 32, [](store& s) { ormasim::body_s01947(s); }},
    {"pid", 31, [](store& s) { ormasim::body_s01948(s); }},
    {"pb", 91, [](store& s) { ormasim::body_s01949(s); }},
    {"apen", 291, [](store& s) { ormasim::body_s01950(s); }},
    {"vdem", 289, [](store& s) { ormasim::body_s01951(s); }},
    {"qdem", 290, [](store& s) { ormasim::body_s01952(s); }},
    {"qpat", 110, [](store& s) { ormasim::body_s01953(s); }},
    {"qiat", 120, [](store& s) { ormasim::body_s01954(s); }},
    {"qgat", 114, [](store& s) { ormasim::body_s01955(s); }},
    {"pm_cr", 226, [](store& s) { ormasim::body_s01956(s); }},
    {"pmw", 206, [](store& s) { ormasim::body_s01957(s); }},
    {"vxwfob", 180, [](store& s) { ormasim::body_s01958(s); }},
    {"vmwcif", 181, [](store& s) { ormasim::body_s01959(s); }},
    {"qxw", 211, [](store& s) { ormasim::body_s01960(s); }},
    {"CNTqpr", 264, [](store& s) { ormasim::body_s01961(s); }},
    {"CNTqia", 270, [](store& s) { ormasim::body_s01962(s); }},
    {"expand", 152, [](store& s) { ormasim::body_s01963(s); }},
    {"qpev", 242, [](store& s) { ormasim::body_s01964(s); }},
    {"CNTqxs", 271, [](store& s) { ormasim::body_s01965(s); }},
    {"pgm", 20, [](store& s) { ormasim::body_s01966(s); }},
    {"ppd", 25, [](store& s) { ormasim::body_s01967(s); }},
    {"CNTqgm", 265, [](store& s) { ormasim::body_s01968(s); }},
    {"CNTtech_atmfsd", 280, [](store& s) { ormasim::body_s01969(s); }},
    {"CNTqo", 252, [](store& s) { ormasim::body_s01970(s); }},
    {"qgm", 18, [](store& s) { ormasim::body_s01971(s); }},
    {"qid", 29, [](store& s) { ormasim::body_s01972(s); }},
    {"afe", 75, [](store& s) { ormasim::body_s01973(s); }},
    {"CNTtech_afe", 278, [](store& s) { ormasim::body_s01974(s); }},
    {"CNTtech_af", 279, [](store& s) { ormasim::body_s01975(s); }},
    {"CNTalleffcr", 286, [](store& s) { ormasim::body_s01976(s); }},
    {"pfe", 13, [](store& s) { ormasim::body_s01977(s); }},
    {"pfob", 40, [](store& s) { ormasim::body_s01978(s); }},
    {"pfm", 6, [](store& s) { ormasim::body_s01979(s); }},
    {"CNTqgd", 266, [](store& s) { ormasim::body_s01980(s); }},
    {"CNTtech_ams", 281, [](store& s) { ormasim::body_s01981(s); }},
    {"qpm", 24, [](store& s) { ormasim::body_s01982(s); }},
    {"ppm", 26, [](store& s) { ormasim::body_s01983(s); }},
    {"qmw", 215, [](store& s) { ormasim::body_s01984(s); }},
    {"CNTqfeer", 257, [](store& s) { ormasim::body_s01985(s); }},
    {"c1_cr", 227, [](store& s) { ormasim::body_s01986(s); }},
    {"qxs", 39, [](store& s) { ormasim::body_s01987(s); }},
    {"CNTqca", 251, [](store& s) { ormasim::body_s01988(s); }},
    {"CNTtech_ao", 277, [](store& s) { ormasim::body_s01989(s); }},
    {"qim", 30, [](store& s) { ormasim::body_s01990(s); }},
    {"CNTqms", 273, [](store& s) { ormasim::body_s01991(s); }},
    {"c3_cr", 229, [](store& s) { ormasim::body_s01992(s); }},
    {"CNTqid", 269, [](store& s) { ormasim::body_s01993(s); }},
    {"CNTqpd", 263, [](store& s) { ormasim::body_s01994(s); }},
    {"qpd", 23, [](store& s) { ormasim::body_s01995(s); }},
    {"pcif", 41, [](store& s) { ormasim::body_s01996(s); }},
    {"pmds", 42, [](store& s) { ormasim::body_s01997(s); }},
    {"CNTqe", 255, [](store& s) { ormasim::body_s01998(s); }},
    {"CNTendw", 276, [](store& s) { ormasim::body_s01999(s); }},
    {"ps", 14, [](store& s) { ormasim::body_s02000(s); }},
    {"pgd", 19, [](store& s) { ormasim::body_s02001(s); }},
    {"pes", 9, [](store& s) { ormasim::body_s02002(s); }},
    {"pfat", 70, [](store& s) { ormasim::body_s02003(s); }},
    {"qgd", 17, [](store& s) { ormasim::body_s02004(s); }},
    {"compvalad", 196, [](store& s) { ormasim::body_s02005(s); }},
    {"qfm", 4, [](store& s) { ormasim::body_s02006(s); }},
    {"pca", 16, [](store& s) { ormasim::body_s02007(s); }},
    {"qfat", 71, [](store& s) { ormasim::body_s02008(s); }},
    {"afa", 74, [](store& s) { ormasim::body_s02009(s); }},
    {"atmfsd", 126, [](store& s) { ormasim::body_s02010(s); }},
    {"ptrans", 122, [](store& s) { ormasim::body_s02011(s); }},
    {"c2_cr", 228, [](store& s) { ormasim::body_s02012(s); }},
    {"CNTqgr", 267, [](store& s) { ormasim::body_s02013(s); }},
    {"CNTqfe", 256, [](store& s) { ormasim::body_s02014(s); }},
    {"qfd", 2, [](store& s) { ormasim::body_s02015(s); }},
    {"qtmfsd", 123, [](store& s) { ormasim::body_s02016(s); }},
    {"pfd", 5, [](store& s) { ormasim::body_s02017(s); }},
    {"CNTqim", 268, [](store& s) { ormasim::body_s02018(s); }},
    {"CNTalleffr", 285, [](store& s) { ormasim::body_s02019(s); }},
    {"qfe", 12, [](store& s) { ormasim::body_s02020(s); }},
    {"CNTqfm", 259, [](store& s) { ormasim::body_s02021(s); }},
    {"CNTtechr", 287, [](store& s) { ormasim::body_s02022(s); }},
    {"CNTqfr", 261, [](store& s) { ormasim::body_s02023(s); }},
    {"CNTqfd", 260, [](store& s) { ormasim::body_s02024(s); }},
    {"CNTqpm", 262, [](store& s) { ormasim::body_s02025(s); }},
    {"pfactreal", 184, [](store& s) { ormasim::body_s02026(s); }},
};

// Map number to {set mapped from, set mapped into}: {28, {16, 2}} takes each position of set 16 to
// a position of set 2. Several maps may share a target, as 49, 52 and 61 do with set 36.
const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {
    {1, {3, 2}},    {11, {7, 11}},  {28, {16, 2}},  {30, {17, 2}},  {49, {2, 36}},  {52, {6, 36}},  {61, {17, 36}},
    {86, {2, 53}},  {92, {17, 53}}, {107, {2, 63}}, {113, {17, 63}}, {127, {2, 73}}, {133, {17, 73}},
};
// Set number to size. No set is empty, so a stored array without elements is a failure here and
// not a legitimate case. Each set that is mapped into is larger than the sets mapped into it (set
// 3 has 2 elements, set 2 has 3), so every map leaves at least one target position unreached.
const std::map<int32_t, int32_t> sizes = {{1, 2},  {2, 3},  {3, 2},  {5, 2},  {6, 3},  {7, 1},  {11, 3},
                                          {16, 2}, {17, 2}, {36, 4}, {53, 4}, {56, 2}, {63, 4}, {73, 4},
                                          {78, 3}, {105, 2}, {106, 9}, {107, 7}};

// The order of the table is the order of execution, and it matters because routines read results
// stored earlier in the same pass: vxwfob reads qst, qxs reads pfob, and qtmfsd reads both qxs and
// atmfsd.
void run(store& s) {
    for (const step& st : sweep) st.body(s);
}

// Both properties are checked through NaN: a value read too early carries it into the result, and
// an element never written keeps it.
TEST(BacksolveSweep, EveryRoutineOnceInDependenceOrderWritingEveryElement) {
    std::set<int32_t> seen;
    // insert reports false for a number already present. Two routines storing the same array would
    // weaken the check below, since the second could fill elements the first had left out.
    for (const step& st : sweep) EXPECT_TRUE(seen.insert(st.vcno).second) << st.variable;
    EXPECT_EQ(sweep.size(), 97u);
    for (const uint32_t seed : {31u, 32u}) {
        store s;
        // The sizes go in before fill, which is given only the seed and the maps and has to take
        // the array lengths from the store.
        s.sizes = sizes;
        s.fill(seed, subsets);
        // All stored arrays are set to NaN before the first routine runs, not each one just before
        // its own routine; otherwise a read of a later routine's array would find ordinary random
        // data and pass unnoticed. assign keeps the length that fill gave the array.
        for (const step& st : sweep) {
            auto& a = s.vr[st.vcno];
            a.assign(a.size(), std::numeric_limits<float>::quiet_NaN());
        }
        run(s);
        for (const step& st : sweep) {
            const auto& a = s.vr[st.vcno];
            // Without this, an array of length zero would pass the element loop without a single
            // check.
            EXPECT_FALSE(a.empty()) << st.variable;
            for (std::size_t n = 0; n < a.size(); ++n) EXPECT_TRUE(std::isfinite(a[n])) << st.variable << " element " << n;
        }
    }
}

// Coefficients and maps stay those of one fill for all three sweeps; only the variables change. A
// constant c added to a result would show as an error of c * (1 - a - b), which is 0.75 c for the
// factors used here.
TEST(BacksolveSweep, IsLinearInTheCondensedVariables) {
    std::set<int32_t> backsolved;
    for (const step& st : sweep) backsolved.insert(st.vcno);
    store s;
    s.sizes = sizes;
    s.fill(41, subsets);
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::map<int32_t, std::vector<float>> y1, y2;
    for (auto& [no, a] : s.vr) {
        // Arrays the sweep stores are results, not inputs, so they get no random values; y1 and y2
        // hold every other variable of the store.
        if (backsolved.count(no)) continue;
        for (auto* y : {&y1, &y2}) {
            auto& v = (*y)[no];
            v.resize(a.size());
            for (auto& x : v) x = u(gen);
        }
    }
    // Works on the shared store, so the results are copied out before the next call overwrites
    // them. Results left from the previous call do no harm as long as no routine reads an array
    // before it is stored, which the test above checks.
    auto sweep_of = [&](const std::map<int32_t, std::vector<float>>& y) {
        for (const auto& [no, v] : y) s.vr[no] = v;
        run(s);
        std::map<int32_t, std::vector<float>> out;
        for (const int32_t no : backsolved) out[no] = s.vr[no];
        return out;
    };
    // Both factors are powers of two, so scaling a float by them is exact and only the addition
    // rounds: 1.5 and -2 give 0.75 + 0.5 = 1.25.
    const float a = 0.5f, b = -0.25f;
    // Copying y1 gives y3 its variables and lengths; the values are all replaced in the loop.
    std::map<int32_t, std::vector<float>> y3 = y1;
    for (auto& [no, v] : y3)
        for (std::size_t n = 0; n < v.size(); ++n) v[n] = a * y1[no][n] + b * y2[no][n];
    const auto o1 = sweep_of(y1), o2 = sweep_of(y2), o3 = sweep_of(y3);
    for (const step& st : sweep) {
        const auto &r1 = o1.at(st.vcno), &r2 = o2.at(st.vcno), &r3 = o3.at(st.vcno);
        // Largest magnitudes of the two separate sweeps and the largest deviation, each over the
        // whole array of one variable.
        double m1 = 0.0, m2 = 0.0, err = 0.0;
        for (std::size_t n = 0; n < r1.size(); ++n) {
            m1 = std::max(m1, std::fabs(static_cast<double>(r1[n])));
            m2 = std::max(m2, std::fabs(static_cast<double>(r2[n])));
            err = std::max(err, std::fabs(r3[n] - (a * static_cast<double>(r1[n]) + b * static_cast<double>(r2[n]))));
        }
        // The tolerance scales with the array's largest values, not with the element, so an
        // element whose terms nearly cancel is not held to a relative error of its own. With m1 =
        // 2 and m2 = 4 it is 1e-4 * (1 + 1) + 1e-6 = 2.01e-4; the last term keeps it above zero
        // for an array of zeros.
        EXPECT_LE(err, 1e-4 * (std::fabs(a) * m1 + std::fabs(b) * m2) + 1e-6) << st.variable;
    }
}

}  // namespace
