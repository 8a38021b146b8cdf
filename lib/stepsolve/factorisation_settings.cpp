// A trial whose analysis fails leaves KEEP without a block form, so its factorisation is not
// run: the trial is reported with a factorisation time of 0.
#include "stepsolve/factorisation_settings.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "sparselu/lu48_clean.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/m_lu50flo.h"
#include "sparselu/mgmnz.h"

namespace mgsim_kv {

// Counts are taken from the clock's own epoch, so only the difference of two readings means
// anything. The installed reader goes first, and its rate travels with its count because it may
// differ from that of the steady clock.
clock_reading system_clock() {
    if (const auto& read = trial_clock().read) return read();
    using clock = std::chrono::steady_clock;
    const auto now = clock::now().time_since_epoch();
    // The period is a fraction of a second, so its inverse is the number of counts per second: a
    // period of 1/1000000000 gives a rate of 1000000000.
    return {static_cast<int64_t>(now.count()), static_cast<int64_t>(clock::period::den / clock::period::num)};
}

}  // namespace mgsim_kv

namespace {

using kv_output::say;

constexpr std::array<float, 5> filters{0.005f, 0.01f, 0.02f, 0.05f, 0.1f};
// Parallel to filters: one index picks the value for the trial and its text for the printed lines,
// so both arrays must change together. The texts are padded to five characters and trimmed when
// printed.
constexpr std::array<std::string_view, 5> filter_texts{"0.005", "0.01 ", "0.02 ", "0.05 ", "0.1  "};
constexpr std::array<int32_t, 5> depths{32, 64, 128, 256, 512};

// The LHS as the trials start from it.
struct saved_lhs {
    std::vector<int32_t> rows, columns;
    std::vector<float> values;

    // The first lhsnz entries are copied because the analysis works on the store in place, and a
    // later trial could not start from what it leaves. Failure to get the room for the copy ends
    // the run with an allocation error.
    explicit saved_lhs(int32_t lhsnz) {
        const auto& s = mgmnz::vars();
        try {
            rows.assign(s.eqrow.data(), s.eqrow.data() + lhsnz);
            columns.assign(s.eqcol.data(), s.eqcol.data() + lhsnz);
            values.assign(s.eqcoef.data(), s.eqcoef.data() + lhsnz);
        } catch (const std::bad_alloc&) {
            termination::error_stop("optimize_factorization", "E-Allocation would exceed memory limit",
                                    termination::allocation_error, memory_checks::no_memory_status);
        }
    }
    // The store's addresses are fetched anew on each call, since a factorisation may have moved
    // the arrays while growing them. Only the first lhsnz places are written; whatever lies beyond
    // them stays as the last trial left it.
    void restore() const {
        auto& s = mgmnz::vars();
        std::copy(rows.begin(), rows.end(), s.eqrow.data());
        std::copy(columns.begin(), columns.end(), s.eqcol.data());
        std::copy(values.begin(), values.end(), s.eqcoef.data());
    }
};

// Expects a difference of counts and a rate other than zero: 1500000000 counts at 1000000000 per
// second give 1.5.
float seconds(int64_t counts, int64_t rate) { return static_cast<float>(counts) / static_cast<float>(rate); }

// Times are kept as counts, so trials are compared exactly; the conversion to seconds serves only
// the printed lines. A trial whose factorisation is not run keeps 0 there.
struct trial_times {
    int64_t analysis = 0, factorisation = 0, rate = 1;
    int64_t total() const { return analysis + factorisation; }
};

// Holds references to the caller's control and information arrays, so these must outlive it, and
// after run() the caller reads the last trial's results in them. The copy of the LHS is made on
// construction, which must therefore come before anything disturbs the store.
class trials {
public:
    trials(int32_t lhsnz, float ulu28, lu48::info_array& info, lu48::icntl_array& icntl, lu48::cntl_array& cntl,
           std::string& errmes)
        : lhsnz_(lhsnz), ulu28_(ulu28), info_(info), icntl_(icntl), cntl_(cntl), errmes_(errmes), saved_(lhsnz) {}

