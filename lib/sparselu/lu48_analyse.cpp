// The steps of lu48_analysis_steps with the argument checks, the transversal of ms21a, one
// block when there is no block triangular form, the changed columns and the LU50 analysis
// of each block. Nothing is allocated.
#include "sparselu/lu48_analyse.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "sparselu/lu48_analysis_steps.h"
#include "sparselu/lu48_block_times.h"
#include "sparselu/lu48_messages.h"
#include "sparselu/lu50_analyse.h"
#include "sparselu/mgmnz.h"
#include "sparselu/one_based.h"
#include "sparselu/transversal.h"
#include "statements/arithmetic_checks.h"
#include "terminal/prompted_input.h"

namespace {

using sparselu::one_based;

// What the form on the nonzero store adds: the run's debug switches, the error text and the
// count and CPU time of the store's enlargements and of the LU50 compactions.
struct store_form {
    int32_t mmdebg = 0;
    const int32_t* debg = nullptr;
    std::string* errmes = nullptr;
    int32_t numberreallocates = 0;
    float cpuforreallocates = 0.0f;
    float cpuforcompressions = 0.0f;
    int32_t compactions = 0;
    lu48::block_times times{"LU48AG"};
    // Switches are numbered from 1. The range test comes first, so debg is not read while mmdebg
    // is 0, when it may still be null.
    bool on(int32_t k) const { return k >= 1 && k <= mmdebg && debg[k - 1] != 0; }
    bool timed() const { return on(117) || on(127); }
};

m_str::str num(int64_t v) { return m_str::str_from_int(lu48::info_value(v)); }

// Runs the inherited steps in one of two modes, chosen by the store pointer: on arrays of fixed
// length from the caller, or on the nonzero store, which can grow. The overrides are the places
// where the modes differ: bad entries are handed to the base class or end the run, and a block
// goes to lu50a or to the growing loop.
class analysis : public lu48::analysis_steps {
public:
    analysis(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
             int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, int32_t* iw,
             lu48::info_array& info, float& rinfo)
        : analysis_steps(m, n, ne, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo, false), JOB(job) {}
    // On the nonzero store: A, IRN and JCN are its values, rows and columns.
    analysis(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep, const lu48::cntl_array& cntl,
             const lu48::icntl_array& icntl, int32_t* iw, lu48::info_array& info, float& rinfo, store_form& form)
        : analysis(m, n, ne, job, 0, nullptr, nullptr, nullptr, keep, cntl, icntl, iw, info, rinfo) {
        // The delegated constructor was given null arrays and a length of 0, so the real ones have
        // to be fetched before a step touches them.
        store = &form;
        refresh_store();
    }

    void run();

private:
    const int32_t JOB;
    // Null in the form on the caller's arrays; stop and the debug switches may be used just when
    // it is set.
    store_form* store = nullptr;

