// Each block is renumbered in place (its rows and column starts made local) for lu50b and
// restored afterwards, so the matrix is never copied; the block's factors go into the free
// space behind those of the blocks before it.
#include "sparselu/lu48_factorise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "base/clock.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "sparselu/lu48_block_times.h"
#include "sparselu/lu48_listings.h"
#include "sparselu/lu48_messages.h"
#include "sparselu/lu48_statistics.h"
#include "sparselu/lu50_factorise.h"
#include "sparselu/mgmnz.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;

// What the form on the nonzero store adds: the run's debug switches, the error text, the
// reuse mode and the count and CPU time of the store's enlargements.
struct store_form {
    int32_t mmdebg = 0;
    const int32_t* debg = nullptr;
    std::string* errmes = nullptr;
    // Set when lu48bg is called with job 81. A store that runs short then ends the call with
    // INFO(1) = -7 instead of being enlarged, unless debug switch 36 is on.
    bool reusejob1 = false;
    int32_t numberreallocates = 0;
    float cpuforreallocates = 0.0f;
    float pass_start = 0.0f;  // CPU clock at the start of the block's last lu50bg call
    lu48::block_times times{"LU48BG"};
    // Switch numbers count from 1, and a number outside 1..mmdebg reads as off. With mmdebg at 0,
    // debg is therefore not touched and may be null.
    bool on(int32_t k) const { return k >= 1 && k <= mmdebg && debg[k - 1] != 0; }
    bool timed() const { return on(117) || on(127); }
};

// One object serves one call. run() moves the values into block order, then takes the diagonal
// blocks in turn, accepting a triangular one as it stands and passing the others to
// factorise_block. A null `store` means lu48b on the caller's fixed arrays; otherwise the arrays
// belong to mgmnz and may move whenever the store grows.
class factorisation {
public:
    factorisation(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn,
                  const int32_t* jcn, int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl,
                  float* w, int32_t* iw, lu48::info_array& info, float& rinfo)
        : M(m), N(n), NE(ne), JOB(job), LA(la), A(a), IRN(irn), JCN(jcn), KEEP(keep), IW(iw), W(w),
          INFO(info.data()), RINFO(rinfo), info_(info), cntl_(cntl), icntl_(icntl), keep_first_(keep), say(icntl),
          list(icntl), layout(m, n) {}
    // On the nonzero store: A and IRN are its values and rows.
    factorisation(int32_t m, int32_t n, int32_t ne, int32_t job, const int32_t* jcn, int32_t* keep,
                  const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* w, int32_t* iw,
                  lu48::info_array& info, float& rinfo, store_form& form)
        : factorisation(m, n, ne, job, 0, nullptr, nullptr, jcn, keep, cntl, icntl, w, iw, info, rinfo) {
        // The delegated constructor left A and IRN null and LA at 0, so refresh_store has to run
        // before anything reads them.
        store = &form;
        refresh_store();
    }

    void run();

private:
    const int32_t M, N, NE, JOB;
    // Not const, unlike the orders: refresh_store sets it again after each growth of the store.
    int32_t LA;
    one_based<float> A;
    one_based<int32_t> IRN;
    one_based<const int32_t> JCN;
    one_based<int32_t> KEEP, IW;
    float* W;
    one_based<int32_t> INFO;
    float& RINFO;
    lu48::info_array& info_;
    const lu48::cntl_array& cntl_;
    const lu48::icntl_array& icntl_;
    int32_t* keep_first_;
    lu48::messages say;
    lu48::listing list;
    lu48::keep_layout layout;

    store_form* store = nullptr;
    int32_t NB = 0, NEWNE = 0;
    // Counted from behind the NEWNE matrix entries, and in 64 bits because the sum over the blocks
    // may pass the 32-bit range.
    int64_t KK = 0;  // factor words used so far
    float TOL = 0.0f;

    int32_t& IPTRD(int32_t j) { return KEEP(layout.iptrd() + j); }
    int32_t& IPTRL(int32_t j) { return KEEP(layout.iptrl() + j); }
    int32_t& block_np(int32_t jb) { return KEEP(layout.block_np(jb)); }

