// Columns and rows of the bordered block form, block by block.
#include "stepsolve/tear_layout.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "rwd/subset_relation.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace tear_case {

namespace {

// Gives each row and column of the condensed LHS a new number, so that the rows and columns of one
// tear set element stand together and the border columns come last. Variables and equations are
// first reduced to items with a size, a last set and a border mark. A placer then hands out new
// positions in rising order as the columns, and after them the rows, are visited block by block.
// Old numbers are found by running offsets over the items, so the items must stay in model order.
// Final counts are checked against the totals of the run before the layout is returned.
constexpr std::string_view caller = "MGTearCVE";
constexpr int32_t subset_work_size = 60;

m_str::str num(int32_t v) { return m_str::str_from_int(v); }
m_str::str quoted(std::string_view name) { return m_str::str("\"" + std::string(fixed::trim(name)) + "\""); }

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// The case the user chose puts a variable of the model in the border whose last argument the
// tear set does not cover: the model and the choice are the user's.
[[noreturn]] void refuse_border_variable(std::string_view variable, int32_t tearsetno, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " The tear case puts variable ", quoted(variable),
                         " in the border, so its last argument must range over the tear set ",
                         quoted(mrmgcom1::vars().stnam(tearsetno)), " or a subset of it.");
    kv_output::kv_to_out('t', 0, " Name another case in \"tear-case = <TearCase> ;\" or remove debug option 259.");
    error_text::stop_with_errmes(caller, "E-Last set argument not subset of TearSet [cvc]",
                                 termination::reached_by_input, errmes);
}

// A condensed variable or equation as the layout sees it.
struct item {
    int32_t number = 0;     // variable or equation number
    int32_t size = 0;       // components or rows
    int32_t lastset = 0;    // set of the last argument, 0 without arguments
    int32_t tearset = 0;    // lastset when it passed the subset test, else 0
    bool border = false;    // columns to the border (variables only)
};

int32_t last_argument_set(int32_t nind, int32_t stnp, const mrmgcom1::column<int32_t>& stn) {
    // Arguments are stored one after another from stnp, so with stnp 8 and 3 arguments the last
    // one is at 10. The 0 for no arguments must be caught by callers before they use it as a set
    // number.
    return nind > 0 ? stn(stnp + nind - 1) : 0;
}

// The last argument's set is the tear set or declared directly as a subset of it.
bool passes_subset_test(int32_t lastset, int32_t tearsetno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> work(subset_work_size, 0);
    bool answer = false;
    int32_t level = 0;
    mrsmis(lastset, tearsetno, true, m.numss, answer, level, subset_work_size, "DSSDECN local to MGTearCVE", 0, work,
           subset_search::single_statements, errmes);
    return answer;
}

void say_set_mismatch(int32_t lastset, int32_t tearsetno) {
    const auto& m = mrmgcom1::vars();
    kv_output::kv_to_out('t', 0, "LastSetNo=", num(lastset), " ", quoted(m.stnam(lastset)), ", TearSetNo=",
                         num(tearsetno), " ", quoted(m.stnam(tearsetno)));
}

// Sorts the condensed variables into block and border ones. Without a flag, a variable whose last
// set is not covered goes to the border with no message; with a flag it ends the run. A variable
// without arguments goes to the border in both cases.
std::vector<item> condensed_variables(int32_t tearsetno, const std::string& flags, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    std::vector<item> out;
    for (int32_t vc = 1; vc <= m.numvc; ++vc) {
        if (m.vcstat(vc) != "c") continue;
        // The component counts are numbered by condensed variable, not by vc. If variables 2 and 5
        // are the first condensed ones, variable 5 reads count 2, which is out.size() + 1 at that
        // point.
        item v{vc, c.cvcncp(static_cast<int32_t>(out.size()) + 1), 0, 0, false};
        const bool flagged = flags[static_cast<std::size_t>(vc - 1)] == 'y';
        v.lastset = last_argument_set(m.vcnind(vc), m.vcstnp(vc), m.vcstn);
        v.border = flagged || v.lastset == 0;
        if (v.lastset != 0 && passes_subset_test(v.lastset, tearsetno, errmes)) {
            // Keeps the variable's own last set, which may be a proper subset, because positions
            // and component counts must be worked out in that set.
            v.tearset = v.lastset;
        } else if (v.lastset != 0) {
            v.border = true;
            if (flagged) {
                say_set_mismatch(v.lastset, tearsetno);
                kv_output::kv_to_out('t', 0, "Variable is ", quoted(m.vcnam(vc)));
                refuse_border_variable(m.vcnam(vc), tearsetno, errmes);
            }
        }
        out.push_back(v);
    }
    return out;
}

