/*
 * Marks in doig the statements a pass carries out and in cscalc the coefficients they need, by
 * going through the statements from the highest number down. A need raised by one statement is met
 * further down by the READ or FORMULA of that coefficient, which then raises needs of its own. The
 * run method cuts the statements into regions, a whole LOOP or a single statement, and look_at
 * applies the rule of each kind. Both columns must hold "n" and the pass's own needs must be
 * marked before a walk starts; walks only raise letters to "y", so repeating one adds to the plan.
 */
#include "model/statement_plan_walk.h"

#include <cstddef>

#include "base/kv_output.h"
#include "base/m_str.h"

namespace statement_plan {

// Holds a reference to the request, which must outlive the view. Post-simulation pass 1 still gets
// part 'n', so it works on the ordinary statements; only passes 2 and 3 turn to the others.
pass_view::pass_view(const request& req)
    : r(req),
      fstpas(req.kstep == 1 && req.kmstsl == 1 && req.ksint == 1),
      part(req.postsimpass2 || req.postsimpass3 ? 'y' : 'n'),
      any_postsim(req.postsimpass1 || req.postsimpass2 || req.postsimpass3) {}

// An ordinary statement of this sort belongs to the preliminary pass when the run has one and to
// the first pass otherwise, so the two do not both claim it.
bool pass_view::once_per_run(bool postsim_statement) const {
    if (postsim_statement) return r.postsimpass2;
    return r.dopre ? r.prelim : fstpas;
}

// Running totals of the list lengths: lists of 2, 0 and 3 entries give start_ 0, 2, 2, 5, so entry
// 1 of statement 3 is csrig(3). They are worked out once, so ncsrig must not change during the
// life of the walk.
walk::walk(const pass_view& pass, mrmgcom1::variables& m) : pass_(pass), m_(m), start_(static_cast<std::size_t>(m.numig) + 1) {
    for (int32_t ig = 1; ig <= m_.numig; ++ig)
        start_[static_cast<std::size_t>(ig)] = start_[static_cast<std::size_t>(ig - 1)] + m_.ncsrig(ig);
}

int32_t walk::entry(int32_t ig, int32_t k) const {
    return m_.csrig(start_[static_cast<std::size_t>(ig - 1)] + k);
}

int32_t walk::own_coefficient(int32_t ig) const { return m_.ncsrig(ig) >= 1 ? entry(ig, 1) : 0; }

// Zero from an empty list and the negative markers are ignored, which lets callers pass any list
// entry without testing it.
void walk::need(int32_t csno) {
    if (csno > 0) set_letter(m_.cscalc(csno), 'y');
}

bool walk::needed(int32_t csno) const { return csno > 0 && m_.cscalc(csno) == "y"; }

bool walk::is_set_mapping(int32_t csno) const { return csno > 0 && m_.csmpdm(csno) >= 1 && m_.csmpcd(csno) >= 1; }

bool walk::is_loop_statement(int32_t ig) const { return m_.igtp(ig) == "lp"; }

void walk::carry_out(int32_t ig) { set_letter(m_.doig(ig), 'y'); }

// The LOOP entry of LOOP statement ig, checked against the statements it pairs.
const mrmgcom1::tploopig& walk::loop_record(int32_t ig) const {
    const int32_t n = m_.igtbn(ig);
    // igtbn counts from 1 and the array from 0. A begin must have its partner after it and an end
    // before it; run relies on this to move strictly downwards.
    if (n < 1 || n > m_.numloopig) throw plan_fault{"E-LOOP statement without its LOOP entry"};
    const mrmgcom1::tploopig& rec = m_.loopigarray.at(static_cast<std::size_t>(n - 1));
    const bool begin = rec.beginendtype == "b";
    const int32_t other = rec.matchingigno;
    if ((begin && (other <= ig || other > m_.numig)) || (!begin && (other < 1 || other >= ig)))
        throw plan_fault{"E-LOOP statement without its LOOP entry"};
    return rec;
}

void walk::run() {
    int32_t ig = m_.numig;
    while (ig >= 1) {
        int32_t first = ig;
        if (is_loop_statement(ig)) {
            const mrmgcom1::tploopig& rec = loop_record(ig);
            // An end at 9 matched with 4 gives region 4 to 9, and the walk goes on at 3. Inner
            // loops fall within the outer region because the outer end is met first.
            if (rec.beginendtype == "e") first = rec.matchingigno;
        }
        region(first, ig);
        ig = first - 1;
    }
}

// A loop region is walked once per statement in it, so that a statement needed by an
// earlier one of the same loop is found however deep the chain.
void walk::region(int32_t first, int32_t last) {
    for (int32_t round = first; round <= last; ++round) {
        for (int32_t ig = last; ig >= first; --ig) {
            // Statements of the other part keep their letters. LOOP statements get nothing from
            // look_at; mark_loops sets them after the round.
            if (m_.igpostsim(ig)[0] == pass_.part) look_at(ig, first, last);
        }
        if (first < last) mark_loops(first, last);
    }
}

// Each LOOP begin and end in the region is carried out when a statement inside it is.
void walk::mark_loops(int32_t first, int32_t last) {
    for (int32_t ig = first; ig <= last; ++ig) {
        if (!is_loop_statement(ig)) continue;
        const mrmgcom1::tploopig& rec = loop_record(ig);
        if (rec.beginendtype != "b") continue;
        // The range takes in the statements of inner loops too, so an outer loop is marked
        // correctly although its inner loops come later in this scan.
        for (int32_t k = ig + 1; k < rec.matchingigno; ++k) {
            if (m_.doig(k) == "y") {
                carry_out(ig);
                carry_out(rec.matchingigno);
                break;
            }
        }
    }
}

void walk::look_at(int32_t ig, int32_t first, int32_t last) {
    const std::string& kind = m_.igtp(ig);
    if (kind == "ds") {
        // display_or_write takes entry 1 without looking at the list length, so the length is
        // checked here.
        if (m_.ncsrig(ig) != 1) throw plan_fault{"E-Expect NCSRIG=1 for display"};
        display_or_write(ig);
    } else if (kind == "wr") {
        display_or_write(ig);
    } else if (kind == "zd") {
        if (m_.ncsrig(ig) > 1) throw plan_fault{"E-NCSIV/zd problem"};
        // Only the coefficient is marked; the statement's own doig letter stays as it was.
        if (m_.ncsrig(ig) == 1) need(entry(ig, 1));
    } else if (kind == "st") {
        set_statement(ig, first, last);
    } else if (kind == "rd") {
        read_statement(ig);
    } else if (kind == "fm") {
        formula(ig, last);
    }
}

// DISPLAYs and WRITEs of the walk; in the preliminary pass and post-simulation pass 2 the
// WRITEs are left to the forward check.
void walk::display_or_write(int32_t ig) {
    const request& r = pass_.r;
    const bool is_display = m_.igtp(ig) == "ds";
    if (r.prelim || r.postsimpass1 || r.postsimpass2) return;
    if (!(is_display ? r.dods : r.dowr)) return;
    // The switches for the model's own statements apply up to numigo only: with numigo 200, WRITE
    // 201 goes on even when dowro is off.
    if (ig <= r.numigo && !(is_display ? r.dodso : r.dowro)) return;
    const bool postsim = m_.igpostsim(ig) == "y";
    bool carried = r.postsimpass3 || pass_.fstpas || (is_display ? r.dsalls : r.wtalls);
    // Until the first pass of the accurate run is done, ordinary statements are treated as in a
    // first pass.
    if (!postsim && r.cpdoac && !r.cpfstpasdoneaccrun) carried = true;
    if (!carried) return;
    carry_out(ig);
    if (is_display) {
        need(entry(ig, 1));
    } else {
        write_needs(ig);
    }
}

void walk::write_needs(int32_t ig) {
    const int32_t wrno = m_.igtbn(ig);
    const std::string& vl = m_.wrvltp(wrno);
    const bool table = m_.wrtabletype(wrno) != "n";
    // A table WRITE needs its columns in place of its list entry. Type "T" without a table falls
    // through to the fault, while "v" needs no coefficient.
    if ((vl == "T" || vl == "c") && table) {
        for (const int32_t column : mrmgcom1::table_columns(wrno)) need(column);
    } else if (vl == "c") {
        need(own_coefficient(ig));  // a WRITE of sets lists none
    } else if (vl != "v") {
        throw plan_fault{"E-Expect WRVLTP to be c or v"};
    }
}

void walk::set_statement(int32_t ig, int32_t first, int32_t last) {
    const request& r = pass_.r;
    const bool postsim = m_.igpostsim(ig) == "y";
    if (postsim ? r.postsimpass2 : r.prelim) {
        for (int32_t k = 1; k <= m_.ncsrig(ig); ++k) need(entry(ig, k));
    }
    // Within a loop the LOOP begin is marked whatever the pass, and statement ig itself keeps its
    // letter.
    if (first < last) carry_out(first);
}

void walk::read_statement(int32_t ig) {
    const request& r = pass_.r;
    const int32_t csno = own_coefficient(ig);
    bool carried;
    // Set mappings are read according to the pass alone, whether or not anything needs them.
    if (is_set_mapping(csno)) {
        const bool postsim = m_.igpostsim(ig) == "y";
        carried = postsim ? (r.postsimpass2 || r.postsimpass3) : (pass_.fstpas || r.prelim);
    } else {
        carried = needed(csno) || r.doalli || r.postsimpass1 || r.postsimpass3 ||
                  (r.prelim && m_.ncsrig(ig) == 2 && entry(ig, 2) == -1);
    }
    if (!carried) return;
    carry_out(ig);
    // A READ can be carried out without its coefficient being needed, for example under doalli;
    // marking it here keeps cscalc in step with doig.
    need(csno);
}

void walk::formula(int32_t ig, int32_t last) {
    const request& r = pass_.r;
    const int32_t ncsiv = m_.ncsrig(ig);
    const int32_t csno = own_coefficient(ig);
    const bool postsim = m_.igpostsim(ig) == "y";

    if (csno == assertion_marker) {
        // In the preliminary pass and post-simulation pass 2 the forward check of mgrftd decides
        // on assertions, since it must first know what gets computed.
        if (r.prelim || r.postsimpass2 || ig > r.numigo || !r.doas || !r.doaso) return;
        carry_out(ig);
        for (int32_t k = 1; k <= ncsiv; ++k) need(entry(ig, k));
        return;
    }

    bool carried;
    if (csno > 0) {
        if (is_set_mapping(csno)) {
            carried = postsim ? (r.postsimpass2 || r.postsimpass3) : (pass_.fstpas || r.prelim);
        } else {
            carried = needed(csno) || r.doalli;
        }
        if (r.postsimpass3 || (r.postsimpass1 && csno <= r.numucs)) carried = true;
        if (ras_needs(ig)) carried = true;
    } else if (csno == once_marker) {
        carried = pass_.once_per_run(postsim);
    } else if (csno == loop_marker_a || csno == loop_marker_b) {
        carried = false;
        // Such a formula follows the statements after it in its region, which this round has
        // already looked at. LOOP statements do not count, as their letters only reflect other
        // statements. Outside a loop the range is empty and the formula is left out.
        for (int32_t k = ig + 1; k <= last; ++k)
            if (!is_loop_statement(k) && m_.doig(k) == "y") carried = true;
    } else {
        throw plan_fault{"E-Unexpected CSNO here: " + std::to_string(csno)};
    }
    const bool random = draws_random(ig);
    // The flag works downwards: once formula 40 is carried out, random formulas 30 and 10 follow,
    // while one at 50 is caught only if its region or the whole walk is gone through again.
    if (!carried && !(random && random_drawn_)) return;
    if (random) random_drawn_ = true;
    carry_out_formula(ig, csno > 0 ? 1 : 2);
}

// A RAS formula is also carried out when one of its three adjustment coefficients is
// needed: the last three for "y", the three before them for "Y".
bool walk::ras_needs(int32_t ig) const {
    const std::string& ras = m_.fmhasras(m_.igtbn(ig));
    if (ras != "y" && ras != "Y") return false;
    const int32_t ncsiv = m_.ncsrig(ig);
    if (ncsiv != 7 && ncsiv != 8) {
        kv_output::kv_to_out_1('t', 0, m_str::str("  [NCSIV=" + std::to_string(ncsiv) + "]"));
        throw plan_fault{"E-Unexpected NCSIV for RAS formula"};
    }
    // With 8 entries "y" looks at 6, 7 and 8 and "Y" at 3, 4 and 5; with 7 entries they are 5 to 7
    // and 2 to 4.
    const int32_t last = ras == "y" ? ncsiv : ncsiv - 3;
    for (int32_t k = last - 2; k <= last; ++k)
        if (needed(entry(ig, k))) return true;
    return false;
}

// Once a formula with random numbers runs in the pass that first draws them, every later
// one of the walk runs too, so the numbers come in the same order whatever is needed.
bool walk::draws_random(int32_t ig) const {
    if (m_.fmhasrandom(m_.igtbn(ig)) != "y") return false;
    const request& r = pass_.r;
    return m_.igpostsim(ig) == "y" ? r.postsimpass2 : (pass_.fstpas || r.prelim);
}

void walk::carry_out_formula(int32_t ig, int32_t from) {
    const request& r = pass_.r;
    carry_out(ig);
    for (int32_t k = from; k <= m_.ncsrig(ig); ++k) {
        const int32_t csno = entry(ig, k);
        // Entry 1 may be a marker, so the test begins at entry 2. In post-simulation passes 2 and
        // 3 a zero or negative entry is accepted and need passes over it.
        if (k >= 2 && csno <= 0 && !r.postsimpass2 && !r.postsimpass3)
            throw plan_fault{"E-Expect CSRIG positive except on PostSimPass3 or 2"};
        need(csno);
    }
}

}  // namespace statement_plan