    bool arguments_fine();
    void store_arguments_fine();
    // The listings on MP at print levels 3 and 4.
    lu48::keep_view keep_view() const { return {keep_first_, layout, KEEP(layout.block_count())}; }
    void entry_listing();
    void exit_listing();
    [[noreturn]] void stop(std::string_view text) {
        *store->errmes = text;
        termination::error_stop("LU48BG", *store->errmes, termination::internal_error);
    }
    // The store's arrays may have moved: A, IRN and LA afresh.
    void refresh_store() {
        mgmnz::module& z = mgmnz::vars();
        A = one_based<float>(z.eqcoef.data());
        IRN = one_based<int32_t>(z.eqrow.data());
        // One position indexes both arrays, so the shorter of the two sets the usable length.
        LA = std::max(0, std::min(z.eqcoef.size(), z.eqrow.size()));
    }
    // Pointers taken from A or IRN before this call must be formed again after it. A wanted length
    // beyond the 32-bit range is held at the largest 32-bit value.
    void grow_store(bool trymore, int64_t newminvalue) {
        bool notdone = false;
        mgmnz::mgsvramnz("lu48bg", "fr", trymore, lu48::info_value(newminvalue), notdone, *store->errmes);
        refresh_store();
    }
    bool forced_failure();
    // The store form's lines for a factorised block (debug switches 137, 117, 127).
    void report_block(int32_t jb, int32_t NR, int32_t NZB, int32_t count, int32_t MF, bool largest);
    // lu50b, or on the store lu50bg with the store grown while the block runs short; false
    // when the reuse mode gives up instead (INFO(1) = -7).
    bool factorise_with_known_pivots(lu50b_arguments& args, int32_t jb, int32_t first, int32_t NR, int32_t NZB);
    void map_entries();
    // false: the call ends with INFO(1) = -6 or -7.
    bool triangular_block(int32_t jb, int32_t j1, int32_t j2);
    bool factorise_block(int32_t jb, int32_t j1, int32_t j2);
    void incompatible() {
        INFO(1) = -7;
        say.error("(A)", {" Error return from LU48B/BD with JOB=2 because "});
        say.error("(A)", {" the matrix is incompatible with expectations"});
    }
};

void factorisation::run() {
    // Bad arguments end the run in the store form, whereas lu48b returns to its caller with the
    // error left in INFO, which is why INFO(1) is cleared only afterwards.
    if (store != nullptr) store_arguments_fine();
    else if (!arguments_fine()) return;
    INFO(1) = 0;
    entry_listing();
    INFO(4) = NE;
    INFO(5) = INFO(6) = 0;
    RINFO = 0.0f;
    // A negative CNTL(4) counts as 0. The test against TOL is "at most", so an exactly zero
    // diagonal is still caught when TOL is 0.
    TOL = std::max(cntl_[3], 0.0f);
    map_entries();

    // Read before forced_failure, which writes NB back; the returns after this point all leave NB
    // in the block count word.
    NB = KEEP(layout.block_count());
    NEWNE = KEEP(layout.kblock()) - 1;
    if (forced_failure()) return;
    auto& b1 = mglu48b1::vars();
    // These totals outlive the call, so they are cleared here and describe the latest
    // factorisation only.
    b1.totnzludiag = 0;
    b1.maxnzludiag = 0;
    b1.maxnzludiagblocknumber = -1;
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) {
        // Stays 0 for a block that is accepted as triangular or that is factorised after space has
        // run out; factorise_block sets it only when the factors are kept.
        KEEP(layout.block_factor_start(jb)) = 0;
        const int32_t j1 = j2 + 1;
        j2 += KEEP(layout.block_order(jb));
        // A negative block_np marks a triangular block. When triangular_block returns false,
        // INFO(1) tells the two cases apart: -7 ends the call, anything else means the block was
        // just marked non-triangular and goes on to factorise_block.
        if (block_np(jb) < 0 && triangular_block(jb, j1, j2)) continue;
        if (INFO(1) == -7 || !factorise_block(jb, j1, j2)) {
            KEEP(layout.block_count()) = NB;
            return;
        }
    }
    if (store != nullptr && store->on(127)) store->times.report_slowest();
    // map_entries needs 2*NE words whatever the blocks need. With NE = 1000 and blocks reaching
    // word 1500, INFO(4) becomes 2000.
    INFO(4) = lu48::info_value(std::max<int64_t>(INFO(4), 2 * int64_t{NE}));
    KEEP(layout.block_count()) = NB;
    if (INFO(1) == -3) lu48::report_la(say, "LU48B/BD", LA, INFO(4));
    else exit_listing();
}