std::vector<item> condensed_equations(int32_t tearsetno, bool& without_tear_set, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    std::vector<item> out;
    for (int32_t eq = 1; eq <= m.numeq; ++eq) {
        if (m.eqstat(eq) != "c") continue;
        item e{eq, m.neq(eq), last_argument_set(m.eqnind(eq), m.eqstnp(eq), m.eqstn), 0, false};
        if (e.lastset == 0) {
            // Only a message: the equation keeps tearset 0, so its rows join the last block, but
            // without_tear_set is not raised for it.
            kv_output::kv_to_out('t', 0, "Prob finding tear set for eq block ", quoted(m.eqnam(eq)));
        } else if (passes_subset_test(e.lastset, tearsetno, errmes)) {
            e.tearset = e.lastset;
        } else {
            say_set_mismatch(e.lastset, tearsetno);
            kv_output::kv_to_out('t', 0, "Tear set not last in Eq block is ", quoted(m.eqnam(eq)));
            // The flag travels in the layout and becomes the caller's warning; the run goes on.
            without_tear_set = true;
        }
        out.push_back(e);
    }
    return out;
}

// Position (1..size) of element `name` in set `setno`, 0 when it is not there.
int32_t element_position(std::string_view name, int32_t setno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    bool found = false;
    int32_t pos = 0;
    gicfd(name, pvinc3::vars().stel.store(), m.stadd(setno), m.ssz(setno), found, pos, errmes);
    // The search returns a place in the store of all elements, so the start of the set is taken
    // off: with stadd 11 and pos 13 the element is number 3 of its set.
    return found ? pos - m.stadd(setno) + 1 : 0;
}

// The components of element k of the last argument: (k-1)*n+1 .. k*n after `offset`.
struct component_range {
    // The default range is empty, as last is below first, and a loop over it does nothing.
    int32_t first = 0, last = -1;
};
component_range element_range(int32_t offset, int32_t size, int32_t setno, int32_t k) {
    // The last argument varies slowest, so each of its elements owns one unbroken run of n
    // components. With offset 20, size 12, a set of 3 elements and k = 2, n is 4 and the range is
    // 25 to 28. Callers come here only after finding the element in the set, so the divisor is not
    // 0.
    const int32_t n = size / mrmgcom1::vars().ssz(setno);
    return {offset + (k - 1) * n + 1, offset + k * n};
}

// Hands out new positions one at a time and records each in a permutation and its inverse
// together, so the two agree. The counters for columns and rows are separate and run on from block
// to block, which lets the callers take block sizes from them.
class placer {
public:
    placer(layout& l, int32_t totrow) : l_(l), totrow_(totrow) {}

    // LHS column col takes the next new position; in the blocks both slots must be free.
    void place_column(int32_t col, bool checked, std::string& errmes) {
        ++newcolpos_;
        // The upper bounds must hold before at() is used, since it does no check of its own. The
        // lower bound for col is kept by place_components, which skips values of 0 or less.
        const bool in_range = col <= totrow_ && newcolpos_ <= totrow_;
        if (!in_range || (checked && (at(l_.cvcperm, col) != 0 || at(l_.cvcinverseperm, newcolpos_) != 0))) {
            kv_output::kv_to_out('t', 0, "lhsmap(ThisColNo)=", num(col), ", NewColPos=", num(newcolpos_));
            // Prints 0 for a column out of range instead of reading outside the vector.
            kv_output::kv_to_out('t', 0, "CVCPerm(lhsmap(ThisColNo))=", num(in_range ? at(l_.cvcperm, col) : 0));
            stop("CVCPerm is not a permutation", errmes);
        }
        at(l_.cvcperm, col) = newcolpos_;
        at(l_.cvcinverseperm, newcolpos_) = col;
    }

