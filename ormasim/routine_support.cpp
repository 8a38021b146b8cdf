/*
 * Connects the program's routines to the driver's frames and to the arrays in the one storage. A
 * run overload places a body inside its frame with a context, and the body reaches array elements,
 * set sizes, divisions and logarithms through that context. Each context takes a new epoch; its
 * first access to an array goes through reach, which stamps a shared view with that epoch, and
 * later accesses use the view while the stamp matches. The step overloads wrap whole routines for
 * the sequencers, and check_positions tests subset mappings before bodies rely on them.
 */
#include "ormasim/routine_support.h"

#include <array>
#include <cmath>
#include <span>
#include <type_traits>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "driver/coefficient_storage.h"
#include "model/coefficient_memory.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace ormasim {

// Built at the first call, so no other file's static initialisation has to come before it.
storage& program_storage() {
    static storage s;
    return s;
}

namespace gen {

namespace {

// The element positions and the storage follow the description files beside the program:
// an element outside its array means they are not the files the program was made with (or
// are damaged), which the user mends. `what` names the array, or says what the caller knows.
[[noreturn]] void outside(std::string_view caller, std::string_view what) {
    kv_output::kv_to_out('t', 0, " %% The program uses an element of ", std::string(what),
                         " outside the storage the description files beside it give: they are not the files the "
                         "program was made with, or are damaged.");
    std::string errmes = fixed::make("E-Element outside its array", 70);
    termination::error_stop(caller, errmes, termination::reached_by_input);
}

// The element (i, j, ...) of an array of these extents, column-major; name() names the array
// when it is not there.
template <class T, class Name>
T& element_of(std::span<T> a, std::span<const int64_t> extents, std::initializer_list<int32_t> at,
              std::string_view caller, const Name& name) {
    // The position is compared with the elements really held, not only with the extents: an array
    // with no elements fails even at position 0.
    const int64_t pos = coefficient_storage::element_position(extents, at);
    if (pos < 0 || static_cast<std::size_t>(pos) >= a.size()) outside(caller, name());
    return a[static_cast<std::size_t>(pos)];
}

std::string quoted(std::string_view kind, std::string_view name) {
    return std::string(kind) + " '" + std::string(name) + "'";
}

// A zero divisor that the rule refuses.
bool refuses(double x, double y, allow rule) {
    // Both +0 and -0 count as zero divisors, while a NaN divisor is never refused. With
    // allow::nonzero_by_zero, 5/0 passes and 0/0 is refused; with allow::zero_by_zero it is the
    // other way round.
    if (y != 0.0) return false;
    const bool zero_by_zero = x == 0.0;
    switch (rule) {
        case allow::both: return false;
        case allow::zero_by_zero: return !zero_by_zero;
        case allow::nonzero_by_zero: return zero_by_zero;
        case allow::none: return true;
    }
    // Reached only for a value outside the enumeration, which is treated as the strictest rule.
    return true;
}

// The first flag allows 0/0, the second a nonzero value over 0. They must agree with refuses(),
// because divide() throws by that test while the frame records by these flags.
statement_frame::zero_divide_rules rules_of(allow rule) {
    return {rule == allow::both || rule == allow::zero_by_zero, rule == allow::both || rule == allow::nonzero_by_zero};
}

}  // namespace

// Called by size() when the stored size carries another context's epoch. It is const for the
// context but writes the shared table, so the next size() of the same set is answered from there.
int32_t data::look_up(int32_t setno) const {
    const int32_t n = statement_frame::extent(setno);
    if (setno >= 1 && static_cast<std::size_t>(setno) < views::set_sizes) {
        views::program_views.sizes[static_cast<std::size_t>(setno)] = {epoch_, n};
    }
    return n;
}

namespace views {

// One table serves all contexts. When a newer context restamps a view, an older one that is still
// alive finds a foreign epoch and simply fills the view again.
table program_views;

// Extents {3, 4, 2} give strides 1, 3, 12 and the count 24; element (2, 3, 1) is then at 1*1 + 2*3
// + 0*12 = 7. No extents at all give rank 0 and the count 1, which is a scalar.
int64_t shape::take(std::span<const int64_t> extents) {
    // Cleared first so that the early return leaves a shape that position() rejects, not the rank
    // of an earlier array.
    rank = no_rank;
    if (extents.size() > max_rank) return -1;
    int64_t count = 1;
    for (std::size_t k = 0; k < extents.size(); ++k) {
        extent[k] = extents[k];
        stride[k] = count;
        count *= extents[k];
    }
    rank = extents.size();
    return count;
}

}  // namespace views

namespace {

// Only ever increased, and before use, so the first context gets 1 and the stamp 0 never matches a
// context.
uint64_t last_epoch = 0;

// The elements of one array as the storage holds them now, its extents, the caller named when a
// position lies outside it, and its view.
template <class T>
struct array_of {
    // Spans into the storage, not copies: they hold only as long as the storage does not move its
    // arrays.
    std::span<T> elements;
    std::span<const int64_t> extents;
    std::string_view caller;
    views::view* view = nullptr;
};

// A number without a slot gives null. The element can still be reached, but every access then
// takes the slow path.
template <std::size_t N>
views::view* view_in(std::array<views::view, N>& table, int32_t no) {
    return no >= 1 && static_cast<std::size_t>(no) < N ? &table[static_cast<std::size_t>(no)] : nullptr;
}

// Change arrays have no extents of their own here and use those of their coefficient. Integer
// coefficients do not come this way: reach sends them to integer_array.
array_of<float> real_array(views::kind k, int32_t no) {
    auto& s = program_storage();
    auto& t = views::program_views;
    auto& c = s.coefficients;
    switch (k) {
        case views::kind::variable:
            return {s.variables.values(no), s.variables.extents(no), "ORMAVARS", view_in(t.variables, no)};
        case views::kind::change: return {c.updates(no), c.extents(no), "ORMAUPDT", view_in(t.changes, no)};
        default: return {c.reals(no), c.extents(no), "ORMACOEF", view_in(t.reals, no)};
    }
}

array_of<int32_t> integer_array(int32_t no) {
    auto& s = program_storage().coefficients;
    return {s.integers(no), s.extents(no), "ORMACOEF", view_in(views::program_views.integers, no)};
}

// The view of an array for the context of this epoch; left unfilled for an array without
// elements, of too many indices, or whose extents do not give its element count.
template <class T>
void fill(const array_of<T>& a, uint64_t epoch) {
    views::view* w = a.view;
    if (!w) return;
    // The stamp is removed before the shape is touched and set again as the last step, so a fill
    // that gives up halfway leaves a view that no context uses.
    w->epoch = 0;
    // The count must match exactly, since position() checks only against the extents: larger
    // extents would let it pass a position beyond the last element. The -1 that take() returns for
    // too many indices can never equal a size.
    if (a.elements.empty() || w->shape.take(a.extents) != static_cast<int64_t>(a.elements.size())) return;
    w->base = a.elements.data();
    w->epoch = epoch;
}

}  // namespace

data::data() : epoch_(++last_epoch) {}

// The slow path behind element(), used for a first access and also when a position does not fit a
// valid view. In the second case element_of repeats the check and ends the run with the array's
// name.
template <class T>
T& data::reach(views::kind k, int32_t no, std::initializer_list<int32_t> at) {
    array_of<T> a;
    if constexpr (std::is_same_v<T, int32_t>) {
        a = integer_array(no);
    } else {
        a = real_array(k, no);
    }
    fill(a, epoch_);
    // The name is looked up inside the lambda, so its strings are built only when the access
    // fails.
    return element_of(a.elements, a.extents, at, a.caller, [&] {
        const auto& s = program_storage();
        if (k == views::kind::variable) return quoted("variable", s.variables.entry(no).name);
        return quoted(k == views::kind::change ? "the change of coefficient" : "coefficient", s.coefficients.entry(no).name);
    });
}

// The header calls reach from inline code but its body is here, so both element types must be
// instantiated in this file; another type would fail to link.
template float& data::reach<float>(views::kind, int32_t, std::initializer_list<int32_t>);
template int32_t& data::reach<int32_t>(views::kind, int32_t, std::initializer_list<int32_t>);

// No range test is made here. A result used as an index is still checked by element() like any
// other position.
int32_t data::map(int32_t ssno, int32_t k) const { return static_cast<int32_t>(statement_frame::mapped(ssno, k)); }

int32_t data::add(int32_t sum, int32_t addend) const { return statement_frame::integer_add(sum, addend); }

int32_t data::subtract(int32_t first, int32_t k) const { return statement_frame::integer_subtract(first, k); }

// With allow::zero_by_zero, 0/0 returns the frame's quotient, while 5/0 is handed to the frame and
// then leaves by the exception.
double statement_context::divide(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where) {
    // The frame records the first refused divisor; the element then takes its fallback.
    const bool refused_here = refuses(x, y, rule);
    double q = 0.0;
    if (rule == allow::none) {
        // Under allow::none each zero divisor is refused, so the substitute 1.0 given here never
        // reaches the caller of divide().
        q = f_.strict_quotient(x, y, 1.0, divno, where);
    } else {
        q = f_.quotient(x, y, rules_of(rule), divno, where);
    }
    // Thrown only after the call into the frame: an earlier throw would skip the recording and the
    // refusal would go unreported.
    if (refused_here) throw refused{};
    return q;
}

double statement_context::divide_or_one(double x, double y, allow rule, int32_t divno, std::initializer_list<at> where) {
    // The frame records the first refused divisor and gives 1.0 for it.
    if (rule == allow::none) return f_.strict_quotient(x, y, 1.0, divno, where);
    return f_.quotient(x, y, rules_of(rule), divno, where);
}

// The statement and the simulation frames of these routines record no refused logarithm (or,
// for backsolves and updates, division): rather than leave a fallback value unreported, such
// a refusal ends the run.
namespace {
[[noreturn]] void unreported(std::string_view caller, std::string_view what) {
    std::string errmes = fixed::make(what, 70);
    termination::error_stop(caller, errmes, termination::internal_error);
}

double checked_log(double x) {
    // std::isgreater compares without raising the invalid-operation flag for a NaN, which a plain
    // > would do and which would then show in signalling_exceptions_note(). A NaN passes on to
    // std::log and stays a NaN; zero and negative values end the run.
    if (!std::isgreater(x, 0.0) && !std::isnan(x)) unreported("ORMALOG", "E-Logarithm of a value not above zero");
    return std::log(x);
}
}  // namespace

double statement_context::log(double x, int32_t, std::initializer_list<at>) { return checked_log(x); }

// An early return is not an error in itself: variable_ stays without rank, and the run ends only
// if the body asks for a component.
submatrix_context::submatrix_context(simulation_frame::compiled_submatrix& m, const submatrix_routine& r)
    : m_(m) {
    const auto& s = program_storage().variables;
    if (r.vcno < 1 || r.vcno > s.count()) return;
    const auto& indices = s.entry(r.vcno).indices;
    // Must come before the loop, which would otherwise write past the end of the extents array.
    if (indices.size() > views::max_rank) return;
    std::array<int64_t, views::max_rank> extents{};
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const auto& ix = indices[k];
        extents[k] = ix.fixed > 0 ? ix.fixed : statement_frame::extent(ix.setno);
    }
    // For a variable over sets of 10 and 4 elements, component (3, 2) is column 2*1 + 1*10 + 1 =
    // 13.
    variable_.take({extents.data(), indices.size()});
}

