// What ormasim's generated routines and sequencers call (ormasim/generated/, written by
// tools/ormasim/generate): the routine descriptions the generator writes as constants, the
// steps and frames of each routine kind over the driver's frames, and the contexts that
// routine bodies run in. A body is a template over its context, so that a test can run it
// over plain arrays:
//
//     constexpr gen::statement_routine r_s00004{gen::statement_kind::formula, 4, 69, 358, 4, "UNITDELY", "", 0, 0,
//                                               false, false, gen::forbidden::none};
//     template <class X>
//     void body_s00004(X& x) {
//         for (int32_t i = 1; i <= x.size(1); ++i) x.c(4, {i}) = 1.0f;
//     }
//     void s00004(generated_program::sequencer_args& a) {
//         gen::run(r_s00004, a, [](auto& x) { body_s00004(x); });
//     }
//     ... in the sequencer: gen::step(r_s00004, a, s00004);
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "driver/backsolve_frame.h"
#include "driver/program_description.h"
#include "driver/simulation_frame.h"
#include "driver/statement_frame.h"
#include "ormasim/storage.h"
#include "statements/division_defaults.h"

namespace ormasim {

// The program's one storage (coefficients, change arrays, solution arrays).
storage& program_storage();

namespace gen {

enum class statement_kind { assertion, set_formula, formula, condensation };
// Which zero divisor of a routine that takes the zero-divide defaults is an error instead.
enum class forbidden { none, zero_by_zero, nonzero_by_zero };

struct statement_routine {
    statement_kind kind = statement_kind::formula;
    int32_t number = 0;
    int32_t igno = 0;
    int32_t mir_line = 0;
    int32_t csno = 0;        // the coefficient computed (formula, condensation)
    std::string_view name;   // coefficient or set name; empty: the model tables' name of csno
    std::string_view label;  // an assertion's label (empty: none)
    int32_t subset = 0;      // set formula: the subset whose map the flags fill, and its big set
    int32_t big_set = 0;
    bool start_only = false;
    bool defaults = false;   // divides under the zero-divide defaults
    forbidden refused = forbidden::none;
};

struct submatrix_routine {
    int32_t number = 0;
    std::string_view variable;
    std::string_view equation;
    int32_t igno = 0;
    int32_t eqno = 0;
    int32_t vcno = 0;
    int32_t ceqno = 0;
    int32_t cvcno = 0;
    bool merging = false;
};

using backsolve_routine = backsolve_frame::backsolve_statement;
using update_routine = simulation_frame::update_statement;

// Thrown by a refused division or logarithm: the element gets its store's fallback value and
// the rest of its expression is not evaluated.
struct refused {};

// Which zero divisors a guarded division of the notation allows.
enum class allow { both, zero_by_zero, nonzero_by_zero, none };

// A divisor that is never zero: 1 for +0 and -0, the value itself otherwise (a NaN stays one).
inline float id01(float v) { return ::id01s(v); }
inline double id01(double v) { return ::id01(v); }

// Where a context finds the arrays of one kind: a view per array number (its elements, the
// extent and stride of each index), valid for the context that filled it. A context takes a
// new epoch when it is made and fills a view at its first element of that array; the storage
// does not move while a body runs (arrays are allocated, freed and swapped only between
// routines), so a view holds as long as its context lives.
namespace views {
constexpr std::size_t max_rank = 7;
// The extent and stride of each index of an array, first index fastest.
struct shape {
    static constexpr std::size_t no_rank = SIZE_MAX;  // a shape that no position fits
    std::size_t rank = no_rank;
    std::array<int64_t, max_rank> extent{};
    std::array<int64_t, max_rank> stride{};

