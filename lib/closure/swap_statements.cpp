// Checking and applying swap statements.
#include "closure/swap_statements.h"

#include <cstdlib>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "manual/kvmanref.h"

namespace {

using m_str::str_from_int;

// Any state but 'x' reads as endogenous, so a component must have passed specified before its
// state is worded here.
std::string_view word_of(char state) { return state == 'x' ? "exogenous" : "endogenous"; }

// The tests that encksw makes before it changes anything. The class reads subset but does not
// write to it. A test that fails ends the run through fail_with, so a test that returns has
// passed.
class swap_check {
public:
    swap_check(const closure_tables::variable_table& table, const std::string& subset, int32_t sksset, int32_t cmdnum,
               int32_t cmdpos, std::string& errmes)
        : table_(table), subset_(subset), sksset_(sksset), cmdnum_(cmdnum), cmdpos_(cmdpos), errmes_(errmes) {}

    // The variable of a side, or the refusal.
    int32_t variable(std::string_view vname) {
        const int32_t v = closure_tables::find_variable(table_, vname, errmes_);
        if (v == 0) {
            fail_with(
                [&] { kv_output::kv_to_out('t', 0, "\\\\n There is no variable called '", fixed::trim(vname), "'."); });
        }
        return v;
    }

    // The side's components in order.
    std::vector<int32_t> components(const swap_side& side, int32_t v) const {
        std::vector<int32_t> c;
        // An ncmp of -1 stands for the whole variable, and comps is then not read. Otherwise the
        // first ncmp entries are taken, so comps must hold at least that many.
        if (side.ncmp == -1) {
            for (int32_t k = 1; k <= table_.size(v); ++k) c.push_back(k);
        } else {
            c.assign(side.comps.begin(), side.comps.begin() + side.ncmp);
        }
        return c;
    }

    char state(int32_t v, int32_t k) const {
        // Turns component k, counted from 1, into a string index from 0. With sksset_ 0, 12
        // columns before the variable and k = 3, the index is 14.
        return subset_.at(static_cast<std::size_t>(sksset_ + table_.before(v) + k - 1));
    }

    std::string text(int32_t v, int32_t k) { return closure_tables::component_text(table_, v, k, errmes_); }
    std::string table_name(int32_t v) const { return std::string(fixed::trim(table_.name(v))); }

    void in_range(const std::vector<int32_t>& comps, int32_t v, std::string_view side_name, std::string_view left,
                  std::string_view right) {
        // Must run before state is asked about a listed component. In a variable of 5 components,
        // number 6 would give the state of the next variable's first component.
        for (const int32_t c : comps) {
            if (c >= 1 && c <= table_.size(v)) continue;
            fail_with([&] {
                failed_because(left, right);
                kv_output::kv_to_out('t', 0, " Component ", str_from_int(c),
                                     " is not in range of valid components for ", fixed::trim(side_name), ".");
            });
        }
    }

    void specified(int32_t v, int32_t c, std::string_view side) {
        const char s = state(v, c);
        // Any other character means that no earlier statement has given the component a type.
        if (s == 'x' || s == 'n') return;
        fail_with([&] {
            // The element names can be shown only if the table knows them; otherwise the message
            // gives the component number and the variable.
            if (table_.knowseteltinfo) {
                kv_output::kv_to_out('t', 0, "\\\\n ", text(v, c), " [this is component number ", str_from_int(c),
                                     "] on the ", side, " of the swap\\\\n ",
                                     " statement has not been specified as exogenous or endogenous.");
            } else {
                kv_output::kv_to_out('t', 0, "\\\\n Component number ", str_from_int(c), " of ", table_name(v),
                                     " on the ", side, " of the swap\\\\n ",
                                     " statement has not been specified as exogenous or endogenous.");
            }
            kv_output::kv_to_out_1('t', 0, "  [Remember that the order of exog/endog/swap statements is important.]");
            kvmanref::manreftt("kvd3.5.2.4", "[See section 5.2.4 of REZ-3]", errmes_);
        });
    }

