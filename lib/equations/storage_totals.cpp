/*
 * Counts the components that a simulation must store, using 64-bit sums over the coefficient and
 * variable tables. The totals come first and are reported for each run that forms equations. Where
 * sizes are settled at run time, a second stage sets up the variables' positions, places the
 * updated coefficients on the file and counts the solution columns. The second stage checks its
 * own sum of updated components against the first and ends the run if they differ.
 */
#include "equations/storage_totals.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace {

constexpr std::string_view caller_name = "MGAPR3";

[[noreturn]] void internal(const std::string& text, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, termination::internal_error, errmes);
}

int64_t components(std::string_view kind, int32_t number, std::string& errmes) {
    int64_t n = 0;
    mgcvsizi8(kind, number, n, errmes);
    return n;
}

bool has_results(const std::string& status) { return status == "c" || status == "b" || status == "B"; }

m_str::str num(int64_t n) { return m_str::str_from_int8(n); }

void count_coefficients(const mgapr3_settings& s, storage_totals& out, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    for (int32_t k = 1; k <= t.numcs; ++k) {
        if (t.cspostsim(k) == "y") continue;
        const int64_t n = components("cs", k, errmes);
        if (t.cssmch(k) == "y") {
            const std::string& type = t.cstp(k);
            if (type == "r") {
                out.tprcm += n;
            } else if (type == "i") {
                out.tpicm += n;
            } else if (type != "s") {
                // Type "s" is accepted but adds to neither total; a type other than "r", "i" or
                // "s" ends the run.
                internal("E-Unexpected CSTP: " + type, errmes);
            }
        }
        if (t.csiufm(k) == "y") {
            if (s.ucshm) internal("E-Expect UCSHM to be false", errmes);
            out.tpucmi8 += n;
        }
    }
}

void report_totals(const storage_totals& out) {
    if (mgdebg::is_on(97)) {
        kv_output::kv_to_out('t', 0, " DRCMEM=", num(out.tprcm), ", DICMEM=", num(out.tpicm));
        kv_output::kv_to_out('t', 0, " DUCMEMI8=", num(out.tpucmi8), ", XSMRESI8=", num(out.xsmresi8));
        kv_output::kv_to_out('t', 0, " TMEM=", num(out.tmem));
    }
    bool isrpt = false;
    int32_t rptun = 0;
    // The report uses a message buffer of its own, so the caller's errmes is left alone.
    std::string errmes(70, ' ');
    kvrpt(isrpt, rptun, errmes);
    if (!isrpt) return;
    kv_output::kv_to_out('f', rptun, "TPRCM = ", num(out.tprcm));
    kv_output::kv_to_out('f', rptun, "TPICM = ", num(out.tpicm));
    kv_output::kv_to_out('f', rptun, "TPUCM = ", num(out.tpucmi8));
    kv_output::kv_to_out('f', rptun, "XSMRES = ", num(out.xsmresi8));
    kv_output::kv_to_out('f', rptun, "TMEM = ", num(out.tmem));
}

// Data Work file positions of the updated coefficients (post-simulation ones included).
int64_t place_updated_coefficients(storage_totals& out, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    int64_t record = 1;
    int64_t xucmem = 0;
    for (int32_t k = 1; k <= t.numcs; ++k) {
        if (t.csiufm(k) != "y") {
            // Records are numbered from 1, so 0 marks a coefficient that has no place on the file.
            t.dwkpos(k) = 0;
            continue;
        }
        t.dwkpos(k) = record;
        record += mgcsmr(k, errmes);
        const int64_t n = components("cs", k, errmes);
        xucmem += n;
        out.xrcow = std::max(out.xrcow, n);
    }
    return xucmem;
}

void count_solution_columns(const mgapr3_settings& s, storage_totals& out, std::string& errmes) {
    const auto& t = mrmgcom1::vars();
    int64_t tbcol = 0;
    int64_t xmcndr = s.xmnrow;
    // mgapr3 has already summed this total once, so it must be cleared or the results would be
    // counted twice.
    out.xsmresi8 = 0;
    for (int32_t v = 1; v <= t.numvc; ++v) {
        const std::string& status = t.vcstat(v);
        if (!has_results(status)) continue;
        const int64_t n = components("vc", v, errmes);
        out.xsmresi8 += n;
        // The three statuses feed different sums. With variables of 10 ("c"), 4 ("b") and 3 ("B")
        // components, xsmresi8 is 17, tbcol is 14 and xmcndr is xmnrow + 4.
        if (status != "B") tbcol += n;
        if (status == "b") xmcndr += n;
    }
    out.tbcol = static_cast<int32_t>(tbcol);
    out.xmcndr = static_cast<int32_t>(xmcndr);
}

}  // namespace

void mgapr3(const mgapr3_settings& s, storage_totals& out, std::string& errmes) {
    // Cleared before the first return, so a run without equations gets zeros and not the totals of
    // an earlier call.
    out = storage_totals();
    if (!s.doeq) return;
    const auto& t = mrmgcom1::vars();
    count_coefficients(s, out, errmes);
    for (int32_t v = 1; v <= t.numvc; ++v) {
        if (has_results(t.vcstat(v))) out.xsmresi8 += components("vc", v, errmes);
    }
    out.tmem = out.tprcm + out.tpicm + out.tpucmi8 + out.xsmresi8;
    report_totals(out);
    // The program name is compared at its full width of eight characters, trailing blanks
    // included.
    if (s.caller == "mg" && kvprn() != "REVERI  ") internal("E-Unexpected PRNAME " + kvprn(), errmes);
    if (!s.runtcs) return;
    if (!s.didpre) internal("E-Expect DIDPRE to be true here", errmes);
    mrmgcom1::setupvcwkst(errmes);
    if (place_updated_coefficients(out, errmes) != out.tpucmi8) internal("E-Expect TPUCMI8=XUCMEM", errmes);
    count_solution_columns(s, out, errmes);
}

int64_t mgcsmr(int32_t csno, std::string& errmes) {
    int32_t mmrdr = 0;
    kvbnf1("mmrdr", mmrdr, errmes);
    // Rounds up to whole blocks and adds one record. If mmrdr is 1020 a block holds 1000 values,
    // so 2500 components give 2499 / 1000 + 2 = 4 records, and 1000 components give 2. No
    // components also give 2, because -1 / 1000 is cut to 0. mmrdr must be greater than 20.
    return (components("cs", csno, errmes) - 1) / (mmrdr - 20) + 2;
}
