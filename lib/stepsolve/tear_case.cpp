// The steps of the tear case: the case, the tear set, the layout, the test, the files.
#include "stepsolve/tear_case.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "stepsolve/tear_entries.h"
#include "stepsolve/tear_files.h"
#include "stepsolve/tear_layout.h"
#include "tables/mrmgcom1.h"

namespace {

// Runs the tear case as one fixed sequence: the case name leads to a table entry, the entry to a
// set number and border flags, and these to a layout by which the matrix entries are renumbered,
// tested and written. Each step uses results of earlier ones, so the order matters. A case name,
// set or matrix entry that does not fit ends the run at once, while the warning about equations is
// set at the end and lets it finish.
constexpr std::string_view caller = "MGTearCVE";

std::string case_name(std::string& errmes) {
    bool found = false;
    // The value sits in a blank-padded field of 512 characters, so messages trim it and the table
    // look-up compares it with padding ignored.
    std::string value = fixed::blanks(512);
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc("tear-case =", 'c', 3, found, value, ival, rval, kvcm::vars().store, errmes);
    if (!found) {
        error_text::stop_with_errmes(caller, "E-Expect \"tear-case = <TearCase> ;\" in Command file",
                                     termination::ordinary_error, errmes);
    }
    return value;
}

// The case the user chose names a set that not every model has: a model without it is the
// user's error.
int32_t tear_set_number(std::string_view casename, std::string_view tearsetname, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    bool found = false;
    int32_t setno = 0;
    // The search covers names 1 to numst, so setno may index the set tables only once found is
    // true.
    gicfd(tearsetname, m.stnam.store(), 1, m.numst, found, setno, errmes);
    if (error_text::is_error(errmes)) termination::error_stop(caller, errmes, termination::ordinary_error);
    if (!found) {
        kv_output::kv_to_out('t', 0, " The tear case \"", fixed::trim(casename), "\" needs the set \"",
                             fixed::trim(tearsetname), "\", which this model does not have.");
        kv_output::kv_to_out('t', 0, " Name another case in \"tear-case = <TearCase> ;\" or remove debug option 259.");
        error_text::stop_with_errmes(caller, "E-TearSetNo not found", termination::reached_by_input, errmes);
    }
    // One block per element: a set without elements (or one the run never sized) gives none.
    if (m.ssz(setno) < 1) {
        kv_output::kv_to_out('t', 0, " The tear case \"", fixed::trim(casename),
                             "\" makes one block for each element of the set \"", fixed::trim(tearsetname),
                             "\", which has none in this run.");
        kv_output::kv_to_out('t', 0, " Name another case in \"tear-case = <TearCase> ;\" or remove debug option 259.");
        error_text::stop_with_errmes(caller, "E-Tear set has no elements", termination::reached_by_input, errmes);
    }
    // From here the set has at least one element. The layout needs that, because its last block
    // takes the rows of equations that do not range over the tear set.
    return setno;
}

}  // namespace

namespace tear_case {

void run(std::span<const definition> cases, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTearCVE"};
    kv_callinfo::call_frame frame(name);
    const std::string casename = case_name(errmes);
    std::string flags = "";
    // Variable vc has its flag at position vc - 1. The flag rules and the layout index the string
    // that way, so it must hold numvc characters before either is called.
    for (int32_t vc = 1; vc <= mrmgcom1::vars().numvc; ++vc) flags += mrmgcom1::vars().vchasios(vc).front();
    const definition* entry = find(cases, casename);
    if (entry == nullptr) {
        error_text::stop_with_errmes(caller, "E-Unexpected Tear-Case: " + std::string(fixed::trim(casename)),
                                     termination::ordinary_error, errmes);
    }
    const int32_t tearsetno = tear_set_number(casename, entry->tearsetname, errmes);
    apply_flag_rules(*entry, tearsetno, flags, errmes);

    const layout l = build_layout(tearsetno, flags, errmes);
    permuted_entries entries = permute_entries(l, errmes);
    write_tear_files(l, entries, errmes);
    // Set last, so that no step above receives errmes with the warning in it.
    if (l.equation_without_tear_set) fixed::assign(errmes, "W-Last set argument not subset of TearSet [ceq]");
}

}  // namespace tear_case

void mgtearcve(std::string& errmes) { tear_case::run(tear_case::fixed_table(), errmes); }