    void place_row(int32_t r, int32_t numrowskip, std::string& errmes) {
        ++newrowpos_;
        // Every row is tested for a free slot, as each equation row may be placed in one block
        // only. A second visit finds ceqperm already filled and ends the run.
        const bool in_range = r <= totrow_ && newrowpos_ <= totrow_;
        if (!in_range || at(l_.ceqperm, r) != 0 || at(l_.ceqinverseperm, newrowpos_) != 0) {
            kv_output::kv_to_out('t', 0, "ThisRowNo=", num(r), ", NewRowPos=", num(newrowpos_));
            // numrowskip serves only this message: taken from r, it leaves the row's number within
            // its own equation.
            kv_output::kv_to_out('t', 0, "EqNo=", num(r - numrowskip), ", NumRowSkip=", num(numrowskip));
            kv_output::kv_to_out('t', 0, "CEQPerm(ThisRowNo)=", num(in_range ? at(l_.ceqperm, r) : 0));
            stop("E-CEQPerm is not a permutation", errmes);
        }
        at(l_.ceqperm, r) = newrowpos_;
        at(l_.ceqinverseperm, newrowpos_) = r;
    }

    int32_t newcolpos() const { return newcolpos_; }
    int32_t newrowpos() const { return newrowpos_; }

private:
    static int32_t& at(std::vector<int32_t>& v, int32_t i) { return v[static_cast<std::size_t>(i - 1)]; }
    layout& l_;
    int32_t totrow_;
    int32_t newcolpos_ = 0, newrowpos_ = 0;
};

// Places each component's LHS column (exogenous components, column 0, take none).
int32_t place_components(placer& p, component_range r, bool checked, std::string& errmes) {
    const auto& lhsmap = pvinc5::sol().lhsmap;
    int32_t placed = 0;
    for (int32_t cmp = r.first; cmp <= r.last; ++cmp) {
        // lhsmap is indexed by component over all condensed variables in turn, which is why the
        // ranges carry an offset.
        const int32_t col = lhsmap(cmp);
        if (col <= 0) continue;
        p.place_column(col, checked, errmes);
        ++placed;
    }
    // Counts the columns really placed, which is less than the length of the range when some
    // components are exogenous.
    return placed;
}

// Walks all variables once for each block and once more for the border. The border pass has to
// come last, since that is what gives its columns the highest numbers.
void place_columns(layout& l, placer& p, const std::vector<item>& vars, int32_t tearsetno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t stadd = m.stadd(tearsetno);
    for (int32_t t = 1; t <= l.blocks; ++t) {
        const std::string& element = pvinc3::vars().stel(stadd + t - 1);
        int32_t count = 0, offset = 0;
        for (const item& v : vars) {
            if (!v.border) {
                // The element is looked up by name in the variable's own set, because its position
                // in a subset can differ from t. When the subset lacks the element, the variable
                // adds no columns to this block.
                if (const int32_t k = element_position(element, v.tearset, errmes); k > 0) {
                    count += place_components(p, element_range(offset, v.size, v.tearset, k), true, errmes);
                }
            }
            // Border variables and those without this element are stepped over too; otherwise
            // every later variable would read the wrong part of lhsmap.
            offset += v.size;
        }
        l.numcolteargroup[static_cast<std::size_t>(t - 1)] = count;
        // Block t ends where block t+1 begins. Counts of 3 and 2 give the pointers 1, 4, 6, and
        // with 7 columns in all the border is 7 - 6 + 1 = 2 columns wide.
        l.colpointer[static_cast<std::size_t>(t)] = l.colpointer[static_cast<std::size_t>(t - 1)] + count;
    }
    int32_t offset = 0;
    for (const item& v : vars) {
        if (v.border) place_components(p, {offset + 1, offset + v.size}, false, errmes);
        offset += v.size;
    }
    const int32_t totrow = static_cast<int32_t>(l.cvcperm.size());
    kv_output::kv_to_out('t', 0, "Number of cols in RH border is ",
                         num(totrow - l.colpointer[static_cast<std::size_t>(l.blocks)] + 1));
    const int32_t totcol = pvinc1::run().totcol;
    // The two totals differ in meaning: offset counts all components, exogenous ones included,
    // while the new positions count only LHS columns and must fill the square matrix of order
    // totrow.
    if (offset != totcol || p.newcolpos() != totrow) {
        kv_output::kv_to_out('t', 0, "NumColSkip=", num(offset), ", NewColPos=", num(p.newcolpos()));
        kv_output::kv_to_out('t', 0, "TOTCOL=", num(totcol), ", TOTROW=", num(totrow));
        stop("E-NumColSkip/newColPos problem [2]", errmes);
    }
}

