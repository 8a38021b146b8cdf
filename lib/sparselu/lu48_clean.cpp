// The steps of lu48_analysis_steps, always with the block triangular form and silent on the
// LP and MP units, with the package's matching and pivot search, and the reuse of the last
// call's matching, block form and pivots. IW is allocated for the call.
#include "sparselu/lu48_clean.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "base/cplog9.h"
#include "base/kv_output.h"
#include "sparselu/lu48_analysis_steps.h"
#include "sparselu/lu48_clean_matching.h"
#include "sparselu/lu48interface.h"
#include "sparselu/m_lu50flo.h"
#include "sparselu/max_matching.h"

namespace lu48mod {
namespace {

class clean_analysis : public lu48::analysis_steps {
public:
    clean_analysis(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* keep,
                   const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, int32_t* iw, lu48::info_array& info,
                   float& rinfo, std::optional<std::vector<int32_t>>& lindepj)
        : analysis_steps(m, n, ne, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo, true), lindepj_(lindepj) {
        std::copy_n(cntl.begin(), cntl5_.size(), cntl5_.begin());
        std::copy_n(icntl.begin(), 5, icntl5_.begin());
    }

    void run();

private:
    std::optional<std::vector<int32_t>>& lindepj_;
    lu48::lu50_cntl_array cntl5_{};
    lu48::lu50_icntl_array icntl5_{};
    bool reuse_on_entry_ = false;  // attempt_reuse as the block analyses began
    bool all_reused_ = true;       // every block so far kept its saved pivots
    bool matching_reused_ = false;
    const char* form_message_ = nullptr;  // what block_form says of the saved form
    std::vector<int32_t> lost_;           // rows whose entry in the saved matching is gone