    bool arguments_fine();
    void store_arguments_fine();
    [[noreturn]] void stop(std::string_view text, int32_t type = termination::internal_error) {
        *store->errmes = text;
        termination::error_stop("LU48AG", *store->errmes, type);
    }
    // The store's arrays may have moved: A, IRN, JCN and LA afresh.
    void refresh_store() {
        mgmnz::module& z = mgmnz::vars();
        A = one_based<float>(z.eqcoef.data());
        IRN = one_based<int32_t>(z.eqrow.data());
        JCN = one_based<int32_t>(z.eqcol.data());
        // An entry needs a place in all three arrays, so the shortest one sets the usable length:
        // sizes 100, 90 and 95 give LA = 90.
        LA = std::max(0, std::min({z.eqcoef.size(), z.eqrow.size(), z.eqcol.size()}));
    }
    // On the store an out-of-range entry or a duplicate ends the run.
    void out_of_range(int32_t k, int32_t i, int32_t j) override;
    void duplicate_in_pattern(int32_t l, int32_t i, int32_t j) override;
    // lu50a, or on the store lu50ag with the store grown while the block's files run short.
    block_result analyse_block(const block& b) override;
    void lu50ag_growing(lu50a_arguments& args, int32_t jb, int32_t NR, int32_t K);
    // The arithmetic-problem check before or after a block's lu50ag, naming the block.
    void arithmetic_check(std::string_view when, int32_t jb) {
        char number[16];
        std::snprintf(number, sizeof number, "%8d", jb);
        std::string place = std::string(when) + " calling LU50AG for block number " + number;
        // Pads to 63 characters without cutting a longer text: the "before" form has 47 with its
        // eight-wide number, so 16 blanks follow.
        place.resize(std::max<std::size_t>(place.size(), 63), ' ');
        kvaprw(place, " ", *store->errmes);
    }
    bool given_permutations_fine();
    bool block_form();
    void one_block();
    void changed_columns();
};

void analysis::run() {
    // The argument checks come before any step that indexes by M, N or NE. An early return leaves
    // its reason in INFO(1).
    if (!arguments_fine()) return;
    set_up();
    entry_listing(JOB, store != nullptr ? " ICNTL(6:8) = " : " ICNTL(6:8)attempt_reuse = ");
    column_lists();
    // The block form is tried for a square matrix with JOB = 1 and an order above MINBLK. Given
    // permutations (JOB = 2) therefore always go with a single block, which changed_columns relies
    // on.
    if (N > MINBLK() && M == N && JOB == 1) {
        if (!block_form()) return;
    } else {
        one_block();
    }
    // Has to follow the choice of blocks, because it reorders columns within each block and finds
    // its place in KEEP from NB.
    if (ICNTL(8) != 0) changed_columns();
    load();
    factorisation_length(analyse_blocks());
    // Stands before the test for -3 so that the timings are reported even when the analysis ran
    // out of room.
    if (store != nullptr && store->on(127)) store->times.report_slowest();
    // With too little room the run ends here, and arrange and the steps after it are skipped;
    // INFO(3) is the length given in the report.
    if (INFO(1) == -3) {
        lu48::report_la(say, "LU48A/AD", LA, INFO(3));
        return;
    }
    arrange();
    warnings();
    rank_cap();
    statistics();
    exit_listing();
}

bool analysis::arguments_fine() {
    // On the store a bad size does not return, since the check ends the run; on the caller's
    // arrays the helpers report it and the result is false.
    if (store != nullptr)
        store_arguments_fine();
    else if (!lu48::orders_fine(say, "LU48A/AD", M, N, info_) ||
             !lu48::lengths_fine(say, "LU48A/AD", NE, LA, 3, info_) || !lu48::job_fine(say, "LU48A/AD", JOB, 3, info_))
        return false;
    // Checked in both forms and after the sizes, as it loops over M and N. Unlike the other checks
    // on the store, a failure here returns with INFO(1) = -5 instead of ending the run.
    if (JOB == 2 && !given_permutations_fine()) {
        INFO(1) = -5;
        say.error("(' Error return from LU48A/AD because ','faulty permutati','ons input when JOB = 2')");
        return false;
    }
    return true;
}

// The store form's checks end the run.
void analysis::store_arguments_fine() {
    if (M < 1 || N < 1) stop("E-Expect M and N > 0");
    if (NE < 1) stop("E-Expect NE > 0");
    // Computed in 64 bits because 2*NE can pass the 32-bit range: NE = 1500000000 would need
    // 3000000000.
    if (LA < 2 * int64_t{NE}) {
        kv_output::kv_to_out('t', 0, "LA=", num(LA), ", NE=", num(NE));
        stop("E-Expect LA >= 2*NE");
    }
    if (JOB < 1 || JOB > 3) {
        kv_output::kv_to_out('t', 0, "JOB=", num(JOB));
        stop("E-Unexpected JOB");
    }
}

// Each of KEEP(1:M) and KEEP(M+1:M+N) a permutation, checked with marks in IW(N+1:).
bool analysis::given_permutations_fine() {
    // With count values, all in 1 .. count and none met twice, each number must occur exactly
    // once. For 2, 3, 2 the third value finds its mark already set and the test fails. The range
    // test comes first because v is then used as an index into the marks.
    auto is_permutation = [&](int32_t first, int32_t count) {
        for (int32_t k = 1; k <= count; ++k) IW(N + k) = 0;
        for (int32_t k = 1; k <= count; ++k) {
            const int32_t v = KEEP(first + k);
            if (v < 1 || v > count || IW(N + v) != 0) return false;
            IW(N + v) = 1;
        }
        return true;
    };
    // Both calls use the same marks, which each call clears first, so IW needs N + max(M, N)
    // places.
    return is_permutation(0, M) && is_permutation(M, N);
}

void analysis::out_of_range(int32_t k, int32_t i, int32_t j) {
    if (store == nullptr) {
        analysis_steps::out_of_range(k, i, j);
        return;
    }
    kv_output::kv_to_out('t', 0, "\\\\n Index out of range for entry in position", num(k), ".",
                         "\\\\n Row and column indices are ", num(i), " and ", num(j), " while N=", num(N), ".");
    stop("E-Index out of range in the nonzero store");
}

void analysis::duplicate_in_pattern(int32_t l, int32_t i, int32_t j) {
    if (store == nullptr) {
        analysis_steps::duplicate_in_pattern(l, i, j);
        return;
    }
    // Counted before the run ends, so INFO(11) includes this entry.
    ++INFO(11);
    kv_output::kv_to_out('t', 0, "\\\\n Duplicate entry in position ", num(l), " with indices ", num(i), " and ",
                         num(j));
    // The entries are the model's: two submatrices of one variable in one equation, as a
    // description may give them, or an Equations file in use that holds an entry twice.
    kv_output::kv_to_out('t', 0, " %% Two entries of the LHS stand in the same row and column: the model's description "
                         "files give a variable more than one submatrix in an equation, or the Equations file in use "
                         "holds an entry twice. Mend the description or the Equations file.");
    // The type differs from the default of stop because the duplicate comes from the input, not
    // from an internal error.
    stop("E-Duplicate entry", termination::reached_by_input);
}

// The block triangular form of the square matrix; false after the structural-singularity
// error. Falls back to one block when the matrix is structurally singular and that is
// allowed.
bool analysis::block_form() {
    const int32_t entries = duplicate_free_pattern();
    const auto n = static_cast<std::size_t>(N);
    int32_t numnz = 0;
    // The last span is 4*N places of KEEP. As M == N on this path, it begins right behind the row
    // and column permutations in KEEP(1:M+N).
    ms21a(N, pattern(entries), std::span<const int32_t>(IW.at(3 * N + 2), n),
          std::span<const int32_t>(IW.at(4 * N + 2), n), matching(), numnz,
          std::span<int32_t>(KEEP.at(2 * M + 1), 4 * n));
    // Set before the test, so the structural rank is reported for a full matching, for the
    // fallback to one block and for the error alike.
    INFO(10) = numnz;
    if (numnz < N) {
        if (ICNTL(7) != 0) {
            INFO(1) = -4;
            say.error("(A,A/A,I7,A,I7)", {" Error return from LU48A/AD because matrix structurally ", " singular",
                                          " order is ", N, " and structural rank", numnz});
            return false;
        }
        // JOB is 1 here, so one_block also writes identity permutations and nothing of the
        // incomplete matching is used as an order.
        one_block();
        return true;
    }
    blocks_from_components(components(entries));
    permutations();
    return true;
}

void analysis::one_block() {
    // With JOB = 2 the permutations given in KEEP stay; otherwise both start as the identity.
    if (JOB != 2) {
        for (int32_t i = 1; i <= M; ++i) KEEP(i) = i;
        for (int32_t j = 1; j <= N; ++j) KEEP(M + j) = j;
    }
    NB = 1;
    block_order(1) = N;
    // Zero rather than a negative value, because changed_columns passes over blocks with a
    // negative entry.
    block_np(1) = 0;
}

// The columns marked 0 in IW(1:N) go last within their block and are counted.
void analysis::changed_columns() {
    const int32_t LBLOCK = layout.lblock(NB);
    if (JOB == 2) {
        // The given column order may not be altered, so nothing is moved: all positions from the
        // first zero mark on count as changed. With N = 6 and the first zero at 5 the count is 2;
        // with no zero, i0 ends at 7 and the count is 0.
        int32_t i0 = 1;
        while (i0 <= N && IW(i0) != 0) ++i0;
        KEEP(LBLOCK + 1) = N - i0 + 1;
        return;
    }
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += block_order(jb);
        KEEP(LBLOCK + jb) = 0;
        if (block_np(jb) < 0) continue;
        // A partition from both ends. If the block's columns are 4, 7, 9 and just column 4 is
        // marked 0, the swap gives 9, 7, 4 with a count of 1. front stays put after a swap,
        // because the column brought in from the back has not been tested yet. The order of the
        // other columns is not kept.
        int32_t front = j1, back = j2;
        while (front <= back) {
            if (IW(KEEP(M + front)) == 0) {
                std::swap(KEEP(M + front), KEEP(M + back));
                --back;
                ++KEEP(LBLOCK + jb);
            } else {
                ++front;
            }
        }
    }
}