void submatrix_context::outside_the_variable() { outside("ORMAVARS", "a variable of a submatrix"); }

// A zero divisor gives the quotient 1 and the entry is formed with it; the frame records the
// first and ends the run after the loops.
double submatrix_context::divide(double x, double y, allow, int32_t divno, std::initializer_list<at> where) {
    double q = 0.0;
    static_cast<void>(m_.divide(x, y, divno, where, q));
    return q;
}

double submatrix_context::log(double x, int32_t logno, std::initializer_list<at> where) {
    return m_.logarithm(x, logno, where);
}

// The rule is not consulted: a zero divisor ends the run even under allow::both.
double plain_context::divide(double x, double y, allow, int32_t, std::initializer_list<at>) {
    if (y == 0.0) unreported("ORMADIV", "E-Division by zero");
    return x / y;
}

double plain_context::log(double x, int32_t, std::initializer_list<at>) { return checked_log(x); }

statement_frame::routine_statement statement_of(const statement_routine& r) {
    using statement_frame::routine_kind;
    statement_frame::routine_statement st;
    switch (r.kind) {
        case statement_kind::assertion: st.kind = routine_kind::assertion; break;
        case statement_kind::set_formula: st.kind = routine_kind::set_formula; break;
        case statement_kind::formula: st.kind = routine_kind::formula; break;
        // A condensation runs as a formula and is told apart only by the flag.
        case statement_kind::condensation:
            st.kind = routine_kind::formula;
            st.condensation = true;
            break;
    }
    // An assertion has no coefficient or set to name, so its label travels in the name field and
    // may be empty.
    st.name = r.kind == statement_kind::assertion ? r.label : r.name;
    st.igno = r.igno;
    st.number = r.number;
    st.mir_line = r.mir_line;
    st.subset = r.subset;
    st.big_set = r.big_set;
    return st;
}