    // One trial with the settings as they now are, its lines after the heading printed.
    trial_times run(std::string_view heading) {
        start_afresh();
        say(heading);
        trial_times t;
        bool analysed = analyse(t);
        say("    Analysis time      =  ", m_str::str_from_re(seconds(t.analysis, t.rate)));
        auto& s = mgmnz::vars();
        // Noted after the analysis and before the factorisation, so that a difference afterwards
        // shows growth during the factorisation.
        const int32_t mmnz = s.mmnz, mmnz1 = s.mmnz1;
        if (analysed) factorise(t);
        if (s.mmnz > mmnz || s.mmnz1 > mmnz1) {
            say(" Redoing this value with new mmnz as reallocations were performed");
            // The time spent on growing the store would count against the setting under test, so
            // both phases are run again from the saved LHS in the store as enlarged, and the first
            // times are dropped. This is done at most once for a trial.
            start_afresh();
            t = trial_times();
            analysed = analyse(t);
            if (analysed) factorise(t);
        }
        say("    Factorisation time =  ", m_str::str_from_re(seconds(t.factorisation, t.rate)));
        say("    Total Time         =  ", m_str::str_from_re(seconds(t.total(), t.rate)));
        say("    Min MMNZ           =  ", m_str::str_from_int(info_[3]));
        return t;
    }

private:
    void start_afresh() {
        saved_.restore();
        // With reuse left on, a trial could draw on pivots found by the one before, and its time
        // would no longer speak for its own settings.
        m_lu50flo::vars().attempt_reuse = false;
    }
    // false: the analysis failed.
    bool analyse(trial_times& t) {
        auto& s = mgmnz::vars();
        const int32_t totrow = pvinc1::run().totrow;
        std::optional<std::vector<int32_t>> lindepj;
        float rinfo = 0.0f;
        // Must be set for each analysis, because factorise() leaves CNTL(2) at 0 in the same
        // array.
        cntl_[1] = ulu28_;
        const mgsim_kv::clock_reading before = mgsim_kv::system_clock();
        lu48mod::lu48a_clean(totrow, totrow, lhsnz_, 1, s.mmnz48, s.eqcoef.data(), s.eqrow.data(), s.eqcol.data(),
                             pvinc5::sol().ikeep1.store().data(), cntl_, icntl_, info_, rinfo, lindepj);
        const mgsim_kv::clock_reading after = mgsim_kv::system_clock();
        t.analysis = after.count - before.count;
        t.rate = after.rate;
        // Only a negative flag counts as failure; a positive one still lets the factorisation run.
        return info_[0] >= 0;
    }
    void factorise(trial_times& t) {
        auto& s = mgmnz::vars();
        auto& sol = pvinc5::sol();
        const int32_t totrow = pvinc1::run().totrow;
        int32_t job = 1;
        float rinfo = 0.0f;
        cntl_[1] = 0.0f;
        const mgsim_kv::clock_reading before = mgsim_kv::system_clock();
        lu48bg(totrow, totrow, lhsnz_, job, s.eqcol.data(), sol.ikeep1.store().data(), cntl_, icntl_,
               sol.simrw.store().data(), sol.iww.store().data(), info_, rinfo, mgdebg::mmdeb,
               mgdebg::vars().debg.data(), errmes_);
        const mgsim_kv::clock_reading after = mgsim_kv::system_clock();
        t.factorisation = after.count - before.count;
    }

    int32_t lhsnz_;
    float ulu28_;
    lu48::info_array& info_;
    lu48::icntl_array& icntl_;
    lu48::cntl_array& cntl_;
    std::string& errmes_;
    saved_lhs saved_;
};

}  // namespace

namespace mgsim_kv {

// Makes two passes of five trials each. The first varies the filter at the search depth already in
// force; the second varies the depth at the filter that won. Depth and filter are thus not tried
// in every combination, which keeps the work at ten trials, apart from those redone after growth.
void optimize_factorization(int32_t lhsnz, float ulu28, lu48::info_array& info, lu48::icntl_array& icntl,
                            lu48::cntl_array& cntl, std::string& errmes) {
    trials t(lhsnz, ulu28, info, icntl, cntl, errmes);
    auto& options = m_lu50flo::vars();
    say("\\\\n\\\\n================ Starting KVLUEpsColFilter test ================\\\\n");
    say("    Note it is recommended to run this test with iz1=yes;");
    auto& s = mgmnz::vars();
    s.mmnz = s.mmnz48;

    // The largest possible count lets the first trial's time take the lead, so the best index
    // rests on a measured trial.
    int64_t best = std::numeric_limits<int64_t>::max();
    std::size_t best_filter = 0;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        options.lu_eps_col = filters[i];
        const trial_times times =
            t.run(std::string("\\\\n Testing KVLUEpsColFilter value of ") + std::string(fixed::trim(filter_texts[i])));
        if (better_trial(times.total(), best)) {
            best = times.total();
            best_filter = i;
        }
    }
    // The loop leaves the last filter in force, so the winner must be put back before the depth
    // trials begin.
    options.lu_eps_col = filters[best_filter];

    say("\\\\n================ Starting KVLUSearchDepth test ================\\\\n");
    // Starts over, so the depths compete only with each other and not with the times of the filter
    // pass.
    best = std::numeric_limits<int64_t>::max();
    std::size_t best_depth = 0;
    int32_t best_size = 0;
    for (std::size_t i = 0; i < depths.size(); ++i) {
        options.lu_max_search = depths[i];
        const trial_times times =
            t.run(std::string("\\\\n Testing KVLUSearchDepth value of ") + std::string(m_str::str_from_int(depths[i]).chars()));
        if (better_trial(times.total(), best)) {
            best = times.total();
            best_depth = i;
            // Taken at once, because the next trial overwrites info. The recommended size thus
            // belongs to the winning depth and not to the last one tried.
            best_size = info[3];
        }
    }

    say("\\\\n Finished all values for testing\\\\n");
    say("\\\\n Recommended input settings are:\\\\n");
    say(" KVLUSearchDepth  = ", m_str::str_from_int(depths[best_depth]), ";");
    say(" KVLUEpsColFilter = ", fixed::trim(filter_texts[best_filter]), ";");
    say(" start with mmnz  = ", m_str::str_from_int(best_size), "; ! or larger");
}

}  // namespace mgsim_kv
