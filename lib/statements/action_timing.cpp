/*
 * Times single actions of a run (formulas, submatrices, backsolves, updates) and reports the
 * slowest. A caller gets a start value from mgicpu1act and hands it back to mgcpu1act with a
 * positive statement number, which prints the elapsed time and stores it; a negative number asks
 * for the report of the longest times instead. Formula times live in the tables of mrmgcom1, the
 * others in action_timing::vars(). The report marks what it has listed by changing the sign of the
 * stored time, so those tables are altered by reading them out.
 */
#include "statements/action_timing.h"

#include <vector>

#include "base/clock.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/mgrun1.h"
#include "base/run_state.h"
#include "statements/statement_text.h"

namespace action_timing {

variables& vars() {
    // Being local to the function, the object is built on first use and does not depend on the
    // order in which statics of different source files are set up.
    static run_state::registered<variables> v;
    return v;
}

}  // namespace action_timing

namespace {

using statement_text::name_of;
using statement_text::nl;
using statement_text::quoted;
using statement_text::say;

// Thread count of the kind ("threads =" sets any number, 0 and below included), 0 for an
// unknown kind.
int32_t threads_of(std::string_view acttp) {
    const auto& r = mgrun1::vars();
    if (acttp == "fm") return r.numthreadsforfm;
    if (acttp == "sm") return r.numthreadsforsm;
    if (acttp == "bs") return r.numthreadsforbs;
    if (acttp == "ud") return r.numthreadsforud;
    return 0;
}

// Wall-clock time measures a kind that runs on several threads, CPU time the others.
bool uses_wall_clock(std::string_view acttp) { return threads_of(acttp) > 1; }

bool known_kind(std::string_view caller, std::string_view acttp, std::string& errmes) {
    // The fatal call below does not come back, which is why no value is returned after it.
    if (acttp == "fm" || acttp == "sm" || acttp == "bs" || acttp == "ud") return true;
    statement_text::fatal(caller, "E-Unexpected ACTTP: " + std::string(acttp), termination::internal_error, errmes);
}

double clock_now(std::string_view acttp, std::string& errmes) {
    // The start and the end of an action both come through here. The thread count of the kind must
    // not move across 1 in between, or the difference would mix wall-clock and CPU readings.
    if (uses_wall_clock(acttp)) return kvwalltime();
    double now = 0.0;
    kvcpud(now, errmes);
    return now;
}

std::string time_text(float seconds, std::string& errmes) {
    std::string text(20, ' ');
    mgcpu1actcpustring(seconds, text, errmes);
    return std::string(fixed::trim(text));
}

std::string description(std::string_view acttp, int32_t igno, std::string_view varname, std::string& errmes) {
    std::string text(256, ' ');
    mgcpu1actstring(acttp, igno, varname, text, errmes);
    return std::string(fixed::trim(text));
}

void print_action(std::string_view acttp, float seconds, const std::string& what, std::string& errmes) {
    const char* start = uses_wall_clock(acttp) ? " [Elapsed " : " [CPU ";
    say(start + time_text(seconds, errmes) + " sec. " + what + ".]");
}

// Enters one submatrix time in the list of the ten slowest when it beats the smallest.
void enter_submatrix(int32_t vcno, int32_t eqno, float t, std::string& errmes) {
    auto& a = action_timing::vars();
    // Strictly greater, so a time of zero never takes a slot while the smallest is 0, and a time
    // equal to the smallest leaves the list as it is.
    if (!(t > a.minsmtopcputime)) return;
    // Position 0 marks a list that has had no entry yet. The first time goes to slot 1 and slot 2
    // becomes the next to fill, with a smallest time of 0 so that any positive time is accepted.
    if (a.minsmtopcpupos == 0) {
        if (a.minsmtopcputime != 0.0f) {
            statement_text::fatal("MGCPU1Act", "E-Expect MinSMTopCPUTime zero", termination::internal_error, errmes);
        }
        a.smtopcpuinfo[0] = {vcno, eqno, t};
        a.minsmtopcpupos = 2;
        a.minsmtopcputime = 0.0f;
        return;
    }
    a.smtopcpuinfo[static_cast<std::size_t>(a.minsmtopcpupos - 1)] = {vcno, eqno, t};
    // Finds the slot to be replaced next. With times 5, 3 and 4 and zeros in the empty slots, 5
    // goes to slot 1, 3 to slot 2, and the scan then picks slot 3 for the 4. Empty slots thus fill
    // up before a real time is pushed out.
    int32_t slot = 1;
    for (int32_t i = 2; i <= action_timing::top_submatrices; ++i) {
        if (a.smtopcpuinfo[static_cast<std::size_t>(i - 1)].cputime <
            a.smtopcpuinfo[static_cast<std::size_t>(slot - 1)].cputime) {
            slot = i;
        }
    }
    a.minsmtopcpupos = slot;
    a.minsmtopcputime = a.smtopcpuinfo[static_cast<std::size_t>(slot - 1)].cputime;
}

void end_action(std::string_view acttp, double startcpuvalue, int32_t igno, int32_t vcno, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    auto& a = action_timing::vars();
    // The clock is read before anything else, so looking up names and printing are not charged to
    // the action. Subtracting in double and narrowing afterwards keeps small differences between
    // large clock values.
    const float t = static_cast<float>(clock_now(acttp, errmes) - startcpuvalue);
    std::string what;
    if (acttp == "fm") {
        const int32_t f = m.igtbn(igno);
        // Assigns and does not add, so a formula timed again keeps only its latest time. A number
        // outside the table is still printed but not stored.
        if (f > 0 && f <= m.fmcputime.size()) m.fmcputime(f) = t;
        what = description("fm", igno, "", errmes);
    } else if (acttp == "sm") {
        what = description("sm", igno, m.vcnam(vcno), errmes);
        enter_submatrix(vcno, m.igtbn(igno), t, errmes);
    } else if (acttp == "bs") {
        what = description("bs", igno, m.vcnam(vcno), errmes);
        if (vcno >= 1 && vcno <= a.vcbscputime.size()) a.vcbscputime(vcno) = t;
        if (vcno >= 1 && vcno <= a.vcbsigno.size()) a.vcbsigno(vcno) = igno;
    } else {
        // For an update the statement number leads to a coefficient number, and both the time
        // table and the description use that one.
        const int32_t k = m.udlscn(m.igtbn(igno));
        if (k >= 1 && k <= a.csudcputime.size()) a.csudcputime(k) = t;
        what = description("ud", k, "", errmes);
    }
    print_action(acttp, t, what, errmes);
}

// Statement number of each formula (kind "fm") or equation (kind "eq").
std::vector<int32_t> statements_of(std::string_view kind, int32_t count) {
    const auto& m = mrmgcom1::vars();
    // Element 0 is unused so that the numbers index directly; a negative count still gives this
    // one element. An entry of 0 means no statement was found, and when two statements carry the
    // same number the later one stays.
    std::vector<int32_t> ig(static_cast<std::size_t>(count > 0 ? count : 0) + 1, 0);
    for (int32_t i = 1; i <= m.numig; ++i) {
        const int32_t n = m.igtbn(i);
        if (std::string_view(m.igtp(i)) == kind && n >= 1 && n <= count) ig[static_cast<std::size_t>(n)] = i;
    }
    return ig;
}

// The statement of variable vcno's backsolve: that of the equation the tables name, else the
// one its last timed backsolve reported (a description may leave the equation unnamed).
int32_t backsolve_statement(int32_t vcno, const std::vector<int32_t>& equation_ig) {
    const auto& m = mrmgcom1::vars();
    const auto& a = action_timing::vars();
    const int32_t eq = vcno <= m.vcbseq.size() ? m.vcbseq(vcno) : 0;
    if (eq >= 1 && static_cast<std::size_t>(eq) < equation_ig.size() && equation_ig[static_cast<std::size_t>(eq)] > 0) {
        return equation_ig[static_cast<std::size_t>(eq)];
    }
    // 0 when neither source knows a statement.
    return vcno <= a.vcbsigno.size() ? a.vcbsigno(vcno) : 0;
}

struct entry {
    int32_t position;
    float seconds;
};

// The ten largest positive times, each negated in its table so that it is reported once.
std::vector<entry> longest(const std::vector<float*>& times) {
    // The pointers lead into the live tables, so the sign change outlasts this call. For times 2,
    // 5, 5 the positions come out as 3, 2, 1, since ">=" prefers the later of equal values. Zeros
    // can be picked as best but fail the test for a positive time and are not listed.
    std::vector<entry> list;
    for (int32_t round = 0; round < 10; ++round) {
        float best = 0.0f;
        std::size_t at = 0;
        for (std::size_t i = 0; i < times.size(); ++i) {
            if (*times[i] >= best) {
                best = *times[i];
                at = i;
            }
        }
        if (best > 0.0f) {
            list.push_back({static_cast<int32_t>(at) + 1, best});
            *times[at] = -best;
        }
    }
    return list;
}

template <class C>
std::vector<float*> first_entries(C& column, int32_t n) {
    std::vector<float*> v;
    // Stops at the shorter of n and the column's own size. The addresses hold only while the
    // column is not resized, so they are meant for immediate use.
    for (int32_t i = 1; i <= n && i <= column.size(); ++i) v.push_back(&column(i));
    return v;
}

void report_longest(std::string_view acttp, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    auto& a = action_timing::vars();
    std::vector<float*> times;
    const char* heading = "";
    if (acttp == "fm") {
        times = first_entries(m.fmcputime, m.numfm);
        heading = " Formula CPU times follow.";
    } else if (acttp == "bs") {
        times = first_entries(a.vcbscputime, m.numvc);
        heading = " Backsolve CPU times follow.";
    } else if (acttp == "ud") {
        times = first_entries(a.csudcputime, m.numcs);
        heading = " Update CPU times follow.";
    } else {
        for (auto& slot : a.smtopcpuinfo) times.push_back(&slot.cputime);
        heading = " Submatrix CPU times follow.";
    }
    const std::vector<entry> list = longest(times);
    // With no positive time left, not even the heading is printed.
    if (list.empty()) return;
    const std::vector<int32_t> formula_ig = statements_of("fm", m.mmnfm);
    const std::vector<int32_t> equation_ig = statements_of("eq", m.mmneq);
    const std::string k = std::to_string(list.size());
    say(std::string(nl) + "Longest " + k + heading);
    for (const entry& e : list) {
        std::string what;
        if (acttp == "fm") {
            what = description("fm", formula_ig.at(static_cast<std::size_t>(e.position)), "", errmes);
        } else if (acttp == "ud") {
            what = description("ud", e.position, "", errmes);
        } else if (acttp == "bs") {
            what = description("bs", backsolve_statement(e.position, equation_ig), m.vcnam(e.position), errmes);
        } else {
            // For submatrices the position is a slot of the slowest list, not an equation or
            // variable number; both of these are taken from the slot.
            const auto& slot = a.smtopcpuinfo[static_cast<std::size_t>(e.position - 1)];
            what = description("sm", equation_ig.at(static_cast<std::size_t>(slot.eqno)), m.vcnam(slot.vcno),
                               errmes);
        }
        print_action(acttp, e.seconds, what, errmes);
    }
    say("End of report of longest " + k + " CPU times." + std::string(nl));
}

}  // namespace