void factorisation::entry_listing() {
    if (!list.on()) return;
    list.write("(/A/3(A,I8),A,I2,A,I8/A,1P,3E12.4/A,3I8/A,I8/A,I8)",
               {" Entering LU48B with", " M =", M, "     N =", N, "     NE =", NE, "     JOB =", JOB, "     LA =", LA,
                " CNTL (2:4) =", cntl_[1], cntl_[2], cntl_[3], " ICNTL(1:3) =", icntl_[0], icntl_[1], icntl_[2],
                " ICNTL(5)   =", icntl_[4], " ICNTL(8)   =", icntl_[7]});
    list.list("(' A ='/ (4X,1P,5E12.4))", {}, std::span<const float>(A.at(1), static_cast<std::size_t>(NE)));
    list.write("(A)", {" Indices for permuted matrix by blocks"});
    list.cut_blocks_note();
    const lu48::keep_view keep = keep_view();
    // The values are left out (nullptr) because A is still in the caller's order until map_entries
    // has run; exit_listing can show them.
    list.blocks(keep, nullptr, IRN.at(1));
    list.map(std::span<const int32_t>(JCN.at(1), static_cast<std::size_t>(NE)));
    list.keep_contents(keep, {JOB > 1, JOB > 1, JOB > 1 && icntl_[7] != 0});
}

void factorisation::exit_listing() {
    if (!list.on()) return;
    list.write("(/A/A,I6/A,3I6/A,F12.1)", {" Leaving LU48B with", " INFO(1)   =", INFO(1), " INFO(4:6) =", INFO(4),
                                          INFO(5), INFO(6), " RINFO     =", RINFO});
    list.write("(A)", {" Permuted matrix by blocks"});
    list.cut_blocks_note();
    const lu48::keep_view keep = keep_view();
    list.blocks(keep, A.at(1), IRN.at(1));
    list.factors(keep, A.at(NEWNE + 1), IRN.at(NEWNE + 1), " Row indices of U");
    if (JOB != 2) list.keep_contents(keep, {false, false, false});
}

// The store form's checks end the run.
void factorisation::store_arguments_fine() {
    const auto num = [](int32_t v) { return m_str::str_from_int(v); };
    if (M < 1 || N < 1) stop("E-Expect M and N > 0");
    if (NE < 1) stop("E-Expect NE > 0");
    // map_entries uses A(NE+1:2NE) as scratch. The product is formed in 64 bits so that a large NE
    // does not overflow before the comparison.
    if (LA < 2 * int64_t{NE}) {
        kv_output::kv_to_out('t', 0, "LA=", num(LA), ", NE=", num(NE));
        stop("E-Expect LA >= 2*NE");
    }
    if (JOB < 1 || JOB > 3) {
        kv_output::kv_to_out('t', 0, "JOB=", num(JOB));
        stop("E-Unexpected JOB");
    }
}

// Debug switches 31 (JOB = 2) and 33 (reuse mode) make the store form fail at once.
bool factorisation::forced_failure() {
    if (store == nullptr) return false;
    const char* line = nullptr;
    if (store->on(31) && JOB == 2) line = "debg_loc(31). Pretending LU48BG failed (JOB=2)";
    else if (store->on(33) && store->reusejob1) line = "debg_loc(33). Pretending LU48BG failed (ReuseJob1)";
    if (line == nullptr) return false;
    INFO(1) = -7;
    kv_output::kv_to_out('t', 0, line);
    KEEP(layout.block_count()) = NB;
    return true;
}

bool factorisation::arguments_fine() {
    return lu48::orders_fine(say, "LU48B/BD", M, N, info_) && lu48::lengths_fine(say, "LU48B/BD", NE, LA, 4, info_) &&
           lu48::job_fine(say, "LU48B/BD", JOB, 3, info_);
}