simulation_frame::submatrix_statement submatrix_of(const submatrix_routine& r) {
    // Filled by position, and the numbers share one type: two of them swapped would still compile,
    // so keep the order of the target's fields.
    return {r.variable, r.equation, r.igno, r.eqno, r.vcno, r.ceqno, r.cvcno, r.merging};
}

void run(const statement_routine& r, generated_program::sequencer_args& a) {
    // The third argument selects the header's template, so this does not call itself. The frame
    // does its work around a body that does nothing.
    run(r, a, [](statement_context&) {});
}

void run(const submatrix_routine& r, generated_program::sequencer_args& a) {
    run(r, a, [](submatrix_context&) {});
}

void run(const backsolve_routine& r, generated_program::sequencer_args& a) {
    run(r, a, [](plain_context&) {});
}

void run(const update_routine& r, generated_program::sequencer_args& a) {
    run(r, a, [](plain_context&) {});
}

void step(const statement_routine& r, generated_program::sequencer_args& a,
          void (*routine)(generated_program::sequencer_args&)) {
    // The description is rebuilt to get the kind and name that the frame uses, so a condensation
    // is stepped as a formula. start_only is not part of it and is passed separately.
    const statement_frame::routine_statement st = statement_of(r);
    const statement_frame::step_statement s{st.kind, st.name, r.igno, r.mir_line, r.start_only};
    statement_frame::statement_step(s, a, [&] { routine(a); });
}

