// Writing the ".LHS" and ".SBBD" files in the order the run fills them.
#include "stepsolve/tear_files.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"
#include "sparselu/column_sort.h"
#include "sparselu/mgmnz.h"
#include "tables/mrmgcom1.h"

namespace tear_case {

namespace {

// Writes the header-array file and the text file side by side from the layout and the renumbered
// entries. The entries go out once in store order, are then sorted by row in place, and go out
// again with row pointers, so the calls around the sort cannot be moved across it. Units come from
// a shared pool and are handed back after each file is closed. The counts that end the text file
// are read from the condensation work file, which is opened and closed while both output files are
// still open.
constexpr std::string_view caller = "MGTearCVE";

int32_t size_of(const auto& v) { return static_cast<int32_t>(v.size()); }

// The Solution file's name without its suffix, then `suffix`.
std::string name_after_solution_file(std::string_view suffix, std::string& errmes) {
    std::string slnsuf = fixed::blanks(4);
    int32_t lsuf = 0;
    kvsuf("sln", slnsuf, lsuf, errmes);
    std::string stem = mgbas1::vars().slnfil;
    kvomsf(stem, fixed::trim(slnsuf), errmes);
    std::string name(fixed::trim(stem));
    // The stem is never left empty: a single blank then stands before the suffix.
    if (name.empty()) name = " ";
    return name + std::string(suffix);
}

int32_t take_unit(std::string_view description, std::string& errmes) {
    int32_t unit = 0;
    // The unit pool takes a description of six characters, so shorter ones such as "LHS" are made
    // up to that width.
    std::string desc = fixed::make(description, 6);
    kvuni2("new", unit, desc, errmes);
    return unit;
}

void give_back(int32_t unit, std::string& errmes) {
    std::string desc = fixed::blanks(6);
    kvuni2("end", unit, desc, errmes);
}

int32_t open_new(std::string_view suffix, std::string_view description, std::string_view ftype,
                 std::string_view failure, std::string& errmes) {
    // The caller owns the returned unit and has to close the file before calling give_back. If the
    // open fails, the run ends here, so a returned unit is open.
    const int32_t unit = take_unit(description, errmes);
    bool openok = false;
    opflpn(unit, name_after_solution_file(suffix, errmes), "new", ftype, openok, errmes);
    if (!openok) error_text::stop_with_errmes(caller, failure, termination::ordinary_error, errmes);
    return unit;
}

void put_ints(int32_t unit, std::string_view header, std::span<const int32_t> v, std::string_view lname,
              std::string& errmes) {
    // The vector is written as a matrix of size_of(v) rows and one column.
    putiv(unit, header, v, size_of(v), 1, size_of(v), 1, lname, errmes);
}
void put_reals(int32_t unit, std::string_view header, std::span<const float> v, std::string_view lname,
               std::string& errmes) {
    putrv(unit, header, v, size_of(v), 1, size_of(v), 1, lname, errmes);
}

// Free-form records of the text file: a leading blank, items separated by blanks; reals
// in the shortest form that reads back to the same value.
class text_file {
public:
    // Keeps a reference to errmes, so the object must not outlive the caller's string. It does not
    // close the unit either; that stays with the caller.
    text_file(int32_t unit, std::string& errmes) : unit_(unit), errmes_(errmes) {}