void place_rows(layout& l, placer& p, const std::vector<item>& eqs, int32_t tearsetno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t stadd = m.stadd(tearsetno);
    int32_t numrowskip = 0;
    for (int32_t t = 1; t <= l.blocks; ++t) {
        const std::string& element = pvinc3::vars().stel(stadd + t - 1);
        const int32_t before = p.newrowpos();
        // Starts again for each block, since every block scans all equations from the first one.
        numrowskip = 0;
        for (const item& e : eqs) {
            component_range rows;
            if (e.tearset > 0) {
                if (const int32_t k = element_position(element, e.tearset, errmes); k > 0) {
                    rows = element_range(numrowskip, e.size, e.tearset, k);
                }
            } else if (t == l.blocks) {
                // Equations without a tear set are placed whole, and in the last block only, so
                // their rows are numbered once.
                rows = {numrowskip + 1, numrowskip + e.size};
            }
            for (int32_t r = rows.first; r <= rows.last; ++r) p.place_row(r, numrowskip, errmes);
            numrowskip += e.size;
        }
        l.numeqteargroup[static_cast<std::size_t>(t - 1)] = p.newrowpos() - before;
        // The pointer goes up by the rows placed in this block. As rows have no border, the last
        // pointer ends at totrow + 1 and every row falls in some block.
        l.eqpointer[static_cast<std::size_t>(t)] = l.eqpointer[static_cast<std::size_t>(t - 1)] + p.newrowpos() - before;
    }
    const int32_t totrow = static_cast<int32_t>(l.ceqperm.size());
    // The first part compares the sizes of the equations with the order of the matrix, the second
    // tests that each row got a position. A row left out would keep 0 in ceqperm, which later
    // steps use as an index.
    if (numrowskip != totrow || p.newrowpos() != totrow) {
        kv_output::kv_to_out('t', 0, "NumRowSkip=", num(numrowskip), ", NewRowPos=", num(p.newrowpos()));
        kv_output::kv_to_out('t', 0, "TOTROW=", num(totrow));
        stop("E-NumRowSkip/NewRowPos problem", errmes);
    }
}

void report(const layout& l) {
    const auto s = static_cast<std::size_t>(l.blocks);
    const int32_t totrow = static_cast<int32_t>(l.cvcperm.size());
    kv_output::kv_to_out('t', 0, "\\\\n Sizes of ", num(l.blocks), " diagonal blocks are as follows: ===========");
    for (std::size_t t = 0; t < s; ++t) {
        kv_output::kv_to_out('t', 0, "  ", num(l.numeqteargroup[t]), " by ", num(l.numcolteargroup[t]));
    }
    kv_output::kv_to_out_1('t', 0, " End of diagonal block sizes ==============");
    kv_output::kv_to_out('t', 0, "LHS Matrix is of size ", num(totrow), " by ", num(totrow), ".");
    // The pointer after the last block is the first border column, so one less is the last column
    // in the blocks.
    kv_output::kv_to_out('t', 0, "Last column number in diag blocks is ", num(l.colpointer[s] - 1), ".");
    kv_output::kv_to_out('t', 0, "NETCUT (number of cols in RH border) is ", num(totrow - l.colpointer[s] + 1));
}

}  // namespace

layout build_layout(int32_t tearsetno, const std::string& flags, std::string& errmes) {
    const int32_t totrow = pvinc1::run().totrow;
    const auto n = static_cast<std::size_t>(totrow);
    layout l;
    l.blocks = mrmgcom1::vars().ssz(tearsetno);
    const auto s = static_cast<std::size_t>(l.blocks);
    // Zero marks a free slot, which the placer tests for, so all four vectors must be cleared
    // before it starts.
    l.cvcperm.assign(n, 0), l.cvcinverseperm.assign(n, 0), l.ceqperm.assign(n, 0), l.ceqinverseperm.assign(n, 0);
    l.numcolteargroup.assign(s, 0), l.numeqteargroup.assign(s, 0);
    // There is one pointer more than there are blocks, and the first stays 1. The place steps fill
    // the others, each from the one before it.
    l.colpointer.assign(s + 1, 1), l.eqpointer.assign(s + 1, 1);

    // Both lists are built before anything is placed, so a refused variable ends the run with the
    // layout still empty.
    const std::vector<item> vars = condensed_variables(tearsetno, flags, errmes);
    const std::vector<item> eqs = condensed_equations(tearsetno, l.equation_without_tear_set, errmes);
    // Holds a reference to l, so l must stay in place while the columns and rows are filled in.
    placer p(l, totrow);
    place_columns(l, p, vars, tearsetno, errmes);
    place_rows(l, p, eqs, tearsetno, errmes);
    report(l);
    return l;
}

}  // namespace tear_case