void mgicpu1act(std::string_view acttp, double& startcpuvalue, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGICPU1Act"};
    kv_callinfo::call_frame frame(name);
    if (!known_kind("MGICPU1Act", acttp, errmes)) return;
    startcpuvalue = clock_now(acttp, errmes);
}

// The sign of igno chooses the task: positive ends an action, negative prints the report, and 0
// does nothing. The report ignores startcpuvalue and vcno.
void mgcpu1act(std::string_view acttp, double startcpuvalue, int32_t igno, int32_t vcno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPU1Act"};
    kv_callinfo::call_frame frame(name);
    if (!known_kind("MGCPU1Act", acttp, errmes)) return;
    if (igno > 0) end_action(acttp, startcpuvalue, igno, vcno, errmes);
    if (igno < 0) report_longest(acttp, errmes);
}

// Writes the text that names an action. igno is a statement number for "fm", "sm" and "bs" but a
// coefficient number for "ud". An unknown kind leaves actstring untouched, whereas a formula of a
// type other than "u" or "e" that has a coefficient gives an empty text.
void mgcpu1actstring(std::string_view acttp, int32_t igno, std::string_view varname, std::string& actstring,
                     std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGCPU1ActString"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    std::string text;
    if (acttp == "fm") {
        const int32_t f = m.igtbn(igno);
        // A formula number below 1 is not looked up; k then becomes 0 and the line number alone
        // identifies the formula.
        const int32_t k = f >= 1 ? m.fmlscn(f) : 0;
        const std::string line = std::to_string(m.iglno(igno));
        if (k <= 0) {
            text = "Formula at line number " + line;
        } else if (m.fmtp(f) == "u") {
            text = "Formula for " + quoted(name_of(m.csnam(k))) + " at line number " + line;
        } else if (m.fmtp(f) == "e") {
            text = "Formula for " + quoted(name_of(m.csnam(k))) + " (introduced in condensation)";
        }
    } else if (acttp == "sm" || acttp == "bs") {
        const int32_t e = m.igtbn(igno);
        text = std::string(acttp == "sm" ? "Submat. Var " : "Bsolve. Var ") + quoted(name_of(varname)) + " eq " +
               quoted(name_of(m.eqnam(e)));
    } else if (acttp == "ud") {
        text = "Update of Coefficient " + quoted(name_of(m.csnam(igno)));
    } else {
        return;
    }
    fixed::assign(actstring, text);
}

void mgcpu1actcpustring(float cpuseconds, std::string& cpustring, std::string& /*errmes*/) {
    if (cpuseconds == 0.0f) {
        fixed::assign(cpustring, "zero");
        return;
    }
    std::string text = fortran_format::format_real("F14.4", cpuseconds);
    // The leading blanks of the 14-wide field have to go first, or the comparison with "0.0000"
    // below could not match.
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    // A time too small for four decimals must not look like zero: 0.00003 is formatted as 0.0000
    // and becomes "less than 0.0001", while an exact zero was already answered with "zero".
    fixed::assign(cpustring, text == "0.0000" ? "less than 0.0001" : text);
}
