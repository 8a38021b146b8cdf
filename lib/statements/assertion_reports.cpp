/*
 * Reports failed assertions and range-check warnings, and resets the state these reports and the
 * preliminary pass depend on. For a failing assertion mgasf1 runs once per failing element, then
 * mgasf2 closes with a summary, has mgasfcv write the values involved, and either counts a warning
 * or stops the run. The counters live in two shared blocks, which mgirwa sets at the start and
 * mgerwa reads for the closing summary. The number of failing elements only counts up here, so it
 * has to be zero before the elements of a new assertion are tested.
 */
#include "statements/assertion_reports.h"

#include <vector>

#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "model/string_store.h"
#include "rungekutta/rungekutta.h"
#include "statements/aritherror.h"
#include "statements/statement_text.h"
#include "tables/element_names.h"
#include "base/run_cleanup.h"
#include "tables/program_hooks.h"

namespace mgbas1 {

assertion_state& assertions() {
    static run_state::registered<assertion_state> s;
    return s;
}

bool next_assert_fail_header(std::string& header) {
    auto& s = assertions();
    // The I4.4 format below holds four digits, so numbering ends at 9999; the counter then stays
    // put and later calls keep returning false.
    if (s.numheadassertfailwritten >= 9999) return false;
    ++s.numheadassertfailwritten;
    // Done at the first header only, so a run that writes none never switches the file to "keep".
    // The counter must already be raised for this test to work.
    if (s.numheadassertfailwritten == 1 && units::is_open(s.assertfailunit)) {
        termination_types::set_file_handle(s.assertfailunit, "Assert Fail file", "keep");
        run_cleanup::forget_file(std::string(fixed::trim(s.assertfailfilename)));
    }
    // I4.4 pads with zeros: header 7 becomes "0007".
    header = fortran_format::format_int("I4.4", s.numheadassertfailwritten);
    return true;
}

}  // namespace mgbas1