// The values into block order through a scratch copy in A(NE+1:2NE); entries that share a
// position (JCN(1) below 1) are summed there.
void factorisation::map_entries() {
    // A positive JCN(1) means that no two entries share a position, so plain assignment is enough.
    // The scratch copy is still needed: with JCN = (2, 1), writing A(1) straight into A(2) would
    // destroy the value that belongs in A(1).
    if (JCN(1) > 0) {
        for (int32_t k = 1; k <= NE; ++k) A(NE + k) = A(k);
        for (int32_t k = 1; k <= NE; ++k) A(JCN(k)) = A(NE + k);
        return;
    }
    for (int32_t k = 1; k <= NE; ++k) {
        A(NE + k) = A(k);
        A(k) = 0.0f;
    }
    // The sign of JCN(1) is only the flag, and its position is the negated value. With JCN = (-2,
    // 1, 2) and values 5, 7, 4, A(2) starts at 5, A(1) becomes 7 and A(2) ends at 9. The zeroing
    // above is what lets the later entries be added.
    A(-JCN(1)) = A(NE + 1);
    for (int32_t k = 2; k <= NE; ++k) A(JCN(k)) += A(NE + k);
}

// Accepted as it stands (true) unless a diagonal entry is at most TOL: then JOB = 2 fails
// and otherwise the block is marked non-triangular for lu50b.
bool factorisation::triangular_block(int32_t jb, int32_t j1, int32_t j2) {
    bool small_diagonal = false;
    for (int32_t j = j1; j <= j2; ++j) {
        IPTRL(j) = 0;
        KEEP(layout.iptru() + j) = 0;
        // The column's first entry is read as its diagonal, so a triangular block must store the
        // diagonal first in each column.
        if (std::abs(A(IPTRD(j))) <= TOL) small_diagonal = true;
    }
    const int32_t NC = j2 - j1 + 1;
    if (!small_diagonal) {
        // The block adds its order to INFO(5) and uses no factor space, so KK stays as it is.
        INFO(5) += NC;
        return true;
    }
    if (JOB == 2) {
        incompatible();
        return false;
    }
    // The mark is kept in KEEP, so a later call with the same KEEP also treats this block as
    // non-triangular.
    block_np(jb) = NC;
    return false;
}