    // Comparing each component with the first one is enough to show that the whole left side has
    // one type.
    void same_as_first(int32_t v, int32_t c1, int32_t c) {
        const char first = state(v, c1);
        const char s = state(v, c);
        if (s == first) return;
        fail_with([&] {
            if (table_.knowseteltinfo) {
                kv_output::kv_to_out('t', 0, "\\\\n ", text(v, c1), " [this is component number ", str_from_int(c1),
                                     "] and\\\\n  ", text(v, c), " [this is component number ", str_from_int(c),
                                     "] on the ", "LHS",
                                     " side of the swap\\\\n  statement are of different exogenous/endogenous types.");
            } else {
                kv_output::kv_to_out('t', 0, "\\\\n Component numbers ", str_from_int(c1), " and ", str_from_int(c),
                                     " of ", table_name(v), "\\\\n  on the ", "LHS",
                                     " side of the swap statement are\\\\n  of different exogenous/endogenous types.");
            }
            kv_output::kv_to_out('t', 0, "   [First is ", word_of(first), " while the second is ", word_of(s), ".]");
        });
    }

    void opposite(int32_t v, int32_t c, char left_type) {
        // specified has already shown that the state is 'x' or 'n', so one that differs from
        // left_type is the opposite type.
        if (state(v, c) != left_type) return;
        fail_with([&] {
            if (table_.knowseteltinfo) {
                kv_output::kv_to_out(
                    't', 0, "\\\\n ", text(v, c), " [this is component number ", str_from_int(c),
                    "] on the RHS side of the\\\\n  swap statement is of the SAME exogenous/endogenous "
                    "type as all\\\\n  components on the LHS of the swap statement, namely ",
                    word_of(left_type), ".");
            } else {
                kv_output::kv_to_out('t', 0, "\\\\n Component number ", str_from_int(c), " of ", table_name(v),
                                     " on the RHS side of the\\\\n ",
                                     " swap statement is of the SAME exogenous/endogenous type as all\\\\n ",
                                     " components on the LHS of the swap statement, namely ", word_of(left_type), ".");
            }
            kv_output::kv_to_out_1('t', 0, "  [Those on RHS should be of opposite type from those on LHS.]");
        });
    }

    void failed_because(std::string_view left, std::string_view right) {
        kv_output::kv_to_out('t', 0, "\\\\n Swap of components of variables '", fixed::trim(left), "' and '",
                             fixed::trim(right), "' failed because:");
    }

    // Shows the statement, then the lines, and ends the run.
    template <class Lines>
    [[noreturn]] void fail_with(Lines&& lines) {
        // The statement is echoed from the global store, so cmdnum_ must be a statement number in
        // that store. The echo comes first so that the lines explaining the refusal appear below
        // it.
        const auto& store = kvcm::vars().store;
        cmsep("sm", cmdnum_, std::abs(store.st(cmdnum_)) + cmdpos_, store, errmes_);
        lines();
        error_text::stop_with_errmes("ENCKSW", "E-Swap failed", termination::ordinary_error, errmes_);
    }

private:
    const closure_tables::variable_table& table_;
    const std::string& subset_;
    int32_t sksset_;
    int32_t cmdnum_;
    int32_t cmdpos_;
    std::string& errmes_;
};

}  // namespace

