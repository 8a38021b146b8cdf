/*
 * Decides whether the set an index ranges over may stand where another set is expected, and
 * reports at most one mismatch for each call. The test narrows step by step: both sets must agree
 * on being intertemporal, then their element status picks a comparison of stems or a search of the
 * SUBSET statements. The set tables are only read here. Failures go through mrsme2, which stops
 * the run when semantic checks are off, so callers need semchk on.
 */
#include "extra/index_sets.h"

#include <array>
#include <span>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "manual/kvmanref.h"
#include "rwd/subset_relation.h"
#include "tables/mrmgcom1.h"

namespace {


std::string quoted(std::string_view name) { return "\"" + std::string(fixed::trim(name)) + "\""; }

std::string set_name(int32_t s) { return quoted(mrmgcom1::vars().stnam(s)); }

}  // namespace

bool index_sets::is_listed_subset(int32_t small, int32_t big, std::string_view currentpostsim, std::string& errmes) {
    // The work stack of these callers; single statements need none of it.
    std::array<int32_t, 200> ssdecn{};
    bool answer = false;
    int32_t level = 0;
    // The 200 repeats the length of ssdecn, so the two must change together.
    mrsmis(small, big, currentpostsim == "n", mrmgcom1::vars().numss, answer, level, 200,
           "DSSDEC declared locally in MRSGA", 0, std::span<int32_t>(ssdecn), subset_search::single_statements,
           errmes);
    return answer;
}

void mrsitch(int32_t setno, int32_t exsetn, std::string_view indexexptype, std::string_view thisindexname,
             std::string_view currentpostsim, int32_t sttok, const parser_state::statement_text& text,
             std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSITCH"};
    kv_callinfo::call_frame frame(name);

    // The description is built before the set numbers are looked at, so an unexpected indexexptype
    // stops the run even when a set is 0.
    std::string desc;
    if (indexexptype == "i") {
        desc = "index " + quoted(thisindexname);
    } else if (indexexptype == "e") {
        desc = "index expression";
    } else if (indexexptype == "E") {
        desc = "first argument of $POS";
    } else {
        fixed::assign(errmes, "E-Unexpected IndexExpType: " + std::string(indexexptype));
        termination::error_stop("MRSITCH", errmes, termination::internal_error);
    }
    // This must precede the lookups below, which use both numbers as table positions.
    if (setno < 1 || exsetn < 1) return;

    const auto& m = mrmgcom1::vars();
    const bool set_it = m.sttp(setno) == "i";
    const bool expected_it = m.sttp(exsetn) == "i";
    const std::string ex = set_name(exsetn);
    const std::string got = set_name(setno);
    // Runs before the explain lines in each failing case, so that they follow the marked
    // statement.
    auto report = [&] { mrsme2(parser_state::vars().rdlno, sttok, text, errmes); };
    auto fixed_elements_lines = [&] {
        report();
        explain(" Expected " + desc);
        explain("  to range over " + ex + " or a subset of " + ex);
        explain("   since set " + ex + " has fixed elements.");
    };

    if (set_it && !expected_it) {
        report();
        explain(" Expected " + desc + " to range over non-intertemporal set");
        explain("    (either " + ex + " or a subset of " + ex + ")\\\\n    but it is ranging over intertemporal set " +
            got + ".");
        return;
    }
    if (!set_it && expected_it) {
        report();
        explain(" Expected " + desc + " to range over intertemporal set");
        explain("    (either " + ex + " or a subset of " + ex +
            ")\\\\n    but it is ranging over non-intertemporal set " + got + ".");
        return;
    }
    // Both sets are of the same kind from here on, so testing one is enough; two non-intertemporal
    // sets pass without a subset test.
    if (!set_it) return;

    const std::string& got_status = m.stelst(setno);
    const std::string& ex_status = m.stelst(exsetn);
    if (got_status == "i" && ex_status == "i") {
        // Two sets with the same stem agree whatever their names, and neither has to be a subset
        // of the other.
        if (m.stistm(setno) == m.stistm(exsetn)) return;
        report();
        explain(" Expected " + desc + " to range over a set with intertemporal element");
        explain("  stem " + quoted(m.stistm(exsetn)) + " (the intertemporal element stem for set " + ex + ")");
        explain("   but it is ranging over the set " + got + " with intertemporal element stem " +
            quoted(m.stistm(setno)) + ".");
    } else if (got_status == "i" && ex_status == "f") {
        fixed_elements_lines();
    } else if (got_status == "f" && ex_status == "f") {
        // A set also passes against itself, since is_listed_subset accepts equal sets.
        if (index_sets::is_listed_subset(setno, exsetn, currentpostsim, errmes)) return;
        fixed_elements_lines();
    } else {
        // Other status pairs, such as fixed elements where a stem is expected, end without a
        // report or the manual reference.
        return;
    }
    kvmanref::manreftt("kvd2.7.4", "[See section 7.4 of DUV-2.]", errmes);
}