void step(const backsolve_routine& r, generated_program::sequencer_args& a,
          void (*routine)(generated_program::sequencer_args&)) {
    backsolve_frame::backsolve_step(a, r, [&] { routine(a); });
}

void step(const update_routine& r, generated_program::sequencer_args& a,
          void (*routine)(generated_program::sequencer_args&)) {
    // The order matters: the echo comes before the routine changes anything, and after_update
    // receives the a.errmes that the routine leaves.
    simulation_frame::echo_update(program_storage().coefficients, r.csno);
    routine(a);
    simulation_frame::after_update(r.igno, a.errmes);
}

namespace {

// A number outside the model's sets is given as digits, so an error text can be built even for a
// bad set number, without reading the names out of range.
std::string set_name(int32_t setno) {
    const auto& m = mrmgcom1::vars();
    if (setno < 1 || setno > m.numst) return std::to_string(setno);
    return std::string(fixed::trim(m.stnam(setno)));
}

// The full detail is printed first, because error_stop does not return and takes only the shorter
// text.
[[noreturn]] void position_error(const std::string& detail, const std::string& what) {
    kv_output::kv_to_out_1('t', 0, m_str::str(detail));
    std::string errmes = fixed::make(what, 70);
    termination::error_stop("ORMAPOS", errmes, termination::ordinary_error);
}

}  // namespace

