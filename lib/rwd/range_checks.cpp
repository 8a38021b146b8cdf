/*
 * Decides whether a coefficient's range test is due, gets its values in single precision and
 * passes them to mgcuv. test_due settles the timing from the state in the request and the tables;
 * mgpcuv then uses a mark in the tables to avoid testing twice. The values come either from a
 * converted copy or straight from storage, depending on the precision in use. Last, the user's
 * options decide whether a failed test is reported to the caller as a failure.
 */
#include "rwd/range_checks.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "model/array_utils.h"
#include "model/coefficient_memory.h"
#include "multistep/range_test.h"
#include "statements/component_values.h"
#include "statements/statement_text.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using statement_text::fatal;

// For "u", updated values, only the option udrtst counts. For "s" the moment matters as well: an
// ordinary coefficient is tested just when step, multi-step solution and subinterval counters are
// all 1, a post-simulation one just in pass 3.
bool test_due(const program_hooks::range_check& a, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    if (a.when == "u") return a.udrtst != "n";
    if (a.when != "s") {
        fatal("MGPCUV", "E-Unexpected WHEN", termination::internal_error, errmes);
    }
    const std::string& postsim = t.cspostsim(a.csno);
    bool due = false;
    if (postsim == "n") {
        due = a.kstepa == 1 && a.kmstsl == 1 && a.ksinta == 1;
    } else if (postsim == "y") {
        due = a.postsimpass3;
    } else {
        fatal("MGPCUV", "E-Unexpected CSPOSTSIM value:" + postsim, termination::internal_error, errmes);
    }
    return due && a.inrtst != "n" && !t.csow(a.csno);
}

}  // namespace

// When the test is not due or already done, only contsi is set; rtsiok keeps the value the caller
// gave it, so it must be set before the call.
void range_checks::mgpcuv(const program_hooks::range_check& a, bool& rtsiok, bool& contsi, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    const int32_t cs = a.csno;
    const int32_t nind = t.csnind(cs);
    if (nind > 7) return fatal("MGPCUV", "E-Not implemented NIND>7 here", termination::internal_error, errmes);
    if (!test_due(a, errmes)) {
        contsi = true;
        return;
    }
    // A reference into the tables: setting it below marks the coefficient for later calls, whether
    // these come with "s" or "u".
    std::string& checked = t.csrangecheckedthisstep(cs);
    if (checked == "y") {
        contsi = true;
        return;
    }
    if (checked != "n") {
        return fatal("MGPCUV", "E-Unexpected value for csRangeCheckedThisStep: " + checked,
                     termination::internal_error, errmes);
    }
    // In the minimum-memory mode a coefficient that later WRITEs or DISPLAYs need waits in its
    // scratch copy: brought back for the check and freed again after it.
    const bool brought_back = mgbringbackcs(cs, errmes);
    if (!t.csisallocated(cs)) {
        // The storage follows the coefficients each statement lists in the description files.
        statement_text::say(" %% Coefficient " + statement_text::quoted(statement_text::name_of(t.csnam(cs))) +
                            " is not held where its range restriction is checked: the coefficients the statements "
                            "list (header CSRI of the auxiliary table file) do not hold it there, so the description "
                            "files beside the program are not the files it was made with, or are damaged.");
        return fatal("MGPCUV", "E-Expect CSNO to be allocated", termination::reached_by_input, errmes);
    }
    checked = "y";

    // Unused dimensions stay 1 so that the product is the number of values: sizes 3 and 4 give 3,
    // 4, 1, 1, 1, 1, 1.
    std::array<int64_t, 7> shape;
    shape.fill(1);
    for (int32_t i = 0; i < nind; ++i) shape[static_cast<std::size_t>(i)] = t.ssz(t.csstn(t.csstnp(cs) + i));
    if (a.when == "s") {
        statement_text::say(" (Checking that values of '" + statement_text::name_of(t.csnam(cs)) +
                            "' are in the required range.)");
    }

    // Declared outside the branches because values may point into it until mgcuv has run.
    std::vector<float> copy;
    std::span<const float> values;
    mgbas1::tpcsvcrpointers cvrp;
    mgbas1::tpcsvcdpointers cvdp;
    mgbas1::tpcsvcipointers cvip;
    mgbas1::tpcscpointers cscp;
    if (mgbas1::vars().usedoublec) {
        if (t.cstp(cs) != "r") {
            statement_text::say(" Coefficient '" + statement_text::name_of(t.csnam(cs)) +
                                "' has a range restriction but is not real: only real values are range-tested"
                                " (the description must drop the restriction).");
            return fatal("MGPCUV", "E-Expect real values here", termination::reached_by_input, errmes);
        }
        int32_t size = 0;
        mgcvsiz("cs", cs, size, errmes);
        // At least one entry, so the conversion has an array to work with even for an empty
        // coefficient.
        copy.assign(static_cast<std::size_t>(std::max(size, 1)), 0.0f);
        mgcuvtv("mg", "cs", cs, a.when == "u", copy, 1, std::span<int32_t>(), 1, errmes);
        values = copy;
    } else {
        if (a.when == "s") {
            mgctp(cs, cvrp, cvdp, cvip, cscp, errmes);
        } else {
            mgutp(cs, cvrp, cvdp, errmes);
        }
        std::span<float> reals;
        std::span<double> doubles;
        std::span<int32_t> ints;
        // A scalar has no arguments but is held as an array of one dimension, hence at least 1.
        array_utils::flatten_ptr_array(cvrp, cvdp, cvip, reals, doubles, ints, std::max(nind, 1));
        values = reals;
    }
    mgcuv(cs, a.when, shape, values, shape, a.silen, a.minsil, a.minsfl, rtsiok, contsi, errmes);
    // Must follow the test, as values can point into the storage that is given back here.
    if (brought_back) mgputbackcs(cs, errmes);

    // Without automatic accuracy a failure counts only if the options ask for it: "y" in inrtst
    // for "s", "u" or "b" in udrtst for "u". Otherwise rtsiok is turned back to true.
    if (a.autacc || rtsiok) return;
    if (a.when == "s") {
        rtsiok = a.inrtst != "y";
    } else {
        rtsiok = a.udrtst != "u" && a.udrtst != "b";
    }
}
