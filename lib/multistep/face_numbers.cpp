/*
 * Condenses histograms of agreeing figures into scores from 0 to 10, prints them and decides
 * whether the run may go on. mgface drives the work: it checks its arguments, gets one score per
 * kind from face_number, which maps a mean through face_of_score, and holds each score to the
 * command-line minimums in check_minimum. The too-low verdict comes last and either stops at once
 * or sets programaccuracytoolow in the shared block, so that the run can first complete its files.
 * A call with "veryend" then makes the fatal stop.
 */
#include "multistep/face_numbers.h"

#include <array>
#include <cmath>

#include "base/error_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "tables/run_options.h"

namespace mglowacc {

// The one shared instance, built on the first call, so its use does not depend on the order in
// which source files are initialised.
block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mglowacc

namespace {

constexpr std::string_view caller = "MGFACE";
constexpr int32_t histogram_capacity = 20;  // figures 0..20
// Lies below every real score, so a sign test tells an absent score from a genuine 0.
constexpr int32_t not_computed = -1;
constexpr int32_t too_low_face = 3;

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

m_str::str num(int32_t n) { return m_str::str_from_int(n); }

// Ten times the mean number of figures, rounded, mapped to 0..10.
int32_t face_of_score(int32_t r, std::string& errmes) {
    // Bands are ordered by top and the first that holds r wins: 42 is above 39 but not above 45,
    // giving face 5. They narrow from 8 points at the bottom to 1 at the top, so a new row must
    // keep the tops ascending.
    struct band {
        int32_t top;
        int32_t face;
    };
    static constexpr std::array<band, 11> bands{{{8, 0},
                                                 {16, 1},
                                                 {24, 2},
                                                 {32, 3},
                                                 {39, 4},
                                                 {45, 5},
                                                 {50, 6},
                                                 {54, 7},
                                                 {57, 8},
                                                 {59, 9},
                                                 {60, 10}}};
    for (const band& b : bands) {
        if (r <= b.top) return b.face;
    }
    // Reached when r is 61 or more, that is, a mean of about 6.1 figures.
    stop("E-ScoreDeterminingFaceNo too large", termination::internal_error, errmes);
}

int32_t face_number(bool asked, std::span<const int32_t> npfig, int32_t machf, std::string& errmes) {
    if (!asked) return not_computed;
    // Only figures 0..machf are read; a histogram without them is the caller's inconsistency.
    if (npfig.size() < static_cast<std::size_t>(machf) + 1) {
        stop("E-Figures histogram shorter than MACHF", termination::internal_error, errmes);
    }
    std::array<int32_t, histogram_capacity + 1> n{};
    for (int32_t i = 0; i <= machf; ++i) n[static_cast<std::size_t>(i)] = npfig[static_cast<std::size_t>(i)];
    int32_t count = 0;
    float score = 0.0f;
    for (int32_t i = 0; i <= machf; ++i) {
        count += n[static_cast<std::size_t>(i)];
        score += static_cast<float>(i * n[static_cast<std::size_t>(i)]);
    }
    // A histogram without entries gives no score instead of a division by zero; mgface then
    // neither prints nor judges that kind.
    if (count <= 0) return not_computed;
    // Two entries at 3 figures and two at 5 give score 6 + 10 = 16 and count 4, so the tenfold
    // mean is 40 and the face 5. lround takes halves away from zero: 42.5 becomes 43.
    const float tenfold_mean = 10.0f * score / static_cast<float>(count);
    return face_of_score(static_cast<int32_t>(std::lround(tenfold_mean)), errmes);
}

void check_minimum(int32_t face, bool given, int32_t minimum, std::string_view what, std::string_view name,
                   const std::string& error, std::string& errmes) {
    // A score equal to the minimum passes, and a kind that was not computed cannot fail.
    if (!given || face < 0 || face >= minimum) return;
    kv_output::kv_to_out('t', 0, m_str::str(std::string(what)), "FaceNo=", num(face), " is less than ",
                         m_str::str(std::string(name)), "=", num(minimum));
    stop(error, termination::ordinary_error, errmes);
}

}  // namespace

void mgface(std::string_view whencalled, char facecase, int32_t nmstsl, bool autacc, int32_t ksint, int32_t nsint,
            int32_t mmfig, std::span<const int32_t> dnpfig, std::span<const int32_t> vnpfig, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGFACE"};
    kv_callinfo::call_frame frame(name);
    // Tested before whencalled, so for other values of nmstsl even "veryend" returns without
    // stopping.
    if (nmstsl != 3) return;
    if (whencalled == "veryend") {
        // With option 171 on, the run may have continued past a low subinterval that was not the
        // last, so the text speaks of one subinterval instead of the final one.
        const bool each = mgdebg::is_on(171);
        say(m_str::str(std::string("\\\\n %% Stopping with a fatal error since accuracy\\\\n  was too low at the end "
                                   "of ") +
                       (each ? "one" : "the final") + " subinterval."));
        say(m_str::str(std::string(" Check the \"face\" numbers and the accuracy summaries\\\\n  at the end of ") +
                       (each ? "each" : "the final") + " subinterval."));
        stop("E-Accuracy too low", termination::ordinary_error, errmes);
    }
    const bool endint = whencalled == "endint";
    if (!endint && whencalled != "end") {
        stop("E-Unexpected WhenCalled:" + std::string(whencalled), termination::internal_error, errmes);
    }
    if (facecase != 'b' && facecase != 'v' && facecase != 'd') {
        stop("E-Unexpected CASE:" + std::string(1, facecase), termination::internal_error, errmes);
    }
    // With automatic accuracy the verdict on a subinterval belongs to its acceptance test.
    const bool at_end = !endint || (!autacc && ksint == nsint);
    // With nsint 4 and no automatic accuracy, "endint" sets this for ksint 2 and at_end for ksint
    // 4. With automatic accuracy both are false at "endint", so a low score there is printed and
    // held to the minimums only.
    const bool judge_subinterval = endint && !autacc && ksint != nsint;

    int32_t machf = 0;
    kvbnf1("machf", machf, errmes);
    // Together these two limits keep machf within the 0..20 entries of the array that face_number
    // fills.
    if (mmfig > histogram_capacity) stop("E-LMMFIG too small", termination::internal_error, errmes);
    if (machf > mmfig) stop("E-MMFIG to small", termination::internal_error, errmes);

    const int32_t v = face_number(facecase != 'd', vnpfig, machf, errmes);
    const int32_t d = face_number(facecase != 'v', dnpfig, machf, errmes);

    const m_str::str variable_line = m_str::str("\\\\n Variable accuracy \"face\" number is ") + num(v) +
                                     m_str::str(" (out of 10).");
    const m_str::str data_line = m_str::str("\\\\n Data accuracy \"face\" number is ") + num(d) +
                                 m_str::str(" (out of 10).");
    bool too_low = false;
    if (v >= 0 && d >= 0) {
        say(variable_line + data_line + m_str::str("\\\\n"));
        too_low = v <= too_low_face || d <= too_low_face;
    } else if (v >= 0) {
        say(variable_line + m_str::str("\\\\n"));
        too_low = v <= too_low_face;
    } else if (d >= 0) {
        // A data face alone is reported and held to the minimums, never judged too low.
        say(data_line + m_str::str("\\\\n"));
    }

    // Placed after the printing, so the scores are already shown when a minimum stops the run, and
    // before the verdict, so a missed minimum stops at once even where low accuracy would be
    // deferred.
    const auto& b = mgbas1::vars();
    check_minimum(v, b.minvfacesetcommandline, b.minvfaceintcommandline, "Var", "MinVFaceIntCommandLine",
                  "E-VarFaceNo less than MinVFaceIntCommandLine", errmes);
    check_minimum(d, b.mindfacesetcommandline, b.mindfaceintcommandline, "Data", "MinDFaceIntCommandLine",
                  "E-DataFaceNo less than MinDFaceIntCommandLine", errmes);
    // At "end" a score must meet both the ordinary and the overall minimums.
    if (!endint) {
        check_minimum(v, b.minoallvfacesetcommandline, b.minoallvfaceintcommandline, "Var",
                      "MinOALLVFaceIntCommandLine", "E-VarFaceNo less than MinOALLVFaceIntCommandLine", errmes);
        check_minimum(d, b.minoalldfacesetcommandline, b.minoalldfaceintcommandline, "Data",
                      "MinOALLDFaceIntCommandLine", "E-DataFaceNo less than MinOALLDFaceIntCommandLine", errmes);
    }

    // Option 191 switches off this verdict but not the minimums above.
    if (!too_low || !(at_end || judge_subinterval) || mgdebg::is_on(191)) return;
    if (at_end || mgdebg::is_on(171)) {
        say(m_str::str("\\\\n %%WARNING. Accuracy is too low - see the\\\\n    latest \"face\" number(s) and the\\\\n  "
                       "accuracy summaries just above."));
        say(m_str::str("Since this is the last subinterval, will continue to the end\\\\n  to complete all files, but "
                       "will then end with a fatal error.\\\\n"));
        // Set here and not cleared by later calls, so a low subinterval passed under option 171
        // still counts after good ones.
        mglowacc::vars().programaccuracytoolow = true;
        return;
    }
    say(m_str::str("\\\\n %% Stopping because accuracy is too low.\\\\n  Check the latest \"face\" number(s) and the\\\\n  "
                   "accuracy summaries just above.\\\\n"));
    stop("E-Accuracy too low", termination::ordinary_error, errmes);
}