    bool match(int32_t entries);
    bool fresh_matching(int32_t entries);
    void find_lost_entries(int32_t entries);
    bool block_table(int32_t entries);
    bool blocks_keep_full_matchings(int32_t entries);
    void structurally_singular();
    int32_t block_form(int32_t entries);
    bool saved_form_fits(int32_t entries);
    int32_t column_end(int32_t j, int32_t entries) { return j < N ? column_start(j + 1) : entries + 1; }
    block_result analyse_block(const block& b) override;
    void dependent_columns(const block& b);
};

bool& attempt_reuse() { return m_lu50flo::vars().attempt_reuse; }

void clean_analysis::run() {
    set_up();
    column_lists();
    const int32_t entries = duplicate_free_pattern();
    if (!match(entries) || !block_table(entries)) {
        structurally_singular();
        return;
    }
    permutations();
    load();

    reuse_on_entry_ = attempt_reuse();
    const int32_t kb = analyse_blocks();
    if (reuse_on_entry_)
        kv_output::kv_to_out_1('t', 0, all_reused_ ? " ReUse of pivots successful"
                                                   : " Only part of previous pivots have been reused");
    factorisation_length(kb);
    if (INFO(1) == -3) return;
    arrange();
    warnings();
    rank_cap();
    statistics();
    attempt_reuse() = true;
}

// The saved matching when reuse is on, whether or not the new pattern still holds all its
// entries (block_table looks at the rows that lost theirs), else a fresh one; false when the
// matrix is structurally singular.
bool clean_analysis::match(int32_t entries) {
    const module& saved = vars();
    if (attempt_reuse() && saved.diag_perm.size() == static_cast<std::size_t>(N)) {
        std::copy(saved.diag_perm.begin(), saved.diag_perm.end(), matching().begin());
        INFO(10) = N;
        matching_reused_ = true;
        find_lost_entries(entries);
        return true;
    }
    return fresh_matching(entries);
}

// A fresh matching, which is saved; false when the matrix is structurally singular.
bool clean_analysis::fresh_matching(int32_t entries) {
    const auto n = static_cast<std::size_t>(N);
    const std::span<int32_t> iperm = matching();
    std::fill(iperm.begin(), iperm.end(), 0);
    int32_t numnz = 0;
    ms21_methods::ms21a_interface(N, pattern(entries), entries, std::span<const int32_t>(IW.at(3 * N + 2), n),
                                  std::span<const int32_t>(IW.at(4 * N + 2), n), iperm, numnz);
    vars().diag_perm.assign(iperm.begin(), iperm.end());
    INFO(10) = numnz;
    return numnz == N;
}

// The rows whose matched column no longer holds them.
void clean_analysis::find_lost_entries(int32_t entries) {
    const std::span<const int32_t> iperm = matching();
    const std::span<const int32_t> rows = pattern(entries);
    std::vector<char> held(static_cast<std::size_t>(N) + 1, 0);
    for (int32_t j = 1; j <= N; ++j)
        for (int32_t p = column_start(j); p < column_start(j) + column_length(j); ++p) {
            const int32_t i = rows[static_cast<std::size_t>(p - 1)];
            if (iperm[static_cast<std::size_t>(i - 1)] == j) held[static_cast<std::size_t>(i)] = 1;
        }
    for (int32_t i = 1; i <= N; ++i)
        if (held[static_cast<std::size_t>(i)] == 0) lost_.push_back(i);
}

// The block table of the matching in use. A saved matching that lost entries is kept while
// each diagonal block that lost one still has a full matching of its own; otherwise the
// matrix has none (a perfect matching of a block triangular matrix matches each block within
// itself), and the matching and block form are computed afresh, so that the structural
// singularity is found and reported. False when the matrix is structurally singular.
bool clean_analysis::block_table(int32_t entries) {
    blocks_from_components(block_form(entries));
    if (!lost_.empty() && !blocks_keep_full_matchings(entries)) {
        attempt_reuse() = false;
        matching_reused_ = false;
        form_message_ = nullptr;
        // The block form took the place of the column lengths.
        for (int32_t j = 1; j <= N; ++j) column_length(j) = column_end(j, entries) - column_start(j);
        if (!fresh_matching(entries)) return false;
        blocks_from_components(block_form(entries));
    }
    if (matching_reused_) kv_output::kv_to_out_1('t', 0, " Reusing permutations for zero free diagonal");
    if (form_message_ != nullptr) kv_output::kv_to_out_1('t', 0, form_message_);
    return true;
}

// Each diagonal block that holds a row of lost_ has a full matching of its own.
bool clean_analysis::blocks_keep_full_matchings(int32_t entries) {
    const auto n = static_cast<std::size_t>(N);
    std::vector<int32_t> orders(static_cast<std::size_t>(NB));
    for (int32_t jb = 1; jb <= NB; ++jb) orders[static_cast<std::size_t>(jb - 1)] = block_order(jb);
    return lu48::blocks_keep_full_matchings(N, pattern(entries), {IW.at(3 * N + 2), n}, entries, matching(),
                                            {KEEP.at(M + 1), n}, orders, lost_);
}

// The rows left without a column into KEEP(1:), the columns left without a row into
// KEEP(M+1:), each in increasing order; column marks in IW(6N+2:7N+1).
void clean_analysis::structurally_singular() {
    const std::span<const int32_t> iperm = matching();
    auto matched = [&](int32_t j) -> int32_t& { return IW(6 * N + 1 + j); };
    for (int32_t j = 1; j <= N; ++j) matched(j) = 0;
    int32_t rows = 0;
    for (int32_t i = 1; i <= M; ++i) {
        const int32_t j = iperm[static_cast<std::size_t>(i - 1)];
        if (j == 0) KEEP(++rows) = i;
        else matched(j) = 1;
    }
    int32_t columns = 0;
    for (int32_t j = 1; j <= N; ++j)
        if (matched(j) == 0) KEEP(M + ++columns) = j;
    INFO(1) = -4;
}

// The strong components of the columns in matched order: the saved ones when reuse is on and
// no entry lies below their block diagonal, else fresh ones, which are saved with a new
// empty set of saved pivots and reuse off. Returns their number.
int32_t clean_analysis::block_form(int32_t entries) {
    module& saved = vars();
    const auto n = static_cast<std::size_t>(N);
    if (attempt_reuse() && saved.strong_perm.size() == n) {
        if (saved_form_fits(entries)) {
            form_message_ = " Reusing strong connect permutations";
            std::copy(saved.strong_perm.begin(), saved.strong_perm.end(), KEEP.at(M + 1));
            for (int32_t b = 1; b <= saved.nblock_save; ++b)
                component_start(b) = saved.block_starts[static_cast<std::size_t>(b - 1)];
            return saved.nblock_save;
        }
        form_message_ = " Failed reusing strong connect permutation: recomputing pivot structure";
    }
    attempt_reuse() = false;  // a fresh form has no saved pivots
    const int32_t num = components(entries);
    saved.strong_perm.assign(KEEP.at(M + 1), KEEP.at(M + 1) + n);
    saved.block_starts.assign(IW.at(4 * N + 2), IW.at(4 * N + 2) + num);
    saved.nblock_save = num;
    m_lu50flo::vars().pivs.assign(static_cast<std::size_t>(num), m_lu50flo::pivot_save{});
    return num;
}

// With every index numbered by its saved component (IW(6N+2:7N+1)), no entry's row lies in a
// later component than its column.
bool clean_analysis::saved_form_fits(int32_t entries) {
    const module& saved = vars();
    auto component_of = [&](int32_t index) -> int32_t& { return IW(6 * N + 1 + index); };
    for (int32_t b = 1; b <= saved.nblock_save; ++b) {
        const int32_t last = b < saved.nblock_save ? saved.block_starts[static_cast<std::size_t>(b)] - 1 : N;
        for (int32_t k = saved.block_starts[static_cast<std::size_t>(b - 1)]; k <= last; ++k)
            component_of(saved.strong_perm[static_cast<std::size_t>(k - 1)]) = b;
    }
    const std::span<const int32_t> iperm = matching();
    const std::span<const int32_t> rows = pattern(entries);
    for (int32_t k = 1; k <= N; ++k) {
        const int32_t j = iperm[static_cast<std::size_t>(k - 1)], column_component = component_of(k);
        for (int32_t p = column_start(j); p < column_start(j) + column_length(j); ++p)
            if (component_of(rows[static_cast<std::size_t>(p - 1)]) > column_component) return false;
    }
    return true;
}

// The package's pivot search; each block gets the reuse switch the analysis began with. The
// block's own search for dependent columns is not run: see dependent_columns.
lu48::analysis_steps::block_result clean_analysis::analyse_block(const block& b) {
    std::optional<std::vector<int32_t>> not_searched{std::in_place};
    block_result r;
    m_lu50flo::lu48interface(b.nr, b.nc, b.nzb, LA - NE - b.k, A.at(NE + b.k + 1), IRN.at(NE + b.k + 1),
                             IW.at(M + b.j1), cntl5_.data(), icntl5_.data(), IW.at(b.j1), r.np, r.info5.data(),
                             r.rinfo5, b.jb, not_searched);
    all_reused_ = all_reused_ && attempt_reuse();
    attempt_reuse() = reuse_on_entry_;
    if (!lindepj_.has_value() && r.info5[4] < b.nr) dependent_columns(b);
    return r;
}

// Columns that depend on each other within a diagonal block need not do so in the matrix:
// the rows of earlier blocks hold entries of them too. The form is block upper triangular,
// so the columns of the blocks up to this one hold entries in no later row; as a square
// matrix of their own they are searched afresh, and the dependent set found there is one of
// the given matrix. The block's saved pivots and the reuse switch are left as its own search
// left them.
void clean_analysis::dependent_columns(const block& b) {
    std::vector<int32_t> rows, starts;
    std::vector<float> values;
    for (int32_t j = 1; j <= b.j2; ++j) {
        starts.push_back(static_cast<int32_t>(rows.size()) + 1);
        const auto take = [&](int32_t p) {
            rows.push_back(IRN(p));
            values.push_back(A(NE + p));
        };
        for (int32_t p = IPTRD(j); p < IPTRD(j + 1); ++p) take(p);
        for (int32_t q = IPTRO(j + 1) + 1; q <= IPTRO(j); ++q) take(q);
    }
    std::vector<m_lu50flo::pivot_save>& pivs = m_lu50flo::vars().pivs;
    const m_lu50flo::pivot_save kept = pivs[static_cast<std::size_t>(b.jb - 1)];
    attempt_reuse() = false;
    const auto entries = static_cast<int32_t>(rows.size());
    std::vector<int32_t> positions(starts.size());
    std::array<int32_t, 7> info5{};
    int32_t np = 0;
    float rinfo5 = 0.0f;
    m_lu50flo::lu48interface(b.j2, b.j2, entries, entries, values.data(), rows.data(), starts.data(), cntl5_.data(),
                             icntl5_.data(), positions.data(), np, info5.data(), rinfo5, b.jb, lindepj_);
    pivs[static_cast<std::size_t>(b.jb - 1)] = kept;
    attempt_reuse() = reuse_on_entry_;
    if (lindepj_.has_value())
        for (int32_t& c : *lindepj_) c = KEEP(M + c);
}

}  // namespace

void lu48a_clean(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
                 int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl,
                 lu48::info_array& info, float& rinfo, std::optional<std::vector<int32_t>>& lindepj) {
    if (cplog9::vars().cpstatechprevstep) attempt_reuse() = false;
    const lu48::messages silent(lu48::icntl_array{});
    // The matching needs rows no more than columns; the callers pass M = N.
    if (m > n) {
        info[0] = -1;
        return;
    }
    if (!lu48::orders_fine(silent, "", m, n, info) || !lu48::lengths_fine(silent, "", ne, la, 3, info) ||
        !lu48::job_fine(silent, "", job, 3, info))
        return;
    // The largest index the steps use is 8N+1 (the permuted column lengths of ms13d).
    const auto iw = std::make_unique_for_overwrite<int32_t[]>(8 * static_cast<std::size_t>(n) + 1);
    clean_analysis(m, n, ne, la, a, irn, jcn, keep, cntl, icntl, iw.get(), info, rinfo, lindepj).run();
}

}  // namespace lu48mod