lu48::analysis_steps::block_result analysis::analyse_block(const block& b) {
    // The block's row and column orders passed to the analysis start as the identity in its own
    // numbering, from 1 to nr and from 1 to nc.
    if (JOB == 2) {
        for (int32_t i = 1; i <= b.nr; ++i) IW(b.j1 - 1 + i) = i;
        for (int32_t j = 1; j <= b.nc; ++j) IW(M + N + b.j1 - 1 + j) = j;
    }
    // Limited to the part of KEEP in use, whose length depends on NB and on whether changed-column
    // counts are held.
    const std::span<const int32_t> keep_span(keep_first_,
                                             static_cast<std::size_t>(layout.used_length(NB, ICNTL(8) != 0)));
    const lu48::lu50_controls c = lu48::lu50_controls_for_analysis(cntl_, icntl_, JOB, layout, keep_span, NB, b.jb);
    block_result r;
    // The block works behind the NE entries and the b.k places already taken: LA = 100, NE = 30
    // and b.k = 10 leave 60 places from position 41. JCN starts at NE + 1 whatever b.k is. The
    // controls c and r.info5 are passed as pointers, so both must outlive the call.
    lu50a_arguments args{b.nr, b.nc, b.nzb, LA - NE - b.k, A.at(NE + b.k + 1), IRN.at(NE + b.k + 1), JCN.at(NE + 1),
                         IW.at(M + b.j1), c.cntl.data(), c.icntl.data(), IW.at(b.j1), 0,
                         IW.at(M + 2 * N + 1), IW.at(2 * M + 2 * N + 1), IW.at(3 * M + 2 * N + 1),
                         IW.at(4 * M + 2 * N + 1), IW.at(5 * M + 2 * N + 1), IW.at(M + N + b.j1),
                         KEEP.at(layout.iptru() + b.kb + 1), KEEP.at(layout.iptrl() + b.kb + 1),
                         IW.at(6 * M + 2 * N + 1), r.info5.data(), 0.0f};
    if (store == nullptr)
        lu50a(args);
    else
        lu50ag_growing(args, b.jb, b.nr, b.k);
    // NP and RINFO are members of args and have to be copied out, whereas info5 was written
    // directly into r.
    r.np = args.NP;
    r.rinfo5 = args.RINFO;
    return r;
}