bool factorisation::factorise_block(int32_t jb, int32_t j1, int32_t j2) {
    const int32_t NC = j2 - j1 + 1;
    // Only a matrix that forms a single block may be rectangular; with several blocks each one is
    // square.
    const int32_t NR = NB == 1 ? M : NC;
    const int32_t first = IPTRD(j1), NZB = IPTRD(j2 + 1) - first;
    const std::span<const int32_t> keep_span(keep_first_,
                                             static_cast<std::size_t>(layout.used_length(NB, icntl_[7] != 0)));
    const lu48::lu50_controls c = lu48::lu50_controls_for_factorisation(cntl_, icntl_, layout, keep_span, NB, jb);

    // Local numbering; every row of the block its own recommended position.
    for (int32_t k = first; k < IPTRD(j2 + 1); ++k) IRN(k) -= j1 - 1;
    // For columns 4 to 6 with first = 11, row 5 becomes 2 and IPTRD(4) goes from 11 to 1.
    // IPTRD(j2+1) belongs to the next block and is not shifted, which is why the loops over k can
    // use it as their end both before and after.
    const int32_t J3 = first - 1;
    for (int32_t j = j1; j <= j2; ++j) IPTRD(j) -= J3;
    for (int32_t i = 1; i <= NR; ++i) IW(j1 - 1 + i) = i;

    int32_t IQB = 0;  // no column permutation
    std::array<int32_t, 7> info5{};
    // The block's factors start at word at + 1 of both A and IRN, behind the matrix and the
    // factors of earlier blocks.
    const int64_t at = NEWNE + KK;
    lu50b_arguments args{NR, NC, NZB, JOB, A.at(first), IRN.at(first), KEEP.at(layout.iptrd() + j1),
                         c.cntl.data(), c.icntl.data(), IW.at(j1), &IQB, block_np(jb),
                         lu48::info_value(int64_t{LA} - at), A.at(at + 1), IRN.at(at + 1), KEEP.at(layout.iptrl() + j1),
                         KEEP.at(layout.iptru() + j1), W, IW.at(M + 1), info5.data(), 0.0f};
    const bool factorised = factorise_with_known_pivots(args, jb, first, NR, NZB);

    // The dense part's rows are the factors' second index word (when it lies within LA).
    const int32_t MF = at + 2 <= LA ? IRN(at + 2) : 0;
    if (at + 2 <= LA) {
        auto& b1 = mglu48b1::vars();
        // With IPTRL(j2) = 50 and MF = 4 the count is 50 + 16 - 2 = 64. The square is taken in 64
        // bits, since an MF of 50000 already gives 2.5e9.
        const int32_t count = lu48::info_value(int64_t{IPTRL(j2)} + int64_t{MF} * MF - 2);
        b1.totnzludiag = lu48::info_value(int64_t{b1.totnzludiag} + count);
        // Strictly greater, so the first of several equal blocks keeps the record.
        const bool largest = count > b1.maxnzludiag;
        if (largest) {
            b1.maxnzludiag = count;
            b1.maxnzludiagblocknumber = jb;
            b1.nzbeforelargestnzlu = NZB;
        }
        if (store != nullptr && factorised) report_block(jb, NR, NZB, count, MF, largest);
    }

    // Undone before any of the error returns below, so a failed call also leaves the pattern in
    // the numbering of the whole matrix. If the store moved meanwhile, IRN already refers to the
    // new array.
    for (int32_t j = j1; j <= j2; ++j) IPTRD(j) += J3;
    for (int32_t k = first; k < IPTRD(j2 + 1); ++k) IRN(k) += j1 - 1;
    if (!factorised) return false;

    if (info5[0] == -6) {
        INFO(1) = -6;
        say.error("(A)", {" Error return from LU48B/BD with JOB greater than 1"});
        say.error("(A)", {" and entries dropped during previous factorization"});
        return false;
    }
    if (info5[0] < -7) {
        incompatible();
        return false;
    }
    if (info5[0] == -3 || INFO(1) == -3) {
        // Later blocks are factorised from the start of the free space, only to add up
        // the length needed.
        INFO(1) = -3;
        // INFO(4) turns from a maximum into a sum here: at 900, two further blocks needing 300 and
        // 200 bring it to 1400. INFO(1) stays -3, so later blocks take this branch even when they
        // fit.
        KK = 0;
        INFO(4) = lu48::info_value(int64_t{INFO(4)} + info5[3]);
    } else {
        INFO(4) = lu48::info_value(std::max<int64_t>(INFO(4), at + info5[3]));
        // Relative to the factor area, not to A(1): with NEWNE = 100 and KK = 40 the stored start
        // is 41, which is A(141).
        KEEP(layout.block_factor_start(jb)) = lu48::info_value(KK + 1);
        // The dense part as lu50b laid it out: its MF rows include those of sparse columns
        // left without a pivot.
        const int64_t NF = NC - block_np(jb);
        // One KK serves A and IRN alike, so the larger need of the dense part counts. NF = 3 and
        // MF = 4 take max(12, 7) = 12 words, NF = 1 and MF = 5 take max(5, 6) = 6.
        KK += IPTRL(j2) + std::max(NF * MF, NF + MF);
        // A rank-deficient block leaves this warning for the whole matrix; later blocks of full
        // rank do not clear it.
        if (info5[0] == 1) INFO(1) = 2;
    }
    RINFO += args.RINFO;
    INFO(5) += info5[4];
    INFO(6) += info5[5];
    return true;
}

bool factorisation::factorise_with_known_pivots(lu50b_arguments& args, int32_t jb, int32_t first, int32_t NR,
                                                int32_t NZB) {
    if (store == nullptr) {
        lu50b(args);
        return true;
    }
    const auto num = [](int64_t v) { return m_str::str_from_int(lu48::info_value(v)); };
    if (store->on(114))
        kv_output::kv_to_out('t', 0, " [LU48BG. Calling LU50BG, JB=", num(jb), ", NR=", num(NR), ".]");
    // Declared outside the loop so that what lu50bg leaves in them when it is suspended is there
    // for the call that resumes it.
    std::array<int32_t, 34> hold{};
    std::array<float, 5> hold_real{};
    const int64_t at = NEWNE + KK;
    for (;;) {
        if (store->timed()) store->pass_start = lu48::cpu_seconds();
        // The least room for a first attempt: NZB = 60 and NR = 50 ask for 62 words, NZB = 40 and
        // NR = 50 for 50. This growth also happens in the reuse mode and is not counted among the
        // reallocations.
        if (int64_t{LA} - at < std::max(NZB + 2, NR)) grow_store(true, at + std::max(NZB + 2, NR));
        // Formed again on each pass, because growing the store may have moved both arrays and
        // changed LA; `at` itself stays valid.
        args.AA = A.at(first);
        args.IRNA = IRN.at(first);
        args.FACT = A.at(at + 1);
        args.IRNF = IRN.at(at + 1);
        args.LFACT = lu48::info_value(int64_t{LA} - at);
        lu50bg_arguments g{args, store->mmdebg, store->debg, hold.data(), hold_real.data()};
        lu50bg(g, *store->errmes);
        args.RINFO = g.b.RINFO;
        // 11 is info1::suspended. Any other code returns true, errors included, and
        // factorise_block sorts those out; false is kept for the reuse mode giving up.
        if (args.INFO[0] != 11) return true;
        const float cpu1 = lu48::cpu_seconds();
        if (store->reusejob1 && !store->on(36)) {
            INFO(1) = -7;
            kv_output::kv_to_out('t', 0, "\\\\n Since JOB=1, will redo LU from scratch rather than increasing MMNZ.\\\\n");
            return false;
        }
        // hold[32] counts from the block's own factor start, so `at` is added to get the length
        // wanted of the whole store.
        grow_store(!store->on(128), at + hold[32]);
        ++store->numberreallocates;
        store->cpuforreallocates += lu48::cpu_seconds() - cpu1;
    }
}