    // Takes these extents and returns the element count; -1, and no rank, for more than max_rank.
    int64_t take(std::span<const int64_t> extents);
    // The position (from 0) of element (i, j, ...); false for an index too many or too few or
    // one outside its extent.
    bool position(std::initializer_list<int32_t> at, int64_t& pos) const {
        if (at.size() != rank) return false;
        pos = 0;
        bool inside = true;
        std::size_t k = 0;
        for (const int32_t i : at) {
            const int64_t i0 = int64_t{i} - 1;
            inside &= static_cast<uint64_t>(i0) < static_cast<uint64_t>(extent[k]);
            pos += i0 * stride[k];
            ++k;
        }
        return inside;
    }
};
struct view {
    uint64_t epoch = 0;  // the context that filled it; 0: none
    void* base = nullptr;
    views::shape shape;
};
enum class kind { coefficient, integer_coefficient, variable, change };
// The size of a set as a loop extent, as the context that looked it up found it: set sizes do
// not change while a body runs either.
struct set_size {
    uint64_t epoch = 0;
    int32_t size = 0;
};
constexpr std::size_t set_sizes = 256;  // sets 1..255 (the model's); a later one is looked up at each use
// Views of coefficients (reals, integers, change arrays) 1..coefficient_count and of
// variables 1..variable_count, and set sizes; element 0 is never filled.
struct table {
    std::array<view, coefficient_count + 1> reals, integers, changes;
    std::array<view, variable_count + 1> variables;
    std::array<set_size, set_sizes> sizes;
};
extern table program_views;
}  // namespace views

// The arrays every body reads and writes, element (i, j, ...) from 1, first index fastest;
// a position outside the array ends the run. An element of an array whose view this context
// filled is reached here: its position checked index by index against the view's extents;
// any other access (the first of an array, one outside it) goes through `reach`.
class data {
public:
    data();
    int32_t size(int32_t setno) const {
        if (setno >= 1 && static_cast<std::size_t>(setno) < views::set_sizes) {
            const views::set_size& w = views::program_views.sizes[static_cast<std::size_t>(setno)];
            if (w.epoch == epoch_) return w.size;
        }
        return look_up(setno);
    }
    float& c(int32_t csno, std::initializer_list<int32_t> at = {}) {
        return element<float, views::kind::coefficient>(views::program_views.reals, csno, at);
    }
    int32_t& ci(int32_t csno, std::initializer_list<int32_t> at = {}) {
        return element<int32_t, views::kind::integer_coefficient>(views::program_views.integers, csno, at);
    }
    float& v(int32_t vcno, std::initializer_list<int32_t> at = {}) {
        return element<float, views::kind::variable>(views::program_views.variables, vcno, at);
    }
    float& u(int32_t csno, std::initializer_list<int32_t> at = {}) {
        return element<float, views::kind::change>(views::program_views.changes, csno, at);
    }
    int32_t map(int32_t ssno, int32_t k) const;
    int32_t first(int32_t ssno) const { return map(ssno, 1); }
    // Integer sums, counts and differences: directly within -1e9..1e9, else through kvintop.
    int32_t add(int32_t sum, int32_t addend) const;
    int32_t subtract(int32_t first, int32_t k) const;

private:
    uint64_t epoch_;