    void line(const std::string& text) {
        if (const int32_t ios = units::write_line(unit_, text); ios != 0) {
            termination::error_stop(caller, errmes_, termination::write_error, ios, unit_);
        }
    }
    void separator() { line(" "); }
    template <class T>
    void items(std::span<const T> values, std::string_view tail = {}) {
        // One call makes one record, however many values it gets: 12, 3 and 40 become " 12 3 40".
        // With no values the record holds the tail alone.
        std::string text;
        // Room enough for either type used here: an int32_t takes at most 11 characters, and a
        // float in shortest form fits easily.
        char buf[32];
        for (const T v : values) {
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            text.append(" ").append(buf, r.ptr);
        }
        line(text.append(tail));
    }

private:
    int32_t unit_;
    std::string& errmes_;
};

// Record "CMND" of the condensation work file: retained endogenous components of each
// variable of status 'b' or 'c'.
std::vector<int32_t> retained_counts(std::string& errmes) {
    const auto& b = pvinc1::vars();
    std::vector<int32_t> cndcmp(static_cast<std::size_t>(b.numbvc), 0);
    // The list is the run's retained one, which may name more components than the condensed
    // variables have (MMLIST): a backsolved variable retained in part.
    const auto& s = pvinc5::sol();
    // Only the counts are returned; the component list is read into this buffer and dropped. The
    // largest of the two lengths and 0 is taken, so the size cannot be negative.
    std::vector<int32_t> cndlst(static_cast<std::size_t>(std::max({s.mmlist, s.tcnlst, 0})), 0);
    const int32_t unit = take_unit("CNDWKU", errmes);
    bool openok = false;
    opflpn(unit, mgmemwf::vars().cndwkfil, "old", "unformatted", openok, errmes);
    if (!openok) {
        error_text::stop_with_errmes(caller, "E-Unable to open CND Work file", termination::ordinary_error, errmes);
    }
    int32_t totlis = 0;
    // The lengths known from the condensation, one for each variable of status 'b' or 'c', in the
    // same order as the counts that are read.
    std::span<const int32_t> sizes(b.bvcncp.store().data(), static_cast<std::size_t>(b.numbvc));
    rptrd(unit, "CMND", true, "ha", b.numbvc, sizes, cndcmp, totlis, "MMLIST", cndlst, errmes);
    // The work file was only read here, so it is kept.
    clseq(unit, "keep", errmes);
    give_back(unit, errmes);
    return cndcmp;
}

// The counts of the condensed variables, picked out of those of status 'b' or 'c'.
std::vector<int32_t> condensed_counts(const std::vector<int32_t>& cndcmp, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    std::vector<int32_t> out;
    // Counts variables of status 'b' and 'c' together, because cndcmp is numbered that way. With
    // statuses c, b, c and counts 5, 2, 7, the result is 5, 7 and kbvc ends at 3.
    int32_t kbvc = 0;
    for (int32_t vc = 1; vc <= m.numvc; ++vc) {
        const std::string& status = m.vcstat(vc);
        if (status != "b" && status != "c") continue;
        ++kbvc;
        // The bound keeps the index inside cndcmp if the tables disagree; the test after the loop
        // then ends the run.
        if (status == "c" && kbvc <= size_of(cndcmp)) out.push_back(cndcmp[static_cast<std::size_t>(kbvc - 1)]);
    }
    if (size_of(out) != c.numcvc || kbvc != c.numbvc) {
        error_text::stop_with_errmes(caller, "E-KCVC/KBVC problem", termination::internal_error, errmes);
    }
    return out;
}

}  // namespace

void write_tear_files(const layout& l, permuted_entries& e, std::string& errmes) {
    const auto& store = mgmnz::vars();
    const int32_t totrow = size_of(l.ceqperm);
    const int32_t eqnz = store.eqnz;

    const int32_t lhsun = open_new(".LHS", "LHS", "header", "E-Unable to open LHS file", errmes);
    // These three headers must be written before ms20a, which reorders the same vectors.
    put_ints(lhsun, "RWCO", e.eqrowcopy, "EQRowCopy before MS20A", errmes);
    put_ints(lhsun, "CLCO", e.eqcolcopy, "EQColCopy before MS20A", errmes);
    put_reals(lhsun, "CFCO", e.eqcoefcopy, "EQCoefCopy before MS20A", errmes);

    std::vector<int32_t> rowptr(static_cast<std::size_t>(totrow) + 1, 0);
    ms20a(totrow, eqnz, e.eqcoefcopy, e.eqcolcopy, rowptr, e.eqrowcopy, 0);
    // One past the last entry, so that row i holds entries rowptr(i) to rowptr(i+1) - 1 for the
    // last row too. With 7 entries and a last row starting at 6, the end mark 8 gives entries 6
    // and 7.
    rowptr.back() = eqnz + 1;

    const int32_t sbbdun = open_new(".SBBD", "SBBD", "formatted", "E-Unable to open SBBD file", errmes);
    text_file sbbd(sbbdun, errmes);
    sbbd.items<int32_t>(std::vector<int32_t>{totrow, l.blocks, eqnz});
    // Block sizes in rows only; the column counts of the blocks are not in this file.
    sbbd.items<int32_t>(l.numeqteargroup);
    sbbd.separator();
    sbbd.items<int32_t>(rowptr);
    sbbd.separator();
    sbbd.items<int32_t>(e.eqcolcopy);
    sbbd.separator();
    sbbd.items<float>(e.eqcoefcopy);

    std::vector<float> rhs(static_cast<std::size_t>(totrow));
    for (int32_t i = 1; i <= totrow; ++i) rhs[static_cast<std::size_t>(i - 1)] = pvinc5::sol().cumcol(i);
    put_reals(lhsun, "RHSO", rhs, "Original RHS", errmes);
    std::vector<float> permutedrhs(static_cast<std::size_t>(totrow), 0.0f);
    // Moves each value to its equation's new row and changes its sign, while "RHSO" keeps the old
    // order and sign. With ceqperm 3, 1, 2 and values 10, 20, 30 the result is -20, -30, -10. The
    // index is valid because the layout gave every row a position from 1 to totrow.
    for (std::size_t i = 0; i < rhs.size(); ++i) permutedrhs[static_cast<std::size_t>(l.ceqperm[i] - 1)] = -rhs[i];
    put_reals(lhsun, "RHSP", permutedrhs, "Permuted RHS", errmes);
    put_ints(lhsun, "CVCP", l.cvcperm, "CVCPerm", errmes);
    put_ints(lhsun, "CVIP", l.cvcinverseperm, "CVCInversePerm", errmes);

    const std::vector<int32_t> counts = condensed_counts(retained_counts(errmes), errmes);
    const auto& c = pvinc1::vars();
    sbbd.items<int32_t>(std::vector<int32_t>{c.numcvc}, "       NUMCVC");
    // One name to a record, in the same order as the counts that follow.
    for (int32_t k = 1; k <= c.numcvc; ++k) sbbd.line(fixed::make(c.cvcnam(k), 15));
    sbbd.separator();
    sbbd.items<int32_t>(counts);
    clseq(sbbdun, "keep", errmes);
    give_back(sbbdun, errmes);

    const auto n = static_cast<std::size_t>(eqnz);
    // The store was not touched by the renumbering or the sort, so these are the original entries.
    // The spans stop at eqnz, the number of entries in use.
    put_ints(lhsun, "EQRW", std::span<const int32_t>(store.eqrow.data(), n), "EQRow", errmes);
    put_ints(lhsun, "EQCL", std::span<const int32_t>(store.eqcol.data(), n), "EQCol", errmes);
    put_reals(lhsun, "EQCF", std::span<const float>(store.eqcoef.data(), n), "EQCoef", errmes);
    // From here the headers hold the sorted entries, which agree with the row pointers and with
    // the text file.
    put_ints(lhsun, "RWPT", rowptr, "ROWPTR", errmes);
    put_ints(lhsun, "CLCP", e.eqcolcopy, "EQColCopy", errmes);
    put_reals(lhsun, "CFCP", e.eqcoefcopy, "EQCoefCopy", errmes);
    clnwhf(lhsun, "keep", errmes);
    give_back(lhsun, errmes);
}

}  // namespace tear_case