// Finds both variables, compares the number of components, tests every component, and only then
// exchanges the types. A refused swap therefore ends the run with subset, exog and endog as they
// were.
void encksw(const swap_side& left, const swap_side& right, const closure_tables::variable_table& table,
            std::span<int32_t> endog, std::span<int32_t> exog, std::string& subset, int32_t sksset, int32_t cmdnum,
            int32_t cmdpos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENCKSW"};
    kv_callinfo::call_frame frame(name);
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    if (!iscmdf) error_text::stop_with_errmes("ENCKSW", "E-Expect Command file", termination::internal_error, errmes);
    swap_check check(table, subset, sksset, cmdnum, cmdpos, errmes);
    const int32_t v1 = check.variable(left.vname);
    const int32_t v2 = check.variable(right.vname);
    const auto count = [&](const swap_side& side, int32_t v) {
        const int32_t n = side.ncmp == -1 ? table.size(v) : side.ncmp;
        // Tested before components copies the list, so a side cannot name more components than its
        // variable has.
        if (n > table.size(v)) {
            check.fail_with([&] {
                check.failed_because(left.vname, right.vname);
                kv_output::kv_to_out('t', 0, " The number of swap components (", str_from_int(n), ") of '",
                                     fixed::trim(side.vname), "' is greater than");
                kv_output::kv_to_out('t', 0, " the total number of components of '", fixed::trim(side.vname), "', (",
                                     str_from_int(table.size(v)), ").");
            });
        }
        return n;
    };
    const int32_t n1 = count(left, v1);
    const int32_t n2 = count(right, v2);
    // Counts are compared after -1 has been replaced by the size, so a whole variable of 5
    // components can be swapped with a list of 5.
    if (n1 != n2) {
        check.fail_with([&] {
            kv_output::kv_to_out('t', 0, "\\\\n Number of components to be swapped between '", fixed::trim(left.vname),
                                 "'\\\\n  and '", fixed::trim(right.vname), "' not compatible.");
            kv_output::kv_to_out('t', 0, " This is because the number of swap components (", str_from_int(n1),
                                 ") of  on the left hand side");
            kv_output::kv_to_out('t', 0, " is not equal to the number (", str_from_int(n2),
                                 ") on the right hand side.");
        });
    }
    const std::vector<int32_t> lhs = check.components(left, v1);
    const std::vector<int32_t> rhs = check.components(right, v2);
    char left_type = 'x';
    // Guards lhs.front() on an empty list. A swap of 0 components changes nothing and still prints
    // the closing message.
    if (n1 > 0) {
        // A whole variable is built as 1 to its size and needs no range test; a list from the
        // statement does.
        if (left.ncmp != -1) check.in_range(lhs, v1, left.vname, left.vname, right.vname);
        for (const int32_t c : lhs) {
            // specified goes first because same_as_first words the states it compares as exogenous
            // or endogenous.
            check.specified(v1, c, "LHS");
            check.same_as_first(v1, lhs.front(), c);
        }
        // Taken before enchvc rewrites subset, since the right side receives this type afterwards.
        left_type = check.state(v1, lhs.front());
        if (right.ncmp != -1) check.in_range(rhs, v2, right.vname, left.vname, right.vname);
        for (const int32_t c : rhs) {
            check.specified(v2, c, "RHS");
            check.opposite(v2, c, left_type);
        }
        // Each side takes the type of the other: if the left components are 'x', they become 'n'
        // and those on the right become 'x'.
        const char right_type = left_type == 'x' ? 'n' : 'x';
        const auto i1 = static_cast<std::size_t>(v1 - 1);
        const auto i2 = static_cast<std::size_t>(v2 - 1);
        // Both calls are given the original ncmp, so enchvc works through a whole variable itself
        // when it is -1. The counts are passed by reference and change with the states.
        enchvc(right_type, left.comps, left.ncmp, table.size(v1), table.before(v1), subset, sksset, exog[i1], endog[i1],
               errmes);
        enchvc(left_type, right.comps, right.ncmp, table.size(v2), table.before(v2), subset, sksset, exog[i2],
               endog[i2], errmes);
    }
    kv_output::kv_to_out('t', 0, " (Swapped ", str_from_int(n1), " component(s) of '", check.table_name(v1), "' and '",
                         check.table_name(v2), "'.)");
}

// Gives the components the new type and moves the variable's two counts along with it. The old
// state is not looked at, so the caller must make sure that each component is of the other type:
// setting an 'x' to 'x' would still add 1 to exog.
void enchvc(char type, std::span<const int32_t> comp, int32_t ncmp, int32_t ncomp, int32_t colbf, std::string& env,
            int32_t skenv, int32_t& exog, int32_t& endog, std::string&) {
    static const kv_callinfo::routine_name name{"ENCHVC"};
    kv_callinfo::call_frame frame(name);
    const int32_t n = ncmp == -1 ? ncomp : ncmp;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t k = ncmp == -1 ? i : comp[static_cast<std::size_t>(i - 1)];
        // The same index as in swap_check::state, which keeps the tests and the change on the same
        // character.
        env.at(static_cast<std::size_t>(skenv + colbf + k - 1)) = type;
        // Three components set to 'n' take exog from 5 to 2 and endog from 1 to 4; the sum stays
        // 6.
        if (type == 'n') {
            --exog;
            ++endog;
        } else {
            ++exog;
            --endog;
        }
    }
}
