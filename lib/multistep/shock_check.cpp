/*
 * Checks that the accumulated solution gives each tested exogenous component the shock it was due,
 * at the end of a multi-step solution, of a subinterval or of the run. mgcshs reads the exogenous
 * and shocked lists from the work file, gets the shocks from that file or from the mgcpsi
 * callback, and turns the lists into one character per condensed column. It then walks the model's
 * variables with running offsets that tie solution columns, condensed columns and shock positions
 * together. Failures go to record_failure, which leaves message and counts in the shsolcheck1 and
 * shsolcheck2 blocks; at "end" the shocks also replace the solution values compared.
 */
#include "multistep/shock_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/state_strings.h"
#include "base/termination.h"
#include "files/positioning.h"
#include "har/component_lists.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "statements/component_values.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace shsolcheck1 {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace shsolcheck1

namespace shsolcheck2 {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace shsolcheck2

namespace {

constexpr std::string_view caller = "MGCSHS";
constexpr std::string_view blank_tag = "    ";

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

std::string re(float x) { return m_str::str_from_re(x).chars(); }

std::string digits(int32_t n, std::string& errmes) {
    std::string text(12, ' ');
    int32_t length = 0;
    // Twelve characters hold any 32-bit integer, the longest being 11 with its sign. A negative
    // length is taken as 0, so that substr gives an empty text.
    kvpitc(n, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// Compares without regard to case. The sizes are tested first because std::equal is given no end
// for the second text, and the casts are needed because tolower is undefined for negative char
// values.
bool is_newton_variable(std::string_view name) {
    constexpr std::string_view newton = "$del_Newton";
    const std::string_view n = fixed::trim(name);
    if (n.size() != newton.size()) return false;
    return std::equal(n.begin(), n.end(), newton.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Component k of model variable vcno as name(e1, e2 ...).
std::string component_name(int32_t vcno, int32_t k, std::string& errmes) {
    std::string text(128, ' ');
    int32_t length = 0;
    mgcvac("va", vcno, true, k, std::array<int32_t, 7>{}, ", ", false, text, length, errmes);
    return std::string(fixed::trim(text));
}

// counts has one entry per condensed variable, and total is the number of entries used in list. A
// variable listed in full has its size as count but takes no list entries, so total can be less
// than the sum of counts: sizes 3 and 4 with counts 3 and 2 give a total of 2.
struct pointer_list {
    std::vector<int32_t> counts;
    std::vector<int32_t> list;
    int32_t total = 0;
};

// What one failure needs for its description.
struct failure {
    // error is a ratio's distance from 1 when ratio is true, otherwise an absolute difference.
    // shval has a meaning only for a shocked component.
    std::string name;
    bool shocked = false;
    bool ratio = false;
    float error = 0.0f;
    float shval = 0.0f;
    float solval = 0.0f;
};

void record_failure(const failure& f, std::string_view when, int32_t kmstsl, int32_t ksint, bool showallerrors,
                    std::string& errmes) {
    auto& b1 = shsolcheck1::vars();
    // Without showallerrors the first failure keeps its message and size, and later ones are only
    // counted. With it each failure is described and printed, so the blocks end up holding the
    // last one.
    if (b1.shsolcheckfatalerror && !showallerrors) {
        ++b1.numshsolfatalerrors;
        return;
    }
    const bool endmstsl = when == "endmstsl";
    std::vector<std::string> lines;
    lines.emplace_back(" %%  There was a problem accumulating the results for");
    lines.push_back(" " + f.name + (f.shocked ? " (which is a shocked component)." : " which is exogenous and not shocked."));
    // At the end of a multi-step solution the sentence runs on into the next line, so the full
    // stop is left to that line.
    lines.push_back(" This happened in subinterval number " + digits(ksint, errmes) + (endmstsl ? "" : "."));
    if (endmstsl) lines.push_back("    at the end of multi-step solution number " + digits(kmstsl, errmes) + ".");
    lines.emplace_back(f.ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]");
    auto& mess = shsolcheck2::vars().shsolcheckmess;
    // All message lines are rewritten, the unused ones as blanks, so that nothing of a longer
    // earlier message remains. The printing below skips the blank ones.
    for (std::size_t i = 0; i < mess.size(); ++i) {
        mess[i] = fixed::make(i < lines.size() ? std::string_view(lines[i]) : std::string_view(), shsolcheck2::line_length);
    }
    b1.shsolcheckfatalerror = true;
    ++b1.numshsolfatalerrors;
    b1.shsolcheckerrorreal = f.error;
    if (!showallerrors) return;
    for (const std::string& line : mess) {
        if (!fixed::is_blank(line)) kv_output::kv_to_out_1('t', 0, m_str::str(fixed::trim(line)));
    }
    kv_output::kv_to_out('t', 0, " [Size of error is ", re(f.error), ".]");
    if (f.shocked) {
        kv_output::kv_to_out('t', 0, "SHVAL=", re(f.shval), ", SOLVAL=", re(f.solval));
    } else {
        kv_output::kv_to_out('t', 0, "SOLVAL=", re(f.solval));
    }
}

}  // namespace

// A mismatch does not stop the run here; the caller finds it in shsolcheck1. The stops in this
// routine are for an unknown whencalled, a missing callback and offsets that do not agree. mgcpsi
// may be null as long as the shocks come from the file.
void mgcshs(std::string_view whencalled, int32_t swkun, int32_t kmstsl, int32_t ksint, bool cpdoac, double sidone,
            double silen, multistep::stretch_shocks mgcpsi, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCSHS"};
    kv_callinfo::call_frame frame(name);
    auto& b1 = shsolcheck1::vars();
    // The count runs on from call to call; its value on entry lets the closing message give only
    // the failures of this call.
    const int32_t numshsolfatalerrorsorig = b1.numshsolfatalerrors;
    const bool tight = mgdebg::is_on(198);
    // Normally the solution may differ from its shock by 1 percent; debug option 198 narrows that
    // to about one part in ten million.
    const float minrat = tight ? 0.9999999f : 0.99f;
    const float maxrat = tight ? 1.0000001f : 1.01f;
    const float tol = tight ? 2e-11f : 0.0002f;
    // Below this size a shock is compared by difference, from it upwards by ratio. Debug option
    // 198 does not move this limit.
    const float minshtol = 0.0002f;
    const bool showallerrors = mgdebg::is_on(197);

    // Which shocks and which solution.
    const std::string_view when = fixed::trim(whencalled);
    bool useorigshocks = true;  // read from the file, else partitioned
    bool usemstsol = false;
    std::string_view shrdhd = "SHOC";
    double done = 0.0;
    double length = 1.0;
    if (when == "end") {
    } else if (when == "endint") {
        // Before the last subinterval only part of the shocks has been applied, so the comparison
        // is with the part from 0 to sidone + silen: 0.25 and 0.25 give done 0 and length 0.5. The
        // limit just under 1 lets a sum with rounding error still count as the whole, for which
        // the file's own shocks serve.
        if (sidone + silen < static_cast<double>(0.999995f)) {
            useorigshocks = false;
            length = sidone + silen;
        }
    } else if (when == "endmstsl") {
        // The values compared are those of one multi-step solution, which covers this subinterval
        // alone. The partition therefore starts at sidone and has length silen, unless cpdoac has
        // the shocks read under "SHCI".
        usemstsol = true;
        if (cpdoac) {
            shrdhd = "SHCI";
        } else {
            useorigshocks = false;
            done = sidone;
            length = silen;
        }
    } else {
        stop("E-Unexpected WhenCalled:" + std::string(whencalled), errmes);
    }
    const bool end = when == "end";
    const bool inuse_current = usemstsol && cpdoac;

    auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    const int32_t numcvc = c.numcvc;
    const auto nvar = static_cast<std::size_t>(std::max(numcvc, 0));
    const std::span<const int32_t> sizes = std::span<const int32_t>(c.cvcncp.store()).first(nvar);
    // At least one element, here and in the other work arrays, so that an empty model or list
    // still gives the routines below real storage.
    const auto capacity = static_cast<std::size_t>(std::max(s.mmlist, 1));
    const auto fresh = [&] { return pointer_list{std::vector<int32_t>(std::max<std::size_t>(nvar, 1), 0),
                                                 std::vector<int32_t>(capacity, 0), 0}; };
    std::vector<float> useshock(static_cast<std::size_t>(std::max(s.mmshk, 1)), 0.0f);
    pointer_list origex = fresh();
    pointer_list origsh = fresh();
    pointer_list usesh = fresh();

    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    // Switched off only for the two list reads; the setting kept in echo is put back after them.
    kvseha("off", errmes);
    kvrew(swkun, errmes);
    rptrd(swkun, "OREX", true, "4b", numcvc, sizes, origex.counts, origex.total, "MMLIST", origex.list, errmes);
    rptrd(swkun, "SHCK", true, "4b", numcvc, sizes, origsh.counts, origsh.total, "MMLIST", origsh.list, errmes);
    kvseha(fixed::trim(echo), errmes);

    // The shocked list in use.
    if (inuse_current) {
        // With cpdoac at the end of a multi-step solution the shocked components are those now in
        // memory, which can differ from the file's list. In the other cases the list in use is a
        // copy of the file's.
        eqptr(numcvc, c.shcomp.store(), s.mmlist, s.tshlst, s.shlst.store(), usesh.counts, usesh.total, usesh.list,
              errmes);
    } else {
        eqptr(numcvc, origsh.counts, s.mmlist, origsh.total, origsh.list, usesh.counts, usesh.total, usesh.list, errmes);
    }

    int32_t usetshock = 0;
    if (useorigshocks) {
        // The list reads have moved the unit on, so it is set back before the search for the shock
        // header.
        kvrew(swkun, errmes);
        std::string tempch = fixed::blanks(4);
        posfil(swkun, shrdhd, tempch, errmes);
        std::string tfilpb = fixed::blanks(4);
        r1r1bd(swkun, "MMSHK", useshock, 1, usetshock, blank_tag, tfilpb, errmes);
    } else {
        if (mgcpsi == nullptr) stop("E-No partition of the shocks", errmes);
        // The number of shocks is the sum of counts, not usesh.total, because fully shocked
        // variables have no list entries: sizes 3 and 4 with counts 3 and 2 need 5 shocks although
        // total is 2.
        for (std::size_t v = 0; v < nvar; ++v) usetshock += usesh.counts[v];
        std::string cvctp(nvar, ' ');
        for (std::size_t v = 0; v < nvar; ++v) {
            const std::string& t = c.cvctp(static_cast<int64_t>(v) + 1);
            cvctp[v] = t.empty() ? ' ' : t[0];
        }
        mgcpsi(swkun, std::span<const int32_t>(usesh.counts).first(nvar), cvctp, useshock, usetshock, done, length,
               errmes);
    }

    // One character per condensed column.
    int32_t ncol = 0;
    for (const int32_t n : sizes) ncol += n;
    // Gives 'y' for the columns in the list and 'n' for the rest, so that the walk can look up a
    // component by its column without following the list entries.
    const auto state_string = [&](const pointer_list& l) {
        std::string chars(static_cast<std::size_t>(std::max(ncol, 1)), 'n');
        ssltc('y', 'n', l.counts, l.list, sizes, ncol, numcvc, s.mmlist, chars, 1, errmes);
        return chars;
    };
    const std::string origexcmpaschar = state_string(origex);
    const std::string origshcompaschar = state_string(origsh);
    const std::string useshcompaschar = state_string(usesh);

    int32_t ntoread = 0;
    if (usemstsol) pvinc5::mgarmstsol(true, ntoread, mgdebg::debg(123), errmes);
    // Returns a reference because the walk writes through it at "end"; usemstsol is false then, so
    // it is endsol that changes. The mgarmstsol call above must precede any use of mstsol_at, and
    // mgwdmstsol follows the last.
    const auto solution = [&](int32_t col) -> float& {
        return usemstsol ? s.mstsol_at(col, 1, kmstsl) : s.endsol(col);
    };

    const auto& m = mrmgcom1::vars();
    // solskip counts the columns of "b" and "c" variables, cvcskip those of "c" variables only.
    // After a "b" variable with 5 components, the second component of the first "c" variable has
    // solution column 7 but index 1 in the state strings.
    int32_t solskip = 0;
    int32_t cvcskip = 0;
    int32_t kcvc = 0;
    int32_t kbvc = 0;
    int32_t shkpos = 0;
    int32_t origexlstskip = 0;
    int32_t origshlstskip = 0;
    int32_t useshlstskip = 0;
    float maxerror = 0.0f;
    for (int32_t vcno = 1; vcno <= m.numvc; ++vcno) {
        const std::string_view status = fixed::trim(m.vcstat(vcno));
        if (status == "b") {
            ++kbvc;
            solskip += c.bvcncp(kbvc);
            continue;
        }
        if (status != "c") continue;
        ++kbvc;
        ++kcvc;
        const auto v = static_cast<std::size_t>(kcvc - 1);
        const int32_t ncomp = c.cvcncp(kcvc);
        const bool tested = origex.counts[v] > 0 && c.excmp(kcvc) > 0;
        const bool newton = is_newton_variable(c.cvcnam(kcvc));
        for (int32_t k = 1; k <= ncomp; ++k) {
            const auto cvcol = static_cast<std::size_t>(cvcskip + k - 1);
            const int32_t col = solskip + k;
            const bool inuse = useshcompaschar[cvcol] == 'y';
            if (inuse) {
                // Shocks are stored in the order of the components in use, so the position moves
                // on for each of them, tested or not. Moving this below the next test would pair
                // later components with the wrong shocks.
                ++shkpos;
                if (shkpos > usetshock) stop("E-SHKPOS/UseTShock problem", errmes);
            }
            if (!tested) continue;
            if (col > s.tbcol) stop("E-SOLSKIP/TBCOL problem", errmes);
            float& solref = solution(col);
            const float solval = solref;
            if (origshcompaschar[cvcol] == 'y') {
                // Shocked in the initial list but not in the list in use (the accurate run of
                // a complementarity model): no shock of its own to compare with.
                if (!inuse) continue;
                const float shval = useshock[static_cast<std::size_t>(shkpos - 1)];
                if (mgdebg::is_on(139)) {
                    kv_output::kv_to_out('t', 0, "MGCSHS. ", component_name(vcno, k, errmes), ", component ",
                                         digits(k, errmes), ". SHVAL=", re(shval), ", SOLVAL=", re(solval));
                }
                if (!newton) {
                    failure f{{}, true, false, 0.0f, shval, solval};
                    bool failed = false;
                    // A ratio is useless for a shock at or near zero. With the normal tolerance a
                    // shock of 0.0001 passes with a solution of 0.00025, a difference of 0.00015,
                    // and fails with 0.00035. Such a difference enters maxerror only when it
                    // fails, while ratio errors always do.
                    if (std::fabs(shval) < minshtol) {
                        f.error = std::fabs(solval - shval);
                        failed = f.error > tol;
                        if (failed) maxerror = std::max(maxerror, f.error);
                    } else {
                        f.ratio = true;
                        f.error = std::fabs(1.0f - solval / shval);
                        maxerror = std::max(maxerror, f.error);
                        if (shval > 0.0f) {
                            failed = solval < shval * minrat || solval > shval * maxrat;
                        } else {
                            // For a negative shock the two bounds change places: -10 allows -10.1
                            // to -9.9, and -10.1 is shval * maxrat.
                            failed = solval < shval * maxrat || solval > shval * minrat;
                        }
                    }
                    if (failed) {
                        f.name = component_name(vcno, k, errmes);
                        record_failure(f, when, kmstsl, ksint, showallerrors, errmes);
                    }
                }
                // Done after the comparison, whether it failed or not, and also for the Newton
                // variable, which is not compared. The final solution thus holds the exact shocks
                // without the accumulated rounding.
                if (end) {
                    if (mgdebg::is_on(199)) {
                        kv_output::kv_to_out('t', 0, " [", component_name(vcno, k, errmes),
                                             ". Overwriting ENDSOL value=", re(solval),
                                             "\\\\n            with Shock value=", re(shval), ".]");
                    }
                    solref = shval;
                }
            } else if (origexcmpaschar[cvcol] == 'y' && solval != 0.0f) {
                // An exogenous component without a shock must be exactly zero; no tolerance
                // applies, so the smallest nonzero value is recorded.
                const failure f{component_name(vcno, k, errmes), false, false, std::fabs(solval), 0.0f, solval};
                maxerror = std::max(maxerror, f.error);
                record_failure(f, when, kmstsl, ksint, showallerrors, errmes);
            }
        }
        // The offsets move on for untested variables too, otherwise all later variables would be
        // read from the wrong columns.
        solskip += ncomp;
        cvcskip += ncomp;
        // A variable listed in full has no entries of its own in a list.
        if (origex.counts[v] < ncomp) origexlstskip += origex.counts[v];
        if (origsh.counts[v] < ncomp) origshlstskip += origsh.counts[v];
        if (usesh.counts[v] < ncomp) useshlstskip += usesh.counts[v];
    }

    // The walk must have used up exactly the shocks supplied, the solution columns and the entries
    // of the three lists. A difference means that values were paired with the wrong components, so
    // the results above cannot be relied on.
    if (shkpos != usetshock) stop("E-SHKPOS/UseTShock problem", errmes);
    if (solskip != s.tbcol) stop("E-SOLSKIP/TBCOL problem", errmes);
    if (origexlstskip != origex.total) stop("E-OrigExLstSkip/TOrigExLst problem", errmes);
    if (useshlstskip != usesh.total) stop("E-UseShLstSkip/UseTShLst problem", errmes);
    if (origshlstskip != origsh.total) stop("E-OrigShLstSkip/TOrigShLst problem", errmes);

    if (mgdebg::is_on(192)) {
        kv_output::kv_to_out('t', 0, "[MGCSHS. Maximum error SOLVAL/SHVAL from 1 is ", re(maxerror), ".]");
    }
    if (usemstsol) pvinc5::mgwdmstsol(s.tbcol, mgdebg::debg(123), errmes);

    if (b1.numshsolfatalerrors > numshsolfatalerrorsorig) {
        kv_output::kv_to_out('t', 0, " [Information only. Found ",
                             digits(b1.numshsolfatalerrors - numshsolfatalerrorsorig, errmes),
                             " new fatal errors in routine ", "MGCSHS", ".   On this call, WhenCalled=",
                             std::string(when), ", KMSTSL=", m_str::str_from_int(kmstsl), ".]");
    }
}
