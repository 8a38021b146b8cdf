// The LU30 factorisation of the diagonal blocks. The files are compacted only
// when a row or column that must move finds no room below the active part
// (never ahead of need); the earlier factors are given up only when even the
// compacted row file has no room.
#include "sparselu/lu30.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/kv_output.h"

namespace sparselu {

namespace {

// Factorises the diagonal blocks in turn by sparse elimination, choosing pivots that keep fill low
// and normally pass a size test within their row. lu30ax limits the threshold, gathers statistics
// while rows are still in input order, and hands over to lu30_run. Unfinished rows sit at the
// upper end of the row file, and finished ones are appended to the factor area growing from
// idisp(1). A second file lists the rows of each active column without values, and the two must
// change together. make_room and lu30d serve both files and can move entries, so starts are reread
// after them.
std::string width(int32_t v, int w) {
    char text[32];
    std::snprintf(text, sizeof text, "%*d", w, v);
    return text;
}

// One file (row file A/ICN or column file IRN): entry j owns start(j) ..
// start(j)+len(j)-1, free slots hold index 0, the used part is active .. top.
struct file_view {
    one_based<float> a;  // values (row file only)
    one_based<int32_t> idx;
    one_based<int32_t> start;
    one_based<int32_t> len;
    int32_t n;  // entries 1..n may start in the file
    int32_t& active;
    int32_t top;
    bool reals;
};

void move_slot(const file_view& f, int32_t from, int32_t to) {
    if (f.reals) f.a(to) = f.a(from);
    f.idx(to) = f.idx(from);
}

// Places entry j where `extra` free slots follow its len(j) entries: free slots
// after it, else before it, else the whole entry moves below the active part
// (compacting the file first when that would pass `floor`). False when even the
// compacted file has no room.
bool make_room(const file_view& f, int32_t j, int32_t extra, int32_t floor, int32_t& compactions) {
    const int32_t len = f.len(j);
    if (len > 0) {
        int32_t after = 0;
        for (int32_t p = f.start(j) + len; after < extra && p <= f.top && f.idx(p) == 0; ++p) ++after;
        if (after >= extra) return true;
        int32_t before = 0;
        for (int32_t p = f.start(j) - 1; after + before < extra && p >= f.active && f.idx(p) == 0; --p) ++before;
        if (after + before >= extra) {
            const int32_t old = f.start(j);
            // Shifts down, lowest slot first, so nothing unread is overwritten. With 3 entries at
            // 10, one free slot on each side and extra = 2, they move to 9..11 and slot 12 joins
            // 13 as free.
            for (int32_t k = 0; k < len; ++k) move_slot(f, old + k, old - before + k);
            for (int32_t k = len - before; k < len; ++k) f.idx(old + k) = 0;
            f.start(j) = old - before;
            return true;
        }
    }
    // An entry of length 0 has no place of its own and also comes here.
    if (f.active - (len + extra) < floor) {
        lu30d(f.a, f.idx, f.start, f.n, f.active, f.top, f.reals);
        ++compactions;
        if (f.active - (len + extra) < floor) return false;
    }
    // Active at 50 with 3 entries and 2 spare slots: the entry goes to 45..47, and 48 and 49 stay
    // free.
    const int32_t to = f.active - (len + extra);
    const int32_t old = f.start(j);
    for (int32_t k = 0; k < len; ++k) {
        move_slot(f, old + k, to + k);
        f.idx(old + k) = 0;
    }
    // Slots below the active part may hold stale indices, so the reserve is marked free
    // explicitly.
    for (int32_t k = len; k < len + extra; ++k) f.idx(to + k) = 0;
    f.start(j) = to;
    f.active = to;
    return true;
}

// Count lists: rows (and columns when kept) with k active entries, newest first.
struct count_lists {
    // head[k] starts the list for count k, next and last link both ways with 0 as the end, and
    // listed[i] is the count i is filed under, 0 when it is in no list.
    std::vector<int32_t> head, next, last, listed;
    explicit count_lists(int32_t nn)
        : head(static_cast<size_t>(nn) + 1),
          next(static_cast<size_t>(nn) + 1),
          last(static_cast<size_t>(nn) + 1),
          listed(static_cast<size_t>(nn) + 1) {}
    void insert(int32_t i, int32_t k) {
        // Empty rows and columns are never listed and so never offered as pivots.
        if (k <= 0) return;
        next[i] = head[k];
        last[i] = 0;
        if (head[k] != 0) last[head[k]] = i;
        head[k] = i;
        listed[i] = k;
    }
    void remove(int32_t i) {
        const int32_t k = listed[i];
        if (k == 0) return;
        if (last[i] == 0)
            head[k] = next[i];
        else
            next[last[i]] = next[i];
        if (next[i] != 0) last[next[i]] = last[i];
        listed[i] = 0;
    }
};

// One factorisation. It works in the caller's arrays and holds references to the controls and the
// results, so both must outlive it. A step that returns false through fail has set iflag_ and ends
// the run.
class lu30_run {
public:
    lu30_run(int32_t nn, one_based<int32_t> icn, one_based<float> a, int32_t licn, one_based<int32_t> lenr,
             one_based<int32_t> lenrl, one_based<int32_t> idisp, one_based<int32_t> ip, one_based<int32_t> iq,
             one_based<int32_t> irn, int32_t lirn, float u, const lu30_controls& c, lu30_info& info)
        : nn_(nn),
          icn_(icn),
          a_(a),
          licn_(licn),
          lenr_(lenr),
          lenrl_(lenrl),
          idisp_(idisp),
          ip_(ip),
          iq_(iq),
          irn_(irn),
          lirn_(lirn),
          u_(u),
          c_(c),
          info_(info),
          columns_kept_(c.nsrch > nn),
          rows_(nn),
          cols_(nn),
          iptr_(static_cast<size_t>(nn) + 1),
          ipc_(static_cast<size_t>(nn) + 1),
          lenc_(static_cast<size_t>(nn) + 1),
          mark_(static_cast<size_t>(nn) + 1),
          row_at_(static_cast<size_t>(nn) + 1),
          col_at_(static_cast<size_t>(nn) + 1),
          col_pos_(static_cast<size_t>(nn) + 1),
          seen_(static_cast<size_t>(nn) + 1),
          singular_(static_cast<size_t>(nn) + 1) {}

