// Sorting the first step's LHS into compressed columns and saving it.
#include "equations/equations_file_step.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "simfiles/equation_diagnostics.h"
#include "simfiles/equations_file.h"
#include "sparselu/column_sort.h"
#include "sparselu/mgmnz.h"
#include "tables/run_options.h"

namespace equations_file {

state& vars() {
    static run_state::registered<state> s;
    return s;
}

// Unlike vars(), this is a plain static outside run_state, so a test registered once stays for the
// life of the process. It starts empty, and mgoreq checks for that before calling it.
homogeneity_test& mghomot() {
    static homogeneity_test registered;
    return registered;
}

}  // namespace equations_file

namespace {

constexpr std::string_view caller = "MGOREQ";

// Stable sort of the store by key (rows or columns 1..n) carrying the other index; the
// key array is then rewritten from the pointers, which close with eqnz+1.
void sort_by(int32_t n, std::span<int32_t> key, std::span<int32_t> carried, std::span<int32_t> ptr) {
    // The store must hold exactly eqnz entries here, because the views are cut to that length;
    // positions beyond it are left alone.
    auto& s = mgmnz::vars();
    const auto nz = static_cast<std::size_t>(s.eqnz);
    ms20a(n, s.eqnz, s.eqcoef.view().first(nz), carried.first(nz), ptr, key.first(nz), 0);
    // The last key has no successor whose start would mark its end, so this closing pointer
    // supplies it; ptr therefore needs n+1 entries. The loop below depends on it: with n = 3, eqnz
    // = 4 and ptr 1,3,3,5 the keys become 1,1,3,3, and key 2, whose range is empty, writes
    // nothing.
    ptr[static_cast<std::size_t>(n)] = s.eqnz + 1;
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t k = ptr[static_cast<std::size_t>(i - 1)]; k < ptr[static_cast<std::size_t>(i)]; ++k) {
            key[static_cast<std::size_t>(k - 1)] = i;
        }
    }
}

void report_size(const mgoreq_args& a) {
    const auto num = [](int32_t v) { return m_str::str_from_int(v); };
    kv_output::kv_to_out_1('t', 0, "\\\\nIn the coefficient matrix for all the equations");
    kv_output::kv_to_out('t', 0, " total number of rows is ", num(a.totrow), ",");
    kv_output::kv_to_out('t', 0, " total number of columns is ", num(a.totcol), ", and");
    kv_output::kv_to_out('t', 0, " total number of nonzero entries is ", num(mgmnz::vars().eqnz), ".");
}

}  // namespace

void mgoreq(const mgoreq_args& a, bool& kpeqs, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGOREQ"};
    kv_callinfo::call_frame frame(name);
    auto& written = equations_file::vars().written;
    if (a.svef) {
        // The flag goes up before writing starts and stays up until the state is reset, so a
        // second saving call in the same run stops here. Calls without svef neither test nor
        // change it.
        if (written) error_text::stop_with_errmes(caller, "E-Equations file written twice", termination::internal_error, errmes);
        written = true;
        kv_output::kv_to_out_1('t', 0, " (Writing the Equations file.)");
    }
    report_size(a);
    auto& s = mgmnz::vars();
    // The diagnosis is made on the unsorted store, but its result is held back: a zero row ends
    // the run further down, once the file has been written, and only when a file is saved.
    const matrix_faults faults = eqrcz2(a.totrow, a.totcol, "eqs", s.eqnz, s.eqcoef.view(), s.eqrow.view(),
                                        s.eqcol.view(), static_cast<int32_t>(a.rowptr.size()),
                                        static_cast<int32_t>(a.colptr.size()), errmes);
    // The order of the two sorts matters. Sorting by row first and then stably by column leaves
    // the rows ascending within each column: (2,1), (1,2), (1,1) as (row, column) become (1,2),
    // (1,1), (2,1) and then (1,1), (2,1), (1,2). Swapping the calls would leave the store in row
    // order. After the second sort rowptr no longer describes the store.
    sort_by(a.totrow, s.eqrow.view(), s.eqcol.view(), a.rowptr);
    sort_by(a.totcol, s.eqcol.view(), s.eqrow.view(), a.colptr);

    if (a.svef) {
        // The writer receives colptr and the rows but no column numbers, so both sorts must be
        // complete before this call.
        wreq4(a.eqsun, kvbas1_variables::vars().programeqfilewritetype, a.model, a.vers, a.modid, a.numcvc, a.cvcnam,
              a.cvcncp, a.totrow, s.eqnz, s.eqcoef.view(), s.eqrow.view(), a.totcol, a.colptr, errmes);
        kviefn(0, a.eqsun, "Equations file is", errmes);
        kpeqs = true;
        // Written in full, the file stays after a later error (the end of the run keeps it).
        termination_types::set_file_handle(a.eqsun, "Equations file", "keep");
        if (faults.rowaez) {
            kv_output::kv_to_out_1('t', 0,
                                   "\\\\n %% Because all entries in one or more rows of the Equations file   are zero "
                                   "(see the earlier message to check which rows),");
            kv_output::kv_to_out_1('t', 0,
                                   "   this file cannot be used for simulations.\\\\n  However the Equations file will "
                                   "be kept to assist you in\\\\n   remedying this problem.");
            // The one result this failed run keeps: it takes its name now, replacing an earlier
            // file of that name, which could otherwise be taken for it.
            const std::string eqs_name = units::file_name(a.eqsun);
            // The file name was copied from the unit before this close, because publish_result
            // works from the name and runs after it.
            clseq(a.eqsun, "keep", errmes);
            publish_result(eqs_name, errmes);
            error_text::stop_with_errmes(caller, "E-One row is zero", termination::ordinary_error, errmes);
        }
    }
    const std::string& homotype = mgbas1::vars().homotypetocheck;
    // Values of homotype other than n and r skip the test. It runs on the sorted store, and a
    // saved matrix with a zero row has already ended the run before this point.
    if (homotype == "n" || homotype == "r") {
        const auto& test = equations_file::mghomot();
        // Calling an empty std::function would throw bad_function_call, so a program that
        // registered no test ends with a proper message instead.
        if (!test) error_text::stop_with_errmes(caller, "E-Not supplied by this program", termination::internal_error, errmes);
        test(s.mmnz, s.eqnz, s.eqcoef.view(), s.eqrow.view(), s.eqcol.view(), a.prognv, errmes);
    }
}