    template <class T, views::kind K, std::size_t N>
    T& element(std::array<views::view, N>& table, int32_t no, std::initializer_list<int32_t> at) {
        if (no >= 1 && static_cast<std::size_t>(no) < N) {
            const views::view& w = table[static_cast<std::size_t>(no)];
            int64_t pos = 0;
            if (w.epoch == epoch_ && w.shape.position(at, pos)) return static_cast<T*>(w.base)[pos];
        }
        return reach<T>(K, no, at);
    }
    // Fills the array's view for this context where it can and returns the element, or ends
    // the run for a position outside the array.
    template <class T>
    T& reach(views::kind k, int32_t no, std::initializer_list<int32_t> at);
    int32_t look_up(int32_t setno) const;  // fills the set's size for this context
};

class statement_context : public data {
public:
    explicit statement_context(statement_frame::formula& f) : f_(f) {}
    using at = statement_frame::active_index;
    double divide(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where);
    // The same, but a refused division is recorded and its quotient is 1: the expression goes on.
    double divide_or_one(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where);
    double log(double x, int32_t logno, std::initializer_list<at> where);
    void assertion_fails(std::initializer_list<std::pair<int32_t, int32_t>> element) { f_.assertion_fails(element); }
    void flag(int32_t k, bool member) { f_.set_flag(k, member); }

private:
    statement_frame::formula& f_;
};

class submatrix_context : public data {
public:
    submatrix_context(simulation_frame::compiled_submatrix& m, const submatrix_routine& r);
    // The column of component (i, j, ...) of the routine's variable, from 1, over the set sizes
    // of the routine's run; one outside them ends the run.
    int32_t component(std::initializer_list<int32_t> at) const {
        int64_t pos = 0;
        if (!variable_.position(at, pos)) outside_the_variable();
        return static_cast<int32_t>(pos + 1);
    }
    void term(int32_t col, float value) { m_.add(col, value); }
    void constant(int32_t col, float value) { m_.add(col, value, simulation_frame::entry::constant); }
    void append(int32_t col, float value) { m_.append(col, value); }
    void merge(int32_t col, float value) { m_.merge(col, value); }
    void end_row() { m_.end_row(); }
    using at = simulation_frame::active_index;
    double divide(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where);
    // A zero divisor's quotient is 1 here in any case.
    double divide_or_one(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where) {
        return divide(x, y, rule, divno, where);
    }
    double log(double x, int32_t logno, std::initializer_list<at> where);

private:
    simulation_frame::compiled_submatrix& m_;
    // The routine's variable over the set sizes of its run; no rank for a variable that the
    // storage does not have or of too many indices: no component of it is a column.
    views::shape variable_;
    [[noreturn]] static void outside_the_variable();
};

class plain_context : public data {  // backsolves and updates: no guarded operation of their own
public:
    using at = statement_frame::active_index;
    double divide(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where);
    double divide_or_one(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where) {
        return divide(x, y, rule, divno, where);
    }
    double log(double x, int32_t logno, std::initializer_list<at> where);
};

// What a body's element positions rely on, checked before it runs: subset `ssno`'s map, read at
// the elements of set `over` (0: at all its elements, -1: at its first), gives positions in a
// dimension over set `setno` or of the fixed extent `fixed`; with `ssno` 0, a loop over set
// `over` walks a dimension of the fixed extent `fixed`. A set too long for its use, or a position
// outside the dimension, ends the run with an error naming the sets.
struct position_use {
    int32_t ssno = 0;
    int32_t over = 0;
    int32_t setno = 0;
    int32_t fixed = 0;
};
void check_positions(std::span<const position_use> uses);

// The routines: the frame alone, or the frame around a body.
void run(const statement_routine& r, generated_program::sequencer_args& a);
void run(const submatrix_routine& r, generated_program::sequencer_args& a);
void run(const backsolve_routine& r, generated_program::sequencer_args& a);
void run(const update_routine& r, generated_program::sequencer_args& a);

statement_frame::routine_statement statement_of(const statement_routine& r);
simulation_frame::submatrix_statement submatrix_of(const submatrix_routine& r);

template <class Body>
void run(const statement_routine& r, generated_program::sequencer_args& a, Body&& body) {
    const statement_frame::routine_statement st = statement_of(r);
    statement_frame::run_routine(st, a.axtun, a.errmes, [&](statement_frame::formula& f) {
        statement_context x(f);
        body(x);
    });
}

template <class Body>
void run(const submatrix_routine& r, generated_program::sequencer_args& a, Body&& body) {
    simulation_frame::compiled_submatrix m(a, submatrix_of(r));
    if (!m.computes()) return;
    submatrix_context x(m, r);
    body(x);
    m.finish();
}

template <class Body>
void run(const backsolve_routine& r, generated_program::sequencer_args& a, Body&& body) {
    backsolve_frame::run_backsolve(a, r, [&] {
        plain_context x;
        body(x);
    });
}

template <class Body>
void run(const update_routine& r, generated_program::sequencer_args& a, Body&& body) {
    simulation_frame::run_update(program_storage().coefficients, r, a, [&] {
        plain_context x;
        body(x);
    });
}

// The sequencers' steps around a routine.
void step(const statement_routine& r, generated_program::sequencer_args& a, void (*routine)(generated_program::sequencer_args&));
void step(const backsolve_routine& r, generated_program::sequencer_args& a, void (*routine)(generated_program::sequencer_args&));
void step(const update_routine& r, generated_program::sequencer_args& a, void (*routine)(generated_program::sequencer_args&));

template <class Requests>
void equation(generated_program::sequencer_args& a, std::string_view name, Requests&& requests) {
    simulation_frame::equation_step(a, name, requests);
}

void post_simulation_allocation(int32_t csno, generated_program::sequencer_args& a);
void range_check(int32_t csno, generated_program::sequencer_args& a);  // clears a.contsi to stop
float scalar(int32_t csno);  // the current value of a scalar coefficient

}  // namespace gen
}  // namespace ormasim