void analysis::lu50ag_growing(lu50a_arguments& args, int32_t jb, int32_t NR, int32_t K) {
    if (store->on(112)) kv_output::kv_to_out('t', 0, " [LU48AX. Calling LU50AX, JB=", num(jb), ", NR=", num(NR), ".]");
    arithmetic_check("before", jb);
    // Declared outside the loop, so that whatever lu50ag leaves in them is still there when it is
    // called again after the store has grown.
    std::array<int32_t, 58> hold{};
    std::array<float, 11> hold_real{};
    lu50ag_arguments g{store->mmdebg, store->debg, hold.data(), hold_real.data(), "no ", false, 0.0f, 0, store->errmes};
    float pass_start = 0.0f;
    for (;;) {
        if (store->on(136)) debug_pause("About to call LU50AG. C/R to continue", 8, *store->errmes);
        // Restarted on each pass, so the time recorded after the loop is that of the last pass and
        // leaves out earlier attempts and reallocations.
        if (store->timed()) pass_start = lu48::cpu_seconds();
        // Taken afresh on each pass, since enlarging the store can move its arrays and pointers
        // from the pass before would then be stale. The pointers into IW and KEEP are unaffected.
        args.LA = LA - NE - K;
        args.A = A.at(NE + K + 1);
        args.IRN = IRN.at(NE + K + 1);
        args.JCN = JCN.at(NE + 1);
        g.COMPRESSLU48A = kvbas1_variables::vars().compresslu48a;
        // The running totals go in and come back out, so they add up over passes and blocks.
        g.CPUFORCOMPRESSIONS = store->cpuforcompressions;
        g.COMPACTIONS = store->compactions;
        lu50ag(args, g);
        store->cpuforcompressions = g.CPUFORCOMPRESSIONS;
        store->compactions = g.COMPACTIONS;
        arithmetic_check("after", jb);
        // 11 is the one result that asks for more room and another pass; any other leaves the loop
        // and is handed back in info5.
        if (args.INFO[0] != 11) break;
        const float cpu1 = lu48::cpu_seconds();
        // hold[56] counts from behind the places already taken, so these are added: NE = 1000, K =
        // 200 and hold[56] = 5000 ask for 6200. The 64-bit sum cannot wrap.
        const int64_t newmin = int64_t{NE} + K + hold[56];
        kv_output::kv_to_out('t', 0, "\\\\n [Exit from LU50AG since must increase MMNZ, MMNZ1 and MMNZ2\\\\n   from ",
                             num(LA), " to at least ", num(newmin), ".]");
        mgmnz::mgsvramnz("lu48ag", "3", !store->on(128), lu48::info_value(newmin), g.REALLOCREQUESTEDBUTNOTDONE,
                         *store->errmes);
        // Must precede the next pass, which reads LA and the array starts from the members.
        refresh_store();
        ++store->numberreallocates;
        store->cpuforreallocates += lu48::cpu_seconds() - cpu1;
    }
    if (store->timed())
        store->times.record(jb, NR, lu48::cpu_seconds() - pass_start, store->on(117), store->on(127));
}

}  // namespace