    int32_t run();

private:
    // The vectors have an unused element 0, so iptr()(j) and iptr_[j] are the same slot.
    one_based<int32_t> iptr() { return one_based<int32_t>(iptr_.data() + 1); }
    one_based<int32_t> ipc() { return one_based<int32_t>(ipc_.data() + 1); }
    one_based<int32_t> lenc() { return one_based<int32_t>(lenc_.data() + 1); }
    file_view row_file() { return {a_, icn_, iptr(), lenr_, ilast_, iactiv_, itop_, true}; }
    file_view column_file() { return {one_based<float>(), irn_, ipc(), lenc(), ilast_, iactivc_, lirn_, false}; }
    int32_t active_count(int32_t i) const { return lenr_(i) - lenrl_(i); }
    void note_big(float v) {
        if (c_.lbig) info_.big = std::max(info_.big, std::fabs(v));
    }
    void note_storage() {
        info_.minicn = std::max(info_.minicn, factor_entries_ + active_entries_);
        info_.minirn = std::max(info_.minirn, column_entries_);
    }
    // A row file of this length holds the factors, the active part and `extra` more slots once
    // compacted: so a run with it never fails where this one went on.
    void need_row_room(int32_t extra) {
        info_.minicn = std::max(info_.minicn, factor_entries_ + active_entries_ + extra);
    }
    void message(const std::string& line) const {
        if (c_.lp > 0) kv_output::kv_to_out('t', 0, line);
    }
    void stage_line() const {
        message(" AT STAGE " + width(pivot_ - istart_ + 1, 5) + " IN BLOCK " + width(block_, 5) + " WITH FIRST ROW " +
                width(istart_, 5) + " AND LAST ROW " + width(ilast_, 5));
    }
    int32_t fail(int32_t flag);
    void singular_flag(int32_t flag) {
        // -5 is kept once set, and a structural warning 1 does not replace a numerical 2, while 2
        // replaces 1.
        if (iflag_ != -5 && !(flag == 1 && iflag_ == 2)) iflag_ = flag;
    }
    // Counts only fall below the lowest searched one by elimination: the search starts there again.
    void reenter(count_lists& lists, int32_t i, int32_t count) {
        lists.insert(i, count);
        if (count > 0) nzmin_ = std::min(nzmin_, count);
    }
    bool one_by_one();
    bool larger_block();
    bool find_pivot(int32_t& ipiv, int32_t& jpiv, int32_t& ppiv);
    bool search(int32_t pass, int32_t& ipiv, int32_t& jpiv, int32_t& ppiv);
    bool eliminate(int32_t ipiv, int32_t jpiv, int32_t ppiv);
    bool eliminate_row(int32_t i, int32_t jpiv, float pivot);
    bool rest_singular();
    bool move_to_factors(int32_t i, int32_t length);
    bool give_up_factors();
    void remove_from_column(int32_t j, int32_t i);
    bool add_to_column(int32_t j, int32_t i);
    void finish();