void factorisation::report_block(int32_t jb, int32_t NR, int32_t NZB, int32_t count, int32_t MF, bool largest) {
    const auto num = [](int32_t v) { return m_str::str_from_int(v); };
    if (store->on(137)) {
        // The percentages are of a full NR by NR block: NR = 200 and NZB = 4000 give 10%. In
        // double the square cannot overflow.
        const double square = static_cast<double>(NR) * NR;
        kv_output::kv_to_out('t', 0, "LU48B. Number of nonzeros in LU decomp of block ", num(jb), " is ", num(count),
                             ".");
        kv_output::kv_to_out('t', 0, "LU48B. Number of rows for block is ", num(NR), ". Number of full rows is ",
                             num(MF), ".");
        kv_output::kv_to_out('t', 0, "LU48B. Original block is ",
                             m_str::str_from_re(static_cast<float>(100.0 * NZB / square)), "% full, LU is ",
                             m_str::str_from_re(static_cast<float>(100.0 * count / square)), "% full.");
        if (largest)
            kv_output::kv_to_out('t', 0, "LU48B. New largest. [Block number ", num(jb), ", LuNz this block is ",
                                 num(count), ".]");
    }
    // pass_start is set only under timed(), so the same test guards its use here.
    if (store->timed())
        store->times.record(jb, NR, lu48::cpu_seconds() - store->pass_start, store->on(117), store->on(127));
}

}  // namespace

// Works on the matrix held in mgmnz, which may be larger and elsewhere in memory on return, so
// callers must not keep pointers into it across the call.
void lu48bg(int32_t m, int32_t n, int32_t ne, int32_t& job, const int32_t* jcn, int32_t* keep,
            const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* w, int32_t* iw, lu48::info_array& info,
            float& rinfo, int32_t mmdebg_loc, const int32_t* debg_loc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"LU48BG"};
    const kv_callinfo::call_frame frame(name);
    store_form form;
    form.mmdebg = mmdebg_loc;
    form.debg = debg_loc;
    form.errmes = &errmes;
    // job is a reference, so the caller also sees 81 replaced by 1 afterwards.
    if (job == 81) {
        form.reusejob1 = true;
        job = 1;
    }
    factorisation(m, n, ne, job, jcn, keep, cntl, icntl, w, iw, info, rinfo, form).run();
    // Added up over the calls, while `form` starts from zero in each one.
    kvbas1_variables::vars().totalcpuforreallocateslu48 += form.cpuforreallocates;
    if (form.on(178) && form.numberreallocates > 0) {
        kv_output::kv_to_out('t', 0, " There were ", m_str::str_from_int(form.numberreallocates),
                             " reallocations of MMNZ etc in LU48BG via routine MGSVRAMNZ.");
        kv_output::kv_to_out('t', 0, "  CPU time for these reallocations was ",
                             m_str::str_from_re(form.cpuforreallocates, "F12.2"), " seconds.");
    }
}

// Works in the caller's arrays, which cannot grow: when LA is too small the call ends with INFO(1)
// = -3 and the length needed in INFO(4).
void lu48b(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, const int32_t* jcn,
           int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* w, int32_t* iw,
           lu48::info_array& info, float& rinfo) {
    factorisation(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, w, iw, info, rinfo).run();
}