void lu48ag(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep, const lu48::cntl_array& cntl,
            const lu48::icntl_array& icntl, int32_t* iw, lu48::info_array& info, float& rinfo, int32_t mmdebg_loc,
            const int32_t* debg_loc, std::string& errmes) {
    // Lives for the whole call, because the analysis object keeps a pointer to it and the counts
    // are read from it after the run.
    store_form form;
    form.mmdebg = mmdebg_loc;
    form.debg = debg_loc;
    form.errmes = &errmes;
    kvbas1_variables::variables& run = kvbas1_variables::vars();
    // The summaries need CPU times that the run knows at the start.
    const bool compression_report = form.on(113) && run.pgknowscputimes;
    const bool reallocation_report = form.on(178) && run.pgknowscputimes;
    analysis(m, n, ne, job, keep, cntl, icntl, iw, info, rinfo, form).run();

    // Printed after an early return too, so after an error the two figures are whatever info holds
    // then. info is indexed from 0 here: these are INFO(3) and INFO(4).
    kv_output::kv_to_out('t', 0, " [", "LU48AG", ". Minimum value of MMNZ to analyse is ", num(info[2]),
                         ".\\\\n    Estimate of minimum value to factorise is ", num(info[3]), ".]");
    run.totalcpuforreallocateslu48 += form.cpuforreallocates;
    if (compression_report && form.cpuforcompressions > 0.0f)
        kv_output::kv_to_out('t', 0, " CPU time for compressions in LU50A is ",
                             m_str::str_from_re(form.cpuforcompressions, "F12.2"), " seconds");
    run.totalcpuforcompressionslu48a += form.cpuforcompressions;
    // Assigned, not added like the two CPU totals, so it holds the count of the latest call.
    run.compactionslu48ag = form.compactions;
    if (reallocation_report && form.numberreallocates > 0) {
        kv_output::kv_to_out('t', 0, " There were ", num(form.numberreallocates), " reallocations of MMNZ etc in ",
                             "LU48AG", " via routine MGSVRAMNZ.");
        kv_output::kv_to_out('t', 0, "  CPU time for these reallocations was ",
                             m_str::str_from_re(form.cpuforreallocates, "F12.2"), " seconds.");
    }
}

void lu48a(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
           int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, int32_t* iw,
           lu48::info_array& info, float& rinfo) {
    // No store is attached, so LA stays fixed and a shortage is reported through INFO(1) = -3
    // instead of being cured by growing the arrays.
    analysis(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo).run();
}