    int32_t nn_;
    one_based<int32_t> icn_;
    one_based<float> a_;
    int32_t licn_;
    one_based<int32_t> lenr_, lenrl_, idisp_, ip_, iq_, irn_;
    int32_t lirn_;
    float u_;
    const lu30_controls& c_;
    lu30_info& info_;
    bool columns_kept_;
    count_lists rows_, cols_;
    std::vector<int32_t> iptr_, ipc_, lenc_, mark_, row_at_, col_at_, col_pos_;
    std::vector<int64_t> seen_;  // the stamp of the row last updated in each column
    std::vector<char> singular_;
    // Raised for each row update, so seen_ needs no clearing between rows.
    int64_t stamp_ = 0;
    // ibeg_ is the next free slot of the factor area and iactiv_ the lowest slot of the active
    // rows; ibeg_ <= iactiv_ must hold, or new factors would overwrite rows still to be
    // eliminated. itop_ is the top of the current block and iactivc_ the lowest used slot of the
    // column file.
    int32_t iflag_ = 0, msrch_ = 0, ibeg_ = 0, iactiv_ = 0, itop_ = 0, iactivc_ = 0;
    int32_t istart_ = 0, ilast_ = 0, pivot_ = 0, block_ = 0, nzmin_ = 1;
    int32_t factor_entries_ = 0, active_entries_ = 0, column_entries_ = 0;
    int32_t factor_start_ = 0;           // the last row moved to the factor area
    int32_t pivot_l_ = 0, pivot_u_ = 0;  // its L and U lengths while it eliminates
    bool pivot_in_factors_ = false;
    int32_t irank_at_search_ = 0;
    bool destroyed_ = false;
};

int32_t lu30_run::fail(int32_t flag) {
    iflag_ = flag;
    idisp_(2) = iactiv_;
    switch (flag) {
        case -1: message(" ERROR RETURN FROM LU30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR"); break;
        case -2: message(" ERROR RETURN FROM LU30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR"); break;
        case -3:
            message(" ERROR RETURN FROM LU30A/AD BECAUSE LIRN NOT BIG ENOUGH");
            stage_line();
            if (pivot_ < istart_) message(" TO CONTINUE SET LIRN TO AT LEAST " + width(info_.minirn, 8));
            break;
        case -4:
        case -5:
            message(" ERROR RETURN FROM LU30A/AD BECAUSE LICN NOT BIG ENOUGH");
            stage_line();
            break;
        case -6:
            message(" ERROR RETURN FROM LU30A/AD LIRN AND LICN TOO SMALL");
            stage_line();
            break;
        default: break;
    }
    return flag;
}

// The row's entries (all, or its L part) go to the factor area at IBEG.
bool lu30_run::move_to_factors(int32_t i, int32_t length) {
    need_row_room(length);
    // Tried in order of cost: the gap as it is, a compaction, then the loss of the earlier
    // factors.
    if (ibeg_ + length > iactiv_) {
        lu30d(a_, icn_, iptr(), ilast_, iactiv_, itop_, true);
        ++info_.icncp;
        if (ibeg_ + length > iactiv_ && !give_up_factors()) return false;
        if (ibeg_ + length > iactiv_) return fail(-4), false;
    }
    const int32_t from = iptr()(i);
    for (int32_t k = 0; k < lenr_(i); ++k) {
        if (k < length) {
            a_(ibeg_ + k) = a_(from + k);
            icn_(ibeg_ + k) = icn_(from + k);
        }
        // The whole row leaves the active part, though possibly just its first length entries are
        // kept.
        icn_(from + k) = 0;
    }
    active_entries_ -= lenr_(i);
    factor_entries_ += length;
    lenr_(i) = length;
    factor_start_ = ibeg_;
    ibeg_ += length;
    // Start 0 keeps the moved row out of later compactions.
    iptr()(i) = 0;
    note_storage();
    return true;
}

// Starts the factor area afresh to make room; the current pivot row goes along.
bool lu30_run::give_up_factors() {
    int32_t keep = 0;
    if (pivot_in_factors_) {
        // eliminate_row still reads the pivot row, so it is copied to the front.
        keep = ibeg_ - factor_start_;
        for (int32_t k = 0; k < keep; ++k) {
            a_(idisp_(1) + k) = a_(factor_start_ + k);
            icn_(idisp_(1) + k) = icn_(factor_start_ + k);
        }
    }
    factor_start_ = idisp_(1);
    ibeg_ = idisp_(1) + keep;
    // The run can go on to the end, but finish is then skipped. factor_entries_ is not reset, so
    // minicn still counts the factors given up.
    destroyed_ = true;
    iflag_ = -5;
    message(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE");
    if (c_.abort3) return fail(-5), false;
    return true;
}

void lu30_run::remove_from_column(int32_t j, int32_t i) {
    const int32_t s = ipc()(j);
    const int32_t end = s + lenc()(j) - 1;
    for (int32_t p = s; p <= end; ++p)
        if (irn_(p) == i) {
            irn_(p) = irn_(end);
            irn_(end) = 0;
            --lenc()(j);
            --column_entries_;
            // A start left on a free slot would make lu30d take that slot for the head of an
            // entry.
            if (lenc()(j) == 0) ipc()(j) = 0;
            return;
        }
}

bool lu30_run::add_to_column(int32_t j, int32_t i) {
    // A move needs the whole column and one more slot beside the entries already there.
    info_.minirn = std::max(info_.minirn, column_entries_ + lenc()(j) + 1);
    if (!make_room(column_file(), j, 1, 1, info_.irncp)) return fail(destroyed_ ? -6 : -3), false;
    irn_(ipc()(j) + lenc()(j)) = i;
    ++lenc()(j);
    ++column_entries_;
    note_storage();
    return true;
}

bool lu30_run::one_by_one() {
    lenrl_(istart_) = 0;
    row_at_[istart_] = istart_;
    col_at_[istart_] = istart_;
    if (lenr_(istart_) == 0) {
        --info_.irank;
        singular_flag(1);
        singular_[istart_] = 1;
        if (c_.abort1) return fail(-1), false;
        return true;
    }
    const float value = a_(iptr()(istart_));
    // A stored zero lowers the rank but, unless abort2 is set, still goes to the factors, so the
    // position keeps its pivot slot.
    if (value == 0.0f) {
        --info_.irank;
        singular_flag(2);
        singular_[istart_] = 1;
        if (c_.abort2) return fail(-2), false;
    } else {
        note_big(value);
    }
    return move_to_factors(istart_, lenr_(istart_));
}

bool lu30_run::larger_block() {
    const int32_t n = ilast_ - istart_ + 1;
    int32_t entries = 0;
    for (int32_t i = istart_; i <= ilast_; ++i) entries += lenr_(i);
    if (entries > lirn_) {
        info_.minirn = std::max(info_.minirn, entries);
        // One before the block, so that fail knows no pivot was tried and gives the needed LIRN.
        pivot_ = istart_ - 1;
        return fail(-3), false;
    }
    for (int32_t j = istart_; j <= ilast_; ++j) lenc()(j) = 0;
    for (int32_t i = istart_; i <= ilast_; ++i)
        for (int32_t p = iptr()(i); p < iptr()(i) + lenr_(i); ++p) ++lenc()(icn_(p));
    // Columns are packed against the top of the file, leaving the room for growth below. With lirn
    // 10 and counts 2 and 3 the second starts at 8 and the first at 6.
    int32_t pos = lirn_ + 1;
    for (int32_t j = ilast_; j >= istart_; --j) {
        pos -= lenc()(j);
        ipc()(j) = lenc()(j) > 0 ? pos : 0;
        lenc()(j) = 0;
    }
    iactivc_ = pos;
    for (int32_t i = istart_; i <= ilast_; ++i)
        for (int32_t p = iptr()(i); p < iptr()(i) + lenr_(i); ++p) {
            const int32_t j = icn_(p);
            irn_(ipc()(j) + lenc()(j)++) = i;
        }
    column_entries_ = entries;
    note_storage();
    std::fill(rows_.head.begin(), rows_.head.begin() + n + 1, 0);
    std::fill(cols_.head.begin(), cols_.head.begin() + n + 1, 0);
    if (columns_kept_)
        for (int32_t j = ilast_; j >= istart_; --j) cols_.insert(j, lenc()(j));
    for (int32_t i = ilast_; i >= istart_; --i) {
        lenrl_(i) = 0;
        if (lenr_(i) == 0) iptr()(i) = 0;
        rows_.insert(i, lenr_(i));
    }
    nzmin_ = 1;
    for (pivot_ = istart_; pivot_ <= ilast_; ++pivot_) {
        int32_t ipiv = 0, jpiv = 0, ppiv = 0;
        if (!find_pivot(ipiv, jpiv, ppiv)) return rest_singular();
        row_at_[pivot_] = ipiv;
        col_at_[pivot_] = jpiv;
        if (a_(ppiv) == 0.0f) {
            singular_flag(2);
            singular_[pivot_] = 1;
            if (c_.abort2) return fail(-2), false;
        }
        if (!eliminate(ipiv, jpiv, ppiv)) return false;
    }
    return true;
}

bool lu30_run::find_pivot(int32_t& ipiv, int32_t& jpiv, int32_t& ppiv) {
    if (search(1, ipiv, jpiv, ppiv)) return true;
    // The second search costs one rank; the earlier value is what rest_singular counts from.
    irank_at_search_ = info_.irank;
    --info_.irank;
    // The limit becomes the block order, so the second search can reach each of its rows.
    msrch_ = ilast_ - istart_ + 1;
    if (search(2, ipiv, jpiv, ppiv)) return true;
    --info_.irank;
    return false;
}

bool lu30_run::search(int32_t pass, int32_t& ipiv, int32_t& jpiv, int32_t& ppiv) {
    const int32_t n = ilast_ - istart_ + 1;
    // Above the largest possible cost, (n - 1) squared, so the first entry that passes is taken.
    float jcost = static_cast<float>(n) * static_cast<float>(n);
    float pivrat = 0.0f;
    int32_t isrch = 1;
    bool all_empty = true;
    ipiv = 0;
    const auto take = [&](int32_t i, int32_t j, int32_t p, float cost) {
        ipiv = i;
        jpiv = j;
        ppiv = p;
        jcost = cost;
    };
    for (int32_t nz = nzmin_; nz <= n; ++nz) {
        const float nzm1 = static_cast<float>(nz - 1);
        // The cost of an entry is (row count - 1) * (column count - 1). With shorter rows and
        // columns done, nothing can cost less than (nz - 1) squared: a cost of 4 ends the search
        // at nz = 3. Where columns are not searched, this is a stopping rule rather than a bound.
        if (jcost <= nzm1 * nzm1) break;
        if (rows_.head[nz] == 0 && (!columns_kept_ || cols_.head[nz] == 0)) {
            // Raised while every list so far was empty, so the next search skips them; reenter
            // lowers it again.
            if (pass == 1 && all_empty) nzmin_ = nz + 1;
            continue;
        }
        all_empty = false;
        for (int32_t i = rows_.head[nz]; i != 0; i = rows_.next[i]) {
            // isrch counts rows from 1, so at most msrch_ rows are scanned: with 3 the fourth row
            // ends the search.
            if (jcost <= nzm1 * nzm1 || isrch > msrch_) return ipiv != 0;
            const int32_t first = iptr()(i) + lenrl_(i), end = iptr()(i) + lenr_(i);
            float amax = 0.0f;
            for (int32_t p = first; p < end; ++p) amax = std::max(amax, std::fabs(a_(p)));
            const float au = u_ * amax;
            ++isrch;
            for (int32_t p = first; p < end; ++p) {
                const float v = std::fabs(a_(p));
                // The strict test keeps a zero from passing. With u 0.25 and a row maximum of 8, 2
                // fails and 2.5 passes.
                if (pass == 1 && v <= au) continue;
                const float cost = nzm1 * static_cast<float>(lenc()(icn_(p)) - 1);
                if (cost > jcost) continue;
                const float ratio = amax == 0.0f ? 0.0f : v / amax;
                // At equal cost the entry larger relative to its row wins, unless nsrch exceeds nn
                // + 1, where the first found stays.
                if (cost == jcost && (ratio <= pivrat || c_.nsrch > nn_ + 1)) continue;
                take(i, icn_(p), p, cost);
                if (msrch_ > nn_ + 1 && jcost <= nzm1 * nzm1) return true;
                pivrat = ratio;
            }
        }
        // Rows of up to nz entries are done, so a column of nz entries can at best offer a row of
        // nz + 1, at cost nz * (nz - 1): 6 for nz = 3.
        if (jcost <= static_cast<float>(nz) * nzm1) break;
        if (msrch_ <= nn_ || !columns_kept_) continue;
        for (int32_t j = cols_.head[nz]; j != 0; j = cols_.next[j])
            for (int32_t q = ipc()(j); q < ipc()(j) + lenc()(j); ++q) {
                const int32_t i = irn_(q);
                const float cost = nzm1 * static_cast<float>(active_count(i) - 1);
                if (cost >= jcost) continue;
                const int32_t first = iptr()(i) + lenrl_(i), end = iptr()(i) + lenr_(i);
                float amax = 0.0f;
                int32_t at = 0;
                // Values are in the row file alone, so the row is scanned for its maximum and for
                // the entry in column j.
                for (int32_t p = first; p < end; ++p) {
                    amax = std::max(amax, std::fabs(a_(p)));
                    if (icn_(p) == j) at = p;
                }
                if (pass == 1 && std::fabs(a_(at)) <= u_ * amax) continue;
                take(i, j, at, cost);
                if (amax != 0.0f) pivrat = std::fabs(a_(at)) / amax;
                if (jcost <= static_cast<float>(nz) * nzm1) return true;
            }
    }
    return ipiv != 0;
}

// Order matters here: rows and columns whose counts will change leave the lists first, the pivot
// row then moves to the factors, the other rows are updated from that copy, and last of all they
// return under their new counts.
bool lu30_run::eliminate(int32_t ipiv, int32_t jpiv, int32_t ppiv) {
    rows_.remove(ipiv);
    if (columns_kept_) cols_.remove(jpiv);
    remove_from_column(jpiv, ipiv);
    for (int32_t q = ipc()(jpiv); q < ipc()(jpiv) + lenc()(jpiv); ++q) rows_.remove(irn_(q));
    const int32_t first = iptr()(ipiv) + lenrl_(ipiv), end = iptr()(ipiv) + lenr_(ipiv);
    // The pivot goes right after the L part, so the row is stored as L, pivot, U.
    std::swap(a_(ppiv), a_(first));
    std::swap(icn_(ppiv), icn_(first));
    const int32_t u_count = end - first - 1;
    for (int32_t p = first + 1; p < end; ++p) {
        const int32_t j = icn_(p);
        // Offset from the pivot, 1 or more; 0 means that the pivot row has no entry in the column.
        mark_[j] = p - first;
        if (columns_kept_) cols_.remove(j);
        remove_from_column(j, ipiv);
    }
    const int32_t l_count = lenrl_(ipiv);
    if (!move_to_factors(ipiv, lenr_(ipiv))) return false;
    pivot_l_ = l_count;
    pivot_u_ = u_count;
    pivot_in_factors_ = true;
    const float pivot = a_(factor_start_ + l_count);
    // The start is read each time, because fill-in can move the column while its order stays.
    for (int32_t q = 0; q < lenc()(jpiv); ++q)
        if (!eliminate_row(irn_(ipc()(jpiv) + q), jpiv, pivot)) return false;
    pivot_in_factors_ = false;
    for (int32_t q = ipc()(jpiv); q < ipc()(jpiv) + lenc()(jpiv); ++q) {
        const int32_t i = irn_(q);
        if (lenr_(i) == 0) iptr()(i) = 0;
        reenter(rows_, i, active_count(i));
        irn_(q) = 0;
    }
    column_entries_ -= lenc()(jpiv);
    lenc()(jpiv) = 0;
    ipc()(jpiv) = 0;
    // Read through factor_start_, which changes if the factors were given up meanwhile.
    for (int32_t k = 1; k <= u_count; ++k) {
        const int32_t j = icn_(factor_start_ + l_count + k);
        mark_[j] = 0;
        if (columns_kept_) reenter(cols_, j, lenc()(j));
    }
    return true;
}

// Row I of the pivot column: its multiplier joins its L part, its entries in
// the pivot row's columns are updated, the others are filled in.
bool lu30_run::eliminate_row(int32_t i, int32_t jpiv, float pivot) {
    int32_t first = iptr()(i) + lenrl_(i);
    int32_t end = iptr()(i) + lenr_(i);
    // No end test: the column file lists this row, so the entry must be there.
    int32_t at = first;
    while (icn_(at) != jpiv) ++at;
    const auto drop_at = [&](int32_t p) {
        // The last entry fills the hole, so the caller looks at p again without advancing.
        a_(p) = a_(end - 1);
        icn_(p) = icn_(end - 1);
        icn_(end - 1) = 0;
        --end;
        --lenr_(i);
        --active_entries_;
    };
    if (pivot == 0.0f) {  // a zero pivot is met only when the rest of the block is zero
        drop_at(at);
        return true;
    }
    // The multiplier is stored negated, so updates are additions: pivot 4 and entry 2 give -0.5,
    // and a pivot row value of 6 changes its column by -3.
    const float au = -a_(at) / pivot;
    std::swap(a_(at), a_(first));
    std::swap(icn_(at), icn_(first));
    note_big(au);
    a_(first) = au;
    ++lenrl_(i);
    ++first;
    ++stamp_;
    const auto u_value = [&](int32_t j) { return a_(factor_start_ + pivot_l_ + mark_[j]); };
    for (int32_t p = first; p < end;) {
        const int32_t j = icn_(p);
        if (mark_[j] == 0) {
            ++p;
            continue;
        }
        // Set before the tolerance test, so an entry dropped there is not taken for fill-in and
        // put back.
        seen_[j] = stamp_;
        a_(p) += au * u_value(j);
        note_big(a_(p));
        if (c_.tol > 0.0f && std::fabs(a_(p)) < c_.tol) {
            drop_at(p);
            remove_from_column(j, i);
            ++info_.ndrop;
            continue;
        }
        ++p;
    }
    // Counted first, so that room for the whole fill-in is made in one step.
    int32_t fills = 0;
    for (int32_t k = 1; k <= pivot_u_; ++k)
        if (seen_[icn_(factor_start_ + pivot_l_ + k)] != stamp_) ++fills;
    if (fills == 0) return true;
    need_row_room(lenr_(i) + fills);
    if (!make_room(row_file(), i, fills, ibeg_, info_.icncp)) {
        if (!give_up_factors()) return false;
        if (!make_room(row_file(), i, fills, ibeg_, info_.icncp)) return fail(-4), false;
    }
    for (int32_t k = 1; k <= pivot_u_; ++k) {
        const int32_t j = icn_(factor_start_ + pivot_l_ + k);
        if (seen_[j] == stamp_) continue;
        const float fill = au * a_(factor_start_ + pivot_l_ + k);
        if (c_.tol > 0.0f && std::fabs(fill) < c_.tol) {
            ++info_.ndrop;
            continue;
        }
        note_big(fill);
        const int32_t p = iptr()(i) + lenr_(i);
        a_(p) = fill;
        icn_(p) = j;
        ++lenr_(i);
        ++active_entries_;
        note_storage();
        if (!add_to_column(j, i)) return false;
    }
    return true;
}

// No pivot is left in the block: its remaining rows keep their L parts and take
// the remaining positions in row order, its remaining columns in column order.
bool lu30_run::rest_singular() {
    singular_flag(1);
    // All open positions count as lost: rank 5 before the search and 2 positions left give 3,
    // whatever the searches subtracted.
    info_.irank = irank_at_search_ - (ilast_ - pivot_ + 1);
    if (c_.abort1) return fail(-1), false;
    std::vector<char> row_done(static_cast<size_t>(ilast_ - istart_ + 1)), col_done(row_done.size());
    for (int32_t k = istart_; k < pivot_; ++k) {
        row_done[row_at_[k] - istart_] = 1;
        col_done[col_at_[k] - istart_] = 1;
    }
    int32_t position = pivot_;
    for (int32_t i = istart_; i <= ilast_; ++i) {
        if (row_done[i - istart_]) continue;
        row_at_[position++] = i;
        if (lenr_(i) == 0) continue;
        if (!move_to_factors(i, lenrl_(i))) return false;
    }
    position = pivot_;
    for (int32_t j = istart_; j <= ilast_; ++j)
        if (!col_done[j - istart_]) {
            singular_[position] = 1;
            col_at_[position++] = j;
        }
    return true;
}

// Columns to pivotal numbering, LENR/LENRL/IP/IQ to the pivotal order.
void lu30_run::finish() {
    for (int32_t k = 1; k <= nn_; ++k) col_pos_[col_at_[k]] = k;
    for (int32_t p = idisp_(1); p < ibeg_; ++p) icn_(p) = col_pos_[icn_(p)];
    std::vector<int32_t> copy(static_cast<size_t>(nn_) + 1);
    const auto permute = [&](one_based<int32_t> v, const std::vector<int32_t>& at, bool magnitude) {
        for (int32_t k = 1; k <= nn_; ++k) copy[k] = v(k);
        for (int32_t k = 1; k <= nn_; ++k) v(k) = magnitude ? std::abs(copy[at[k]]) : copy[at[k]];
    };
    std::vector<char> block_end(static_cast<size_t>(nn_) + 1);
    // Signs in ip mark positions, not rows, so they are saved before the rows are permuted and set
    // again after.
    for (int32_t k = 1; k < nn_; ++k) block_end[k] = ip_(k) < 0;
    permute(lenr_, row_at_, false);
    permute(lenrl_, row_at_, false);
    permute(ip_, row_at_, true);
    permute(iq_, col_at_, true);
    for (int32_t k = 1; k <= nn_; ++k) {
        if (block_end[k]) ip_(k) = -ip_(k);
        // A negative iq marks a position without a usable pivot.
        if (info_.irank < nn_ && singular_[k]) iq_(k) = -iq_(k);
    }
    // From here idisp(2) is the last slot of the factors, no longer the start of the input rows;
    // lu28dx relies on that.
    idisp_(2) = ibeg_ - 1;
}

int32_t lu30_run::run() {
    msrch_ = c_.nsrch;
    info_.ndrop = 0;
    info_.minirn = 0;
    info_.irncp = info_.icncp = 0;
    info_.irank = nn_;
    info_.minicn = (idisp_(1) - 1) + (licn_ - idisp_(2) + 1);
    factor_entries_ = idisp_(1) - 1;
    active_entries_ = licn_ - idisp_(2) + 1;
    iptr()(1) = idisp_(2);
    // Rows must lie without gaps in order from idisp(2), since the starts come from the lengths
    // alone.
    for (int32_t i = 2; i <= nn_; ++i) iptr()(i) = iptr()(i - 1) + lenr_(i - 1);
    ibeg_ = idisp_(1);
    iactiv_ = idisp_(2);
    istart_ = 1;
    for (int32_t i = 1; i <= nn_; ++i) {
        if (i < nn_ && ip_(i) > 0) continue;
        ilast_ = i;
        ++block_;
        // Slots below the block's first row are free now, as the earlier blocks have left; itop_
        // shields later blocks from compaction.
        iactiv_ = iptr()(istart_);
        itop_ = i == nn_ ? licn_ : iptr()(ilast_) + lenr_(ilast_) - 1;
        pivot_ = istart_;
        const bool ok = ilast_ == istart_ ? one_by_one() : larger_block();
        if (!ok) return iflag_;
        for (int32_t j = istart_; j <= ilast_; ++j) {
            iptr()(j) = 0;
            ipc()(j) = 0;
        }
        istart_ = i + 1;
    }
    // Without complete factors there is nothing to renumber; idisp(2) then gives the start of the
    // active part.
    if (destroyed_) {
        idisp_(2) = iactiv_;
        return iflag_;
    }
    finish();
    return iflag_;
}

void block_statistics(int32_t nn, one_based<int32_t> lenr, one_based<int32_t> ip, lu30_block_statistics& s) {
    if (nn == 1) return;
    s = lu30_block_statistics{};
    int32_t block = 0, rows = 0, entries = 0;
    for (int32_t i = 1; i <= nn; ++i) {
        ++rows;
        entries += lenr(i);
        if (i < nn && ip(i) > 0) continue;
        ++block;
        s.totdiagnumnz += entries;
        if (rows > s.maxdiagnumrows) {
            s.maxdiagnumrows = rows;
            s.maxdiagnumnz = entries;
            s.maxdiagblocknumber = block;
        }
        rows = entries = 0;
    }
}

}  // namespace

int32_t lu30ax(int32_t nn, one_based<int32_t> icn, one_based<float> a, int32_t licn, one_based<int32_t> lenr,
               one_based<int32_t> lenrl, one_based<int32_t> idisp, one_based<int32_t> ip, one_based<int32_t> iq,
               one_based<int32_t> irn, int32_t lirn, float& u, const lu30_controls& controls, lu30_info& info,
               lu30_block_statistics& statistics) {
    // Kept below 1 because the pivot test is strict: at 1 not even the largest entry of a row
    // would pass. NaN becomes 0.9999, a negative value 0.
    if (u > 0.9999f || std::isnan(u))
        u = 0.9999f;
    else
        u = std::max(0.0f, u);
    // Must come before the run, which permutes lenr and ip.
    block_statistics(nn, lenr, ip, statistics);
    lu30_run run(nn, icn, a, licn, lenr, lenrl, idisp, ip, iq, irn, lirn, u, controls, info);
    return run.run();
}

// Closes the gaps in the used part by moving entries towards the top in one downward pass, without
// extra storage. Each entry's first slot is marked -j while its index waits in iptr(j), so the
// pass can set the new start. With 7 0 0 3 4 in slots 5 to 9 and starts 5 and 8, the result is 7 3
// 4 in 7 to 9, starts 7 and 8, and iactiv 7.
void lu30d(one_based<float> a, one_based<int32_t> icn, one_based<int32_t> iptr, int32_t n, int32_t& iactiv,
           int32_t itop, bool reals) {
    for (int32_t j = 1; j <= n; ++j)
        if (iptr(j) >= iactiv && iptr(j) <= itop) {
            const int32_t p = iptr(j);
            iptr(j) = icn(p);
            icn(p) = -j;
        }
    int32_t to = itop + 1;
    for (int32_t p = itop; p >= iactiv; --p) {
        if (icn(p) == 0) continue;
        --to;
        if (reals) a(to) = a(p);
        if (icn(p) < 0) {
            const int32_t j = -icn(p);
            icn(to) = iptr(j);
            iptr(j) = to;
        } else {
            icn(to) = icn(p);
        }
    }
    iactiv = to;
}

}  // namespace sparselu
