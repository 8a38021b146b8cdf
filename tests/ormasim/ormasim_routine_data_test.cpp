// What ormasim's generated bodies reach through their context: the elements of coefficients,
// integer coefficients, solution and change arrays of the program's storage, first index
// fastest, set sizes, scalars, and the end of the run for a position outside an array.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/process_exit.h"
#include "ormasim/routine_support.h"
#include "ormasim_fixture.h"

namespace {

class ormasim_routine_data : public ormasim_test::ormasim_storage_test {
protected:
    void SetUp() override {
        ormasim_storage_test::SetUp();
        // The generated code reaches the program's own storage.
        ormasim::program_storage().coefficients.reset();
        ormasim::program_storage().variables.reset();
        program_hooks::vars() = ormasim::program_storage().hooks();
    }
    void TearDown() override {
        ormasim::program_storage().coefficients.reset();
        ormasim::program_storage().variables.reset();
        ormasim_storage_test::TearDown();
    }
    // Sets 2, 5 and 1 of sizes 3, 2 and 4, and c00010 (over those sets) allocated.
    void allocate_c10_over_3_2_4() {
        auto& m = mrmgcom1::vars();
        m.ssz(2) = 3;
        m.ssz(5) = 2;
        m.ssz(1) = 4;
        mgal1c(10, errmes);
    }
};

TEST_F(ormasim_routine_data, elements_first_index_fastest) {
    allocate_c10_over_3_2_4();  // c00010 over sets 2, 5, 1
    ormasim::gen::data x;
    EXPECT_EQ(x.size(2), 3);
    EXPECT_EQ(x.size(5), 2);
    struct element_case {
        int32_t i, j, k;
        std::size_t flat;
    };
    const std::vector<element_case> cases = {{1, 1, 1, 0}, {3, 1, 1, 2}, {1, 2, 1, 3}, {2, 2, 3, 16}, {3, 2, 4, 23}};
    for (const auto& c : cases) {
        x.c(10, {c.i, c.j, c.k}) = static_cast<float>(c.flat) + 0.5f;
        EXPECT_EQ(ormasim::program_storage().coefficients.reals(10)[c.flat], static_cast<float>(c.flat) + 0.5f)
            << c.i << c.j << c.k;
    }
}

TEST_F(ormasim_routine_data, integer_and_scalar_coefficients) {
    mrmgcom1::vars().ssz(18) = 2;
    mgal1c(3, errmes);  // integer, over set 18
    mgal1c(9, errmes);  // scalar
    ormasim::gen::data x;
    x.ci(3, {2}) = 7;
    EXPECT_EQ(ormasim::program_storage().coefficients.integers(3)[1], 7);
    x.c(9) = 0.25f;
    EXPECT_EQ(ormasim::gen::scalar(9), 0.25f);
}

TEST_F(ormasim_routine_data, solution_and_change_arrays) {
    auto& m = mrmgcom1::vars();
    m.ssz(1) = 2;
    m.ssz(2) = 3;
    ormasim::program_storage().variables.ssalvc(errmes);
    ormasim::program_storage().coefficients.ssaluc(errmes);
    ormasim::gen::data x;
    x.v(1, {3, 2}) = 1.5f;  // v00001 over sets 2, 1
    EXPECT_EQ(ormasim::program_storage().variables.values(1)[5], 1.5f);
    const int32_t updated = ormasim::updated_coefficients().front();
    const auto& shape = ormasim::program_storage().coefficients.entry(updated).indices;
    std::vector<int32_t> first(shape.size(), 1);
    if (first.empty()) {
        x.u(updated) = 2.5f;
    } else if (first.size() == 1) {
        x.u(updated, {1}) = 2.5f;
    } else if (first.size() == 2) {
        x.u(updated, {1, 1}) = 2.5f;
    } else {
        x.u(updated, {1, 1, 1}) = 2.5f;
    }
    EXPECT_EQ(ormasim::program_storage().coefficients.updates(updated)[0], 2.5f);
}

// One number names a coefficient, its change array and a variable: a context reaches each in its
// own array, at the first element and at every later one.
TEST_F(ormasim_routine_data, each_kind_of_array_keeps_its_own_elements) {
    allocate_c10_over_3_2_4();  // c00010 over sets 2, 5, 1, updated
    mgal1c(8, errmes);   // integer, over set 1
    ormasim::program_storage().coefficients.ssaluc(errmes);
    ormasim::program_storage().variables.ssalvc(errmes);  // v00002 over sets 2, 5, 1 too
    ormasim::gen::data x;
    for (int round = 0; round < 2; ++round) {
        x.c(10, {2, 1, 3}) += 1.0f;
        x.u(10, {2, 1, 3}) += 2.0f;
        x.v(3, {2, 3}) += 3.0f;  // v00003 over sets 2 and 1
        x.v(2, {2, 1, 3}) += 4.0f;
        x.ci(8, {3}) += 5;
    }
    auto& s = ormasim::program_storage();
    EXPECT_EQ(s.coefficients.reals(10)[13], 2.0f);
    EXPECT_EQ(s.coefficients.updates(10)[13], 4.0f);
    EXPECT_EQ(s.variables.values(3)[7], 6.0f);
    EXPECT_EQ(s.variables.values(2)[13], 8.0f);
    EXPECT_EQ(s.coefficients.integers(8)[2], 10);
    EXPECT_EQ(x.c(10, {2, 1, 3}) + x.u(10, {2, 1, 3}) + x.v(2, {2, 1, 3}), 14.0f);
}

// Arrays move between routines (freed, allocated again over other set sizes, the change arrays
// allocated at the simulation's start): each routine's context reaches them where they are then.
TEST_F(ormasim_routine_data, each_context_reaches_the_arrays_where_they_are_now) {
    allocate_c10_over_3_2_4();
    auto& m = mrmgcom1::vars();
    {
        ormasim::gen::data x;
        x.c(10, {3, 2, 4}) = 1.5f;
        EXPECT_EQ(x.c(10, {3, 2, 4}), 1.5f);
    }
    mgda1c(10, errmes);
    m.ssz(2) = 5;
    mgal1c(10, errmes);
    ormasim::gen::data x;
    x.c(10, {5, 2, 4}) = 2.5f;  // beyond the first extent the array had before
    EXPECT_EQ(ormasim::program_storage().coefficients.reals(10)[39], 2.5f);
    EXPECT_EQ(x.c(10, {3, 2, 4}), 0.0f);
    int status = -1;
    try {
        x.c(10, {6, 2, 4});
    } catch (const process_exit::exit_called& e) {
        status = e.status;
    }
    EXPECT_EQ(status, 1);  // the storage the description files give: the user's error
}

TEST_F(ormasim_routine_data, a_position_outside_the_array_ends_the_run) {
    allocate_c10_over_3_2_4();
    ormasim::gen::data x;
    struct outside_case {
        const char* what;
        std::function<void()> access;
    };
    const std::vector<outside_case> cases = {
        {"beyond the first extent", [&] { x.c(10, {4, 1, 1}); }},
        {"below 1", [&] { x.c(10, {1, 0, 1}); }},
        {"an index too few", [&] { x.c(10, {1, 1}); }},
        {"not allocated", [&] { x.c(11, {1, 1, 1}); }},
        {"a variable's component beyond its set", [&] { x.v(35, {9}); }},
    };
    for (const auto& c : cases) {
        int status = -1;
        try {
            c.access();
        } catch (const process_exit::exit_called& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1) << c.what;  // the description files are not the program's: the user's error
    }
}

}  // namespace