// Stops at the first use that fails, so later entries are not reported. Each test protects the
// ones after it: the mapping number, then the count of elements read, then the presence of a map,
// then its positions.
void check_positions(std::span<const position_use> uses) {
    const auto& m = mrmgcom1::vars();
    for (const position_use& u : uses) {
        if (u.ssno == 0) {
            const int32_t n = statement_frame::extent(u.over);
            // A set shorter than the dimension is fine: with a fixed extent of 3, a set of 2
            // passes and a set of 4 ends the run.
            if (n > u.fixed) {
                position_error(" Set " + set_name(u.over) + " has " + std::to_string(n) +
                                   " elements; the arrays over it hold " + std::to_string(u.fixed) + ".",
                               "E-Set " + set_name(u.over) + " has more elements than its arrays hold");
            }
            continue;
        }
        // Tested before the mapping number is used to look up the subset and its big set.
        if (u.ssno < 1 || u.ssno > m.numss) {
            position_error(" Subset mapping " + std::to_string(u.ssno) + " is not there.",
                           "E-Subset mapping " + std::to_string(u.ssno) + " is not there");
        }
        const int32_t small = m.ssltsn(u.ssno), big = m.ssbgsn(u.ssno);
        const int32_t have = statement_frame::extent(small);
        // The number of map entries the body reads: the whole subset unless `over` says otherwise.
        // Entries beyond it are not checked.
        int32_t used = have;
        if (u.over > 0) {
            used = statement_frame::extent(u.over);
            if (used > have) {
                position_error(" Set " + set_name(u.over) + " has " + std::to_string(used) + " elements; subset " +
                                   set_name(small) + " of " + set_name(big) + " has " + std::to_string(have) + ".",
                               "E-Set " + set_name(u.over) + " has more elements than subset " + set_name(small));
            }
        } else if (u.over < 0) {
            // Only the first entry is read, as by data::first(). An empty subset is therefore an
            // error here, while with `over` 0 it passes because nothing is read.
            used = 1;
            if (have < 1) {
                position_error(" Subset " + set_name(small) + " of " + set_name(big) + " has no first element.",
                               "E-Subset " + set_name(small) + " is empty: no first element");
            }
        }
        // A missing map matters only if something is read from it, so an empty loop is let
        // through. The test must precede the loop below, which reads the map.
        if (used > 0 && m.ssmpst(u.ssno) <= 0) {
            position_error(" Subset " + set_name(small) + " of " + set_name(big) + " has no mapping yet.",
                           "E-Subset " + set_name(small) + " of " + set_name(big) + " has no mapping yet");
        }
        const int32_t extent = u.fixed > 0 ? u.fixed : statement_frame::extent(u.setno);
        // Each entry is tested, since nothing here assumes that the map is in order. If entries 1,
        // 2, 3 map to 1, 6, 4 in a dimension of 5, the run ends at the second.
        for (int32_t k = 1; k <= used; ++k) {
            const int64_t pos = statement_frame::mapped(u.ssno, k);
            if (pos < 1 || pos > extent) {
                const std::string where = u.fixed > 0 ? "a dimension of " + std::to_string(u.fixed)
                                                      : set_name(u.setno) + " of " + std::to_string(extent);
                position_error(" Element " + std::to_string(k) + " of subset " + set_name(small) + " of " +
                                   set_name(big) + " is at " + std::to_string(pos) + ", outside " + where + ".",
                               "E-Subset " + set_name(small) + " of " + set_name(big) + " maps outside " +
                                   (u.fixed > 0 ? std::string("its array") : set_name(u.setno)));
            }
        }
    }
}

void post_simulation_allocation(int32_t csno, generated_program::sequencer_args& a) {
    statement_frame::post_simulation_allocation_step(csno, a);
}

void range_check(int32_t csno, generated_program::sequencer_args& a) {
    static_cast<void>(simulation_frame::range_check_step(csno, a));
}

// Reads the storage directly, without a context or view, so sequencers can call it between
// routines. The empty position list stands for the one element of an array without indices.
float scalar(int32_t csno) {
    auto& s = program_storage().coefficients;
    const auto name = [&] { return quoted("coefficient", s.entry(csno).name); };
    if (s.entry(csno).type == coefficient_storage::element::integer) {
        // A float holds whole numbers exactly only up to 16777216; a larger integer may be
        // rounded, as 16777217 is to 16777216.
        return static_cast<float>(element_of(s.integers(csno), s.extents(csno), {}, "ORMACOEF", name));
    }
    return element_of(s.reals(csno), s.extents(csno), {}, "ORMACOEF", name);
}

}  // namespace gen
}  // namespace ormasim