namespace mgrcw1 {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgrcw1

namespace {

using statement_text::name_of;
using statement_text::nl;
using statement_text::quoted;
using statement_text::say;

std::string nl_s() { return std::string(nl); }

// In warn mode, element lines stop once more than mxaswn assertions have failed.
bool warnings_exhausted() {
    // mgasf2 raises naswn after its report, so an assertion sees only the failures before it. With
    // mxaswn 5 the sixth failing assertion (naswn 5) still gets element lines; the seventh (naswn
    // 6) does not.
    const auto& s = mgbas1::assertions();
    return mgbas1::vars().doasch == "w" && s.naswn > s.mxaswn;
}

// Depends on currentigno naming the statement being evaluated, since iglno is looked up by it.
std::string current_line() {
    return std::to_string(mrmgcom1::vars().iglno(aritherror::vars().currentigno));
}

std::string element_list(int32_t asnarg, const std::array<int32_t, 7>& argarray,
                         const std::array<int32_t, 7>& argsetnoarray, std::string& errmes) {
    std::string text(512, ' ');
    int32_t length = 0;
    // Both arrays hold 7 entries, so the copies stop there even if asnarg is larger.
    const auto n = static_cast<std::ptrdiff_t>(std::min(asnarg, 7));
    kvatc2(asnarg, std::vector<int32_t>(argarray.begin(), argarray.begin() + n),
           std::vector<int32_t>(argsetnoarray.begin(), argsetnoarray.begin() + n), mrmgcom1::vars(), pvinc3::vars(),
           ",", false, text, length, errmes);
    // A negative length would become a huge size_t in the cast and return all 512 characters; it
    // is raised to 0 instead.
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

std::string mir_file() { return quoted(fixed::trim(mgbas1::vars().mirfilename)); }

}  // namespace

// Leaves the header counter, the Assert Fail file's name and unit, and numassfailpos alone, so
// header numbers carry on from where they were.
void mgirwa(std::string& /*errmes*/) {
    auto& r = mgrcw1::vars();
    r.ninrw = r.nudrw = r.nexrw = 0;
    r.mxinrw = r.mxudrw = r.mxexrw = 5;
    auto& s = mgbas1::assertions();
    s.mxaswn = 5;
    s.naswn = 0;
    s.mxassfailpos = 20;
}

void mgasf1(bool& assok, int32_t asnarg, std::string_view aslab, const std::array<int32_t, 7>& argarray,
            const std::array<int32_t, 7>& argsetnoarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASF1"};
    kv_callinfo::call_frame frame(name);
    auto& s = mgbas1::assertions();
    // Counted before the limit is tested and even when nothing is printed, because mgasf2 works
    // out the number of suppressed positions from it.
    ++s.numassfailpos;
    assok = false;
    if (!warnings_exhausted() && s.numassfailpos <= s.mxassfailpos) {
        if (!fixed::is_blank(aslab)) {
            say(nl_s() + " %% Assertion " + quoted(fixed::trim(aslab)) + " does not hold");
        } else {
            say(nl_s() + " %% The assertion at line number " + current_line() + " does not hold");
        }
        // An assertion without quantifiers has no element to name, so this line is left out.
        if (asnarg > 0) {
            say(std::string("  when ") + (asnarg == 1 ? "quantifier is" : "quantifiers are") + " " +
                element_list(asnarg, argarray, argsetnoarray, errmes) + ".");
        }
    }
    // Reported or not, an adaptive Runge-Kutta step in progress is given up.
    rungekutta::rkenv().setearlyabort(2);
}

void mgasf2(std::string_view caller, std::string_view aslab, bool& assok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASF2"};
    kv_callinfo::call_frame frame(name);
    auto& s = mgbas1::assertions();
    // With 25 failing elements and a limit of 20, the message gives 5. It is skipped once warnings
    // are exhausted, because then none of this assertion's elements were listed.
    if (s.numassfailpos > s.mxassfailpos && !warnings_exhausted()) {
        say(nl_s() + " [Suppressed another " + std::to_string(s.numassfailpos - s.mxassfailpos) +
            " positions where assertion failed.]");
    }
    const std::string soft_break = "\\\\b";
    if (!fixed::is_blank(aslab)) {
        say(nl_s() + " Assertion " + quoted(fixed::trim(aslab)) + " does not hold.");
        say(" This Assertion is at line number " + current_line() + " in the MIR file" + soft_break + "  " +
            mir_file() + ".");
    } else {
        say(nl_s() + " Assertion at line number " + current_line() + " does not hold. MIR file is" + soft_break +
            "  " + mir_file() + ".");
    }
    // Comes before the choice between warning and stop, so the values are in the file even when
    // the run ends here. In warn mode they are still written after the element lines have ceased,
    // as long as headers remain.
    mgasfcv(caller, aritherror::vars().currentigno, aslab, errmes);
    if (mgbas1::vars().doasch == "w") {
        // Undoes the false set by mgasf1, so that the caller treats the assertion as passed and
        // goes on.
        assok = true;
        ++s.naswn;
        termination::kvwrn("in", 1, "failed assertion");
        return;
    }
    statement_text::fatal("MGASF2", "E-Assertion does not hold", termination::ordinary_error, errmes);
}

void mgasfcv(std::string_view /*caller*/, int32_t thisigno, std::string_view assertlabel, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASFCV"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    int32_t skip = 0;
    // csrig holds the entries of all statements end to end. If statements 1 and 2 have 3 and 2
    // entries, skip is 5 for statement 3 and its first entry is csrig(6).
    for (int32_t i = 1; i < thisigno; ++i) skip += m.ncsrig(i);
    const int32_t count = m.ncsrig(thisigno);
    // An assertion's entries begin with the marker -100; without it the rest cannot be read as a
    // list of quantities. Failing this test only gives a message, not an error.
    if (count < 1 || m.csrig(skip + 1) != -100) {
        say(" %%  [Unable to write values - the formula is NOT" + nl_s() +
            "     an assertion OR no information yet in csrig()]");
        return;
    }
    auto& s = mgbas1::assertions();
    std::string first;
    std::string last;
    int32_t written = 0;
    // Starts at 2 to pass over the marker. A positive entry is a coefficient number, a negative
    // one a variable number: 12 means csnam(12), -4 means vcnam(4).
    for (int32_t k = 2; k <= count; ++k) {
        const int32_t entry = m.csrig(skip + k);
        const bool coefficient = entry > 0;
        const std::string quantity = name_of(coefficient ? m.csnam(entry) : m.vcnam(-entry));
        std::string header;
        if (!mgbas1::next_assert_fail_header(header)) {
            say(" [Sorry unable to write values of " + quoted(quantity) + " - have run out of headers]");
            // Headers already written are still reported below; the remaining quantities are
            // dropped.
            break;
        }
        ++written;
        if (first.empty()) first = header;
        last = header;
        std::string lname = "Values of " + quantity + " in assertion " + name_of(assertlabel);
        if (lname.size() > 70) lname.resize(70);
        statement_text::write_whole(coefficient ? "cs" : "vc", coefficient ? entry : -entry, s.assertfailunit,
                                    header, lname, false, errmes);
    }
    // Reached when the assertion lists no quantities or no header was left at the start.
    if (written == 0) return;
    const std::string file = nl_s() + "  of file " + quoted(fixed::trim(s.assertfailfilename)) + ".";
    if (written == 1) {
        say(" Have written coeff/var values to header " + quoted(first) + file);
    } else {
        say(" Have written coeff/var values to headers " + quoted(first) + " to " + quoted(last) + file);
    }
}

void mgcaiv(int32_t kstepa, int32_t kmstsl, int32_t ksinta, bool autacc, bool postsimpass3, double silen,
            float minsil, std::string_view minsfl, std::string_view udrtst, std::string_view inrtst, bool& ovok,
            bool& contsi, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCAIV"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    // The loop does not stop after a failed check. ovok and contsi are passed on as they come and
    // are not set here, so the caller must initialise them: with no restricted coefficient they
    // return unchanged.
    for (int32_t csno = 1; csno <= m.numcs; ++csno) {
        if (m.csvrp(csno) == 0) continue;
        // Built afresh for each coefficient, so nothing carries over from the previous check.
        program_hooks::range_check request;
        request.csno = csno;
        request.when = "s";
        request.kstepa = kstepa;
        request.kmstsl = kmstsl;
        request.ksinta = ksinta;
        request.autacc = autacc;
        request.postsimpass3 = postsimpass3;
        request.silen = silen;
        request.minsil = minsil;
        request.minsfl = std::string(minsfl);
        request.udrtst = std::string(udrtst);
        request.inrtst = std::string(inrtst);
        mgpcuv(request, ovok, contsi, errmes);
    }
}

void mgerwa(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGERWA"};
    kv_callinfo::call_frame frame(name);
    const auto& r = mgrcw1::vars();
    const int32_t total = r.ninrw + r.nudrw + r.nexrw;
    if (total > 0) {
        say(nl_s() + " %%WARNING. There have been " + std::to_string(total) + " range-check warnings." + nl_s() +
            "  [Search for '%% Test that ' in your log " + nl_s() +
            "    file to see the first few of each type of these warnings.]");
        // Only kinds that occurred are named: counts of 3, 0 and 2 give a total of 5 and " Initial
        // Extrapolated".
        std::string kinds;
        if (r.ninrw > 0) kinds += " Initial";
        if (r.nudrw > 0) kinds += " Updated";
        if (r.nexrw > 0) kinds += " Extrapolated";
        say("  These warnings relate to the following types of values:" + nl_s() + kinds);
        // Adds a single warning for the whole summary, whatever the total. The assertion part
        // below adds none, as mgasf2 has already counted each failure.
        termination::kvwrn("in", 1);
    }
    const auto& s = mgbas1::assertions();
    if (s.naswn > 0) {
        say(nl_s() + " %%WARNING. There have been " + std::to_string(s.naswn) +
            " warnings that an assertion failed." + nl_s() + "  [Search for " + quoted("%% Assertion ") + " or " +
            quoted("%% This assertion") + nl_s() + " in your log file to see the first few of these warnings.]");
        say(" The values of the Coefficients and Variables involved in  these assertion failures are in Header "
            "Array file" +
            nl_s() + "  " + quoted(fixed::trim(s.assertfailfilename)) + ".");
    }
}

void mgbpre(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGBPRE"};
    kv_callinfo::call_frame frame(name);
    pvinc1::totals().tprcm = 0;
    pvinc1::totals().tpicm = 0;
    auto& m = mrmgcom1::vars();
    // Fill first, then mark: a coefficient with 2 arguments ends as -1, -1 followed by 1s, and a
    // scalar keeps 1 throughout. The -1 entries stand until the preliminary pass sets the sizes.
    for (auto& dims : m.csdim.store()) dims.fill(1);
    // The second bound matters when the table has fewer entries than numcs; the subset loop below
    // is guarded the same way.
    for (int32_t csno = 1; csno <= m.numcs && csno <= m.csdim.size(); ++csno) {
        auto& dims = m.csdim(csno);
        for (int32_t i = 0; i < m.csnind(csno) && i < static_cast<int32_t>(dims.size()); ++i) dims[static_cast<std::size_t>(i)] = -1;
    }
    pvinc6::vars().nssmp = 0;
    for (int32_t s = 1; s <= m.numss && s <= m.ssmpst.size(); ++s) m.ssmpst(s) = 0;
}
