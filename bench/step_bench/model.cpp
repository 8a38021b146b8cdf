/*
 * Builds a synthetic linear system in the run-time tables, solves it in Euler steps through the
 * library and measures the error of the answer. set_up comes first: it draws the coefficients,
 * fills the tables, sizes the arrays and writes the total shocks to the work file. run_step then
 * goes through k = 1, 2, ... in order, because it changes coefficients in place before it
 * assembles the rows and calls mgeqb. relative_residual reads the same shared coefficients, so it
 * fits only the step just solved.
 */
#include "model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/lhs_appends.h"
#include "equations/shock_preparation.h"
#include "equations/single_records.h"
#include "equations/system_layout.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "phases.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/step_equations.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace step_bench {

namespace {

constexpr std::string_view program_name = "STEP_BENCH";

enum variable_number : int32_t { qmake = 1, ptag, qtake, fpush, wlev, tzone };
enum equation_number : int32_t { E_qmake = 1, E_ptag, E_qtake, E_wlev };
constexpr int32_t links = 3;

int32_t last_assembled = 0;
float previous_size = 0.0f;  // sum of |solution| of the previous step, which the driver hands on

std::size_t at(int64_t k) { return static_cast<std::size_t>(k); }

// A fixed draw in [0, 1) for each key (a 64-bit mix of it).
float draw(uint64_t a, uint64_t b, uint64_t c = 0, uint64_t d = 0) {
    // The first key tells the uses apart (1 HAUL, 2 MIXS, 3 BEND, 4 SPND, 5 fpush shocks, 6
    // update), so a new use needs a new number.
    uint64_t x = a * 0x9E3779B97F4A7C15ull ^ b * 0xC2B2AE3D27D4EB4Full ^ c * 0x165667B19E3779F9ull ^
                 d * 0x27D4EB2F165667C5ull;
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    // The top 24 bits fit a float exactly, so the quotient cannot round up to 1; the largest is
    // 16777215 / 16777216.
    return static_cast<float>(x >> 40) / static_cast<float>(1u << 24);
}

// The coefficients the submatrix routines read, indices from 1, the first fastest.
struct coefficient_values {
    int32_t nw = 0, nz = 0;
    std::vector<float> haul, mixs, wags, bend, spnd;
    std::array<int32_t, links> offset{};

    // With 8000 wares and 4 zones HAUL(3, 2, 4) is element 2 + 8000 * (1 + 4 * 3) = 104002.
    float& HAUL(int32_t w, int32_t z, int32_t y) {
        return haul[at(w - 1 + int64_t{nw} * (z - 1 + int64_t{nz} * (y - 1)))];
    }
    float& MIXS(int32_t j, int32_t w, int32_t z) { return mixs[at(j - 1 + links * (w - 1 + int64_t{nw} * (z - 1)))]; }
    float& WAGS(int32_t w, int32_t z) { return wags[at(w - 1 + int64_t{nw} * (z - 1))]; }
    float& BEND(int32_t w) { return bend[at(w - 1)]; }
    float& SPND(int32_t w, int32_t z) { return spnd[at(w - 1 + int64_t{nw} * (z - 1))]; }
    // The ware that link j of ware w reaches.
    int32_t link(int32_t j, int32_t w) const { return (w - 1 + offset[at(j - 1)]) % nw + 1; }
};

coefficient_values& coefficients() {
    static coefficient_values v;
    return v;
}

// The formulas: every zone buys mostly from itself; the price links take less than 0.6 of
// a price, wages the rest; each zone spends 0.6 of its income on the wares' output.
void formulas(const model_size& size) {
    coefficient_values& v = coefficients();
    v.nw = size.wares;
    v.nz = size.zones;
    // The offsets must differ from each other and from 0 modulo the number of wares, or an E_ptag
    // row gets two entries in one column: 8000 wares give 1, 7 and 4000, but 14 would give 7
    // twice.
    v.offset = {1, 7, size.wares / 2};
    v.haul.assign(at(int64_t{v.nw} * v.nz * v.nz), 0.0f);
    v.mixs.assign(at(int64_t{links} * v.nw * v.nz), 0.0f);
    v.wags.assign(at(int64_t{v.nw} * v.nz), 0.0f);
    v.bend.assign(at(v.nw), 0.0f);
    v.spnd.assign(at(int64_t{v.nw} * v.nz), 0.0f);
    for (int32_t y = 1; y <= v.nz; ++y) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            float total = 0.0f;
            for (int32_t z = 1; z <= v.nz; ++z) {
                v.HAUL(w, z, y) = 0.25f + draw(1, w, z, y) + (z == y ? 2.0f : 0.0f);
                total += v.HAUL(w, z, y);
            }
            // Dividing by the sum over suppliers makes the shares of a ware in one buying zone add
            // up to 1: weights 2.5, 0.5, 1 and 1 become 0.5, 0.1, 0.2 and 0.2.
            for (int32_t z = 1; z <= v.nz; ++z) v.HAUL(w, z, y) /= total;
        }
    }
    for (int32_t z = 1; z <= v.nz; ++z) {
        float spent = 0.0f;
        for (int32_t w = 1; w <= v.nw; ++w) {
            float taken = 0.0f;
            // Stores each share and adds it up in one expression. WAGS takes the remainder, so the
            // coefficients of an E_ptag row sum to zero up to rounding.
            for (int32_t j = 1; j <= links; ++j) taken += v.MIXS(j, w, z) = 0.2f * draw(2, j, w, z);
            v.WAGS(w, z) = 1.0f - taken;
            v.SPND(w, z) = 0.5f + draw(4, w, z);
            spent += v.SPND(w, z);
        }
        for (int32_t w = 1; w <= v.nw; ++w) v.SPND(w, z) *= 0.6f / spent;
    }
    for (int32_t w = 1; w <= v.nw; ++w) v.BEND(w) = 0.5f + draw(3, w);
}

// The update between steps: the demand bends move a little, so each step's LHS has the
// same entries with other values.
void update(int32_t step) {
    coefficient_values& v = coefficients();
    // The factor stays between 0.99 and 1.01 and multiplies what the last step left, so the
    // changes compound and a repeated or skipped step gives other bends.
    for (int32_t w = 1; w <= v.nw; ++w) v.BEND(w) *= 1.0f + 0.02f * (draw(6, w, step) - 0.5f);
}

// Wares 1, 11, 21 and so on. The shock count, the shock list, the totals on file and the residual
// all rely on this one test to agree.
bool shocked_ware(int32_t w) { return (w - 1) % 10 == 0; }
float fpush_total(int32_t w, int32_t z) { return 1.0f + draw(5, w, z); }
float tzone_total(int32_t z) { return 2.0f + 0.5f * static_cast<float>(z); }

// ---- The tables ----------------------------------------------------------------------------

void fill_tables(const model_size& size) {
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 2;
    m.stnam = {fixed::make("WARE", 12), fixed::make("ZONE", 12)};
    m.ssz = {size.wares, size.zones};
    m.stpostsim = {"n", "n"};

    m.numvc = m.mmnvc = 6;
    m.vcnam = {fixed::make("qmake", 15), fixed::make("ptag", 15),  fixed::make("qtake", 15),
               fixed::make("fpush", 15), fixed::make("wlev", 15), fixed::make("tzone", 15)};
    m.vcnind = {2, 2, 2, 2, 1, 1};
    // The index sets of all variables end to end, 1 for WARE and 2 for ZONE; vcstnp gives the
    // 1-based start of each. wlev, the fifth, starts at place 9 and finds ZONE there.
    m.vcstn = {1, 2, 1, 2, 1, 2, 1, 2, 2, 2};
    m.vcstnp = {1, 3, 5, 7, 9, 10};
    m.nvcstn = m.dvcstn = 10;
    m.vcstat = {"c", "c", "c", "c", "c", "c"};
    m.vcpgch = {"y", "y", "y", "y", "y", "y"};
    m.vclev = {0, 0, 0, 0, 0, 0};
    m.smnd = {"y", "y", "y", "y", "y", "y"};
    m.ncp.assign(6, 0);
    m.colbf.assign(6, 0);

    m.numeq = m.mmneq = 4;
    m.eqnam = {fixed::make("E_qmake", 20), fixed::make("E_ptag", 20), fixed::make("E_qtake", 20),
               fixed::make("E_wlev", 20)};
    m.eqnind = {2, 2, 2, 1};
    m.eqstn = {1, 2, 1, 2, 1, 2, 2};
    m.eqstnp = {1, 3, 5, 7};
    m.neqstn = m.deqstn = 7;
    m.eqstat = {"c", "c", "c", "c"};
    m.eqpgch = {"y", "y", "y", "y"};
    m.neq.assign(4, 0);
    m.rowbf.assign(4, 0);
}

// The condensed variables with the closure (fpush and tzone exogenous, the rest endogenous)
// and the shocks (fpush of every tenth ware, all of tzone), change variables all.
void fill_condensed(const model_size& size) {
    const int32_t nwz = size.wares * size.zones, nz = size.zones;
    int32_t shocked_pushes = 0;
    for (int32_t z = 1; z <= nz; ++z)
        for (int32_t w = 1; w <= size.wares; ++w) shocked_pushes += shocked_ware(w) ? 1 : 0;
    auto& c = pvinc1::vars();
    c.numcvc = c.mmncvc = 6;
    c.cvcnam = mrmgcom1::vars().vcnam;
    c.cvcncp = {nwz, nwz, nwz, nwz, nz, nz};
    c.cvcnin = {2, 2, 2, 2, 1, 1};
    // For each variable this and endcmp add up to cvcncp. The endogenous total, 3 * nwz + nz,
    // equals the rows the equations append, so the left-hand side is square.
    c.excmp = {0, 0, 0, nwz, 0, nz};
    c.endcmp = {nwz, nwz, nwz, 0, nz, 0};
    c.shcomp = {0, 0, 0, shocked_pushes, 0, nz};
    c.cvctp = {"c", "c", "c", "c", "c", "c"};
    c.numbvc = c.mmnbvc = 6;
    c.bvcnam = c.cvcnam;
    c.bvcncp = c.cvcncp;
    c.bvcnin = c.cvcnin;
    c.sbcomp = {0, 0, 0, 0, 0, 0};
    c.dcvcsn = 10;
    c.cvcstn = {1, 2, 1, 2, 1, 2, 1, 2, 2, 2};

    auto& s = pvinc5::sol();
    std::string errmes = fixed::blanks(80);
    const int32_t columns = size.columns(), rows = size.rows();
    s.mmsbt = 0;
    s.nsubto = 0;
    s.nmstsl = 1;
    s.dmstsl = 1;
    s.mmcomp = columns;
    pvinc5::allmnr(rows, errmes);
    pvinc5::all_newterr(1, errmes);
    pvinc5::allmnc(columns, errmes);
    pvinc5::allmli(columns, errmes);
    pvinc5::allsh(columns, errmes);
    pvinc5::allbnc(columns, errmes);
    pvinc5::all_mstsol(rows, errmes);
    s.texlst = 0;
    s.tndlst = 0;
    // fpush is shocked in part: its list holds the shocked components.
    s.tshlst = 0;
    // The loops run as in open_files, so entry n of the list belongs to total n on the file. With
    // 8000 wares, ware 11 of zone 2 is component 8011.
    for (int32_t z = 1; z <= nz; ++z)
        for (int32_t w = 1; w <= size.wares; ++w)
            if (shocked_ware(w)) s.shlst(++s.tshlst) = w + (z - 1) * size.wares;
    // tzone is shocked whole and has no list entries but still counts: 8000 wares and 4 zones give
    // 3200 + 4 = 3204, the number of totals on the file.
    s.tshock = shocked_pushes + nz;
}

// The run's files a step uses: the simulation work file with the total shocks after the record
// "SHOC" (in shock-list order) and the Solution file, which takes the levels information of
// the first step.
void open_files(const model_size& size, std::string& errmes) {
    auto& u = run_files::vars().mgun1;
    bool ok = false;
    kvunit("new", u.slnun, errmes);
    opflpn(u.slnun, "step_bench.sl4", "new", "header", ok, errmes);
    if (!ok) termination::error_stop(program_name, "E-Solution file not opened", termination::ordinary_error);
    run_files::vars().mglg1.slnop = true;
    kvunit("new", u.swkun, errmes);
    opflpn(u.swkun, "step_bench.swk", "new", "unformatted", ok, errmes);
    if (!ok) termination::error_stop(program_name, "E-Simulation work file not opened", termination::ordinary_error);
    run_files::vars().mglg1.swkop = true;
    // Totals for the whole calculation, not for one step, with fpush before tzone as in the
    // variable order.
    std::vector<float> totals;
    for (int32_t z = 1; z <= size.zones; ++z)
        for (int32_t w = 1; w <= size.wares; ++w)
            if (shocked_ware(w)) totals.push_back(fpush_total(w, z));
    for (int32_t z = 1; z <= size.zones; ++z) totals.push_back(tzone_total(z));
    single_records::write_tag(u.swkun, program_name, "SHOC", errmes);
    wr1r1b(u.swkun, totals, 1, static_cast<int32_t>(totals.size()), 8000, "    ", errmes);
}

// ---- The submatrix routines -----------------------------------------------------------------

// What each submatrix routine does around its rows, as the generated routines do: its label
// on the call stack, the skip when the variable's submatrices are not formed, the row
// buffer, and the append of each finished row.
class submatrix {
public:
    // The buffer pointers are taken once, so the row buffer must not be reallocated while the
    // object lives; errmes is kept by reference.
    submatrix(const kv_callinfo::routine_name& label, int32_t eqno, int32_t vcno, int32_t kstep, std::string& errmes)
        : frame_(label), kstep_(kstep), errmes_(errmes) {
        const auto& m = mrmgcom1::vars();
        computes_ = m.smnd(vcno) != "n";
        nrowbf_ = m.rowbf(eqno);
        ncolbf_ = m.colbf(vcno);
        auto& w = pvinc5b::vars();
        ent_ = w.ent.store().data();
        icn_ = w.icn.store().data();
    }
    bool computes() const { return computes_; }
    void add(int32_t component, float value) {
        auto& w = pvinc5b::vars();
        ent_[w.nz] = value;
        icn_[w.nz] = component;
        ++w.nz;
    }
    // Rows are numbered from 1 in the order they are finished. nz is not reset here: the next add
    // continues from the value mganz2w leaves.
    void end_row() {
        auto& w = pvinc5b::vars();
        mganz2w(w.mco, w.nz, ++row_, w.ent.store(), w.icn.store(), nrowbf_, ncolbf_, smnz_, kstep_, rhsnz_, 0, false,
                strhnz_, false, errmes_);
    }

private:
    // The first member is built first and destroyed last, so the label stays on the call stack for
    // the object's whole life, early returns included.
    kv_callinfo::call_frame frame_;
    int32_t kstep_;
    std::string& errmes_;
    bool computes_ = false;
    int32_t nrowbf_ = 0, ncolbf_ = 0, row_ = 0, smnz_ = 0, rhsnz_ = 0, strhnz_ = 0;
    float* ent_ = nullptr;
    int32_t* icn_ = nullptr;
};

// Wares run fastest: wz(3, 2) is 8003 with 8000 wares. The loops below keep zones outside and
// wares inside, so a ware-by-zone equation finishes row wz(w, z) for that pair in each of its
// submatrices.
int32_t wz(int32_t w, int32_t z) { return w + (z - 1) * coefficients().nw; }

// Opens a routine's body. It uses the parameters kstep and errmes by name, declares m and v for
// the loops, and returns from the routine itself when the submatrix is not formed.
#define SUBMATRIX(label_text, eqno, vcno)                                         \
    static const kv_callinfo::routine_name label{"Submatrix " label_text};       \
    submatrix m(label, eqno, vcno, kstep, errmes);                                \
    if (!m.computes()) return;                                                    \
    coefficient_values& v = coefficients();

void s_qmake_qmake(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_qmake qmake", E_qmake, qmake)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            m.add(wz(w, z), 1.0f);
            m.end_row();
        }
    }
}

// Here the row's zone z is the supplier, so the entries run over the buying zones y.
void s_qmake_qtake(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_qmake qtake", E_qmake, qtake)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            for (int32_t y = 1; y <= v.nz; ++y) m.add(wz(w, y), -v.HAUL(w, z, y));
            m.end_row();
        }
    }
}

void s_qmake_fpush(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_qmake fpush", E_qmake, fpush)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            m.add(wz(w, z), -1.0f);
            m.end_row();
        }
    }
}

// The entries are not in column order: with 8000 wares, ware 1 of zone 1 gets components 1, 2, 8
// and 4001, but ware 8000 gets 8000, 1, 7 and 4000.
void s_ptag_ptag(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_ptag ptag", E_ptag, ptag)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            m.add(wz(w, z), 1.0f);
            for (int32_t j = 1; j <= links; ++j) m.add(wz(v.link(j, w), z), -v.MIXS(j, w, z));
            m.end_row();
        }
    }
}

void s_ptag_wlev(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_ptag wlev", E_ptag, wlev)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            m.add(z, -v.WAGS(w, z));
            m.end_row();
        }
    }
}

// Here the row's zone z is the buyer. With a bend of 1 and shares 0.5, 0.1, 0.2 and 0.2, zone 1
// gets 0.5, -0.1, -0.2 and -0.2, which sum to zero. No other submatrix reads BEND, so only these
// values change between steps.
void s_qtake_ptag(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_qtake ptag", E_qtake, ptag)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            for (int32_t y = 1; y <= v.nz; ++y) m.add(wz(w, y), v.BEND(w) * ((y == z ? 1.0f : 0.0f) - v.HAUL(w, y, z)));
            m.end_row();
        }
    }
}

void s_qtake_qtake(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_qtake qtake", E_qtake, qtake)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            m.add(wz(w, z), 1.0f);
            m.end_row();
        }
    }
}

void s_qtake_wlev(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_qtake wlev", E_qtake, wlev)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            m.add(z, -1.0f);
            m.end_row();
        }
    }
}

// One long row per zone, with an entry for each ware, where the rows of the other equations hold
// only a few.
void s_wlev_qmake(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_wlev qmake", E_wlev, qmake)
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) m.add(wz(w, z), -v.SPND(w, z));
        m.end_row();
    }
}

void s_wlev_wlev(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_wlev wlev", E_wlev, wlev)
    for (int32_t z = 1; z <= v.nz; ++z) {
        m.add(z, 1.0f);
        m.end_row();
    }
}

void s_wlev_tzone(int32_t kstep, std::string& errmes) {
    SUBMATRIX("E_wlev tzone", E_wlev, tzone)
    for (int32_t z = 1; z <= v.nz; ++z) {
        m.add(z, -1.0f);
        m.end_row();
    }
}

#undef SUBMATRIX

// The equation sequencer: every equation's submatrices in ascending variable number.
void equations(int32_t kstep, std::string& errmes) {
    s_qmake_qmake(kstep, errmes);
    s_qmake_qtake(kstep, errmes);
    s_qmake_fpush(kstep, errmes);
    s_ptag_ptag(kstep, errmes);
    s_ptag_wlev(kstep, errmes);
    s_qtake_ptag(kstep, errmes);
    s_qtake_qtake(kstep, errmes);
    s_qtake_wlev(kstep, errmes);
    s_wlev_qmake(kstep, errmes);
    s_wlev_wlev(kstep, errmes);
    s_wlev_tzone(kstep, errmes);
}

// ---- One step ---------------------------------------------------------------------------------

void set_counters(const run_choice& c, int32_t k) {
    auto& n = mgrun1::counters();
    n.ksint = n.ksinta = n.kmstsl = 1;
    n.kstep = n.kstepa = k;
    n.nstep = n.npass = n.npassa = c.steps;
    n.nsint = 1;
    n.fstpas = false;
}

void prepare_shocks(const run_choice& c, int32_t k, std::string& errmes) {
    equations::mgprs_args a;
    const auto& r = pvinc1::run();
    a.totrow = r.totrow;
    a.totcol = r.totcol;
    a.units.swkun = run_files::vars().mgun1.swkun;
    a.pass.kstep = a.pass.kstepa = k;
    a.pass.nstep = c.steps;
    a.pass.nmstsl = 1;
    a.pass.mstsl = {c.steps, 0, 0};
    a.newtan = 'u';
    a.fmrhsc = r.fmrhsc;
    std::string sbtdes = fixed::blanks(77);
    mgprs(a, pvinc1::vars(), pvinc5::sol(), mrmgcom1::vars(), sbtdes, errmes);
}

void organise_and_solve(const run_choice& c, int32_t k) {
    stepsolve::mgeqb_arguments a;
    a.caller = "mg";
    a.newtan = "u";
    a.kstepa = k;
    a.npassa = c.steps;
    a.ksinta = 1;
    a.scaleq = c.scale;
    a.prognv = fixed::make("<step_bench>", 70);
    a.errmes = fixed::blanks(70);
    // mgeqb takes the previous step's size here and returns this step's in the same field, which
    // is copied back for the next call.
    a.prevas = previous_size;
    mgeqb(a);
    previous_size = a.prevas;
    if (fixed::begins_with(a.errmes, 'E')) termination::error_stop(program_name, a.errmes, termination::ordinary_error);
}

// LHS column of component `component` of condensed variable v (all but fpush and tzone are
// endogenous, in variable order).
int32_t lhs_column(int32_t v, int32_t component) {
    const auto& c = pvinc1::vars();
    // Exogenous variables have an endcmp of 0 and add nothing. With 8000 wares and 4 zones,
    // component 2 of wlev is column 3 * 32000 + 2 = 96002.
    int32_t before = 0;
    for (int32_t u = 1; u < v; ++u) before += c.endcmp(u);
    return before + component;
}

}  // namespace

// The order matters: fill_condensed copies names that fill_tables sets, and mgpreq yields the
// totrow that the allocations after it use.
void set_up(const run_choice& c, std::string& errmes) {
    formulas(c.size);
    fill_tables(c.size);
    fill_condensed(c.size);
    auto& r = pvinc1::run();
    r.pgdsim = true;
    r.docbc = true;
    r.kzc = false;
    r.fmrhsc = !c.plain;
    fixed::assign(r.method, "euler");
    run_files::vars().use2un = true;
    mgpf1::vars().rupiv = c.reuse_pivots;
    auto& s = pvinc5::sol();
    s.mstsl = {c.steps, 0, 0};
    mgpreq(s.mmncol, s.mmnrow, r.totcol, r.totrow, errmes);
    mgmnz::allmnz2('p', c.first_store, c.first_store, c.first_store, errmes);
    pvinc5::all_sim1(r.totrow, errmes);
    pvinc5::allsrw(5 * r.totrow, errmes);
    if (c.scale) pvinc5::all_scal(r.totrow, errmes);
    const auto& m = mrmgcom1::vars();
    // Has to follow mgpreq, since fill_tables leaves ncp at zero. The widest variable bounds the
    // row buffer because a row has at most one entry for each component.
    int32_t widest = 1;
    for (int32_t v = 1; v <= m.numvc; ++v) widest = std::max(widest, m.ncp(v));
    pvinc5b::allmco1(widest, errmes);
    open_files(c.size, errmes);
}

void run_step(const run_choice& c, int32_t k, std::string& errmes) {
    if (k > 1) update(k);
    set_counters(c, k);
    {
        const scope marking(marks);
        prepare_shocks(c, k, errmes);
    }
    {
        const scope assembling(assembly);
        // Without the reset the count would run on from the step before.
        mgmnz::vars().eqnz = 0;
        equations(k, errmes);
    }
    last_assembled = mgmnz::vars().eqnz;
    // Lasts to the end of the function; the wrapped library calls inside enter phases of their
    // own, so organise is charged only with the rest.
    const scope organising(organise);
    organise_and_solve(c, k);
}

// Must run before the next run_step, whose update would change BEND under the solution.
double relative_residual(const run_choice& c) {
    coefficient_values& v = coefficients();
    const auto& s = pvinc5::sol();
    const double steps = c.steps;
    auto x = [&](int32_t var, int32_t component) { return double{s.cumcol(lhs_column(var, component))}; };
    // The terms of one row: their sum against the sum of their sizes.
    struct row_sum {
        double sum = 0.0, size = 0.0;
        void add(double t) { sum += t, size += std::fabs(t); }
        // Terms 3, -2 and -0.9 give 0.1 / 5.9, about 0.017; a row of zeros gives 0 and avoids the
        // division.
        double relative() const { return size > 0.0 ? std::fabs(sum) / size : 0.0; }
    };
    double worst = 0.0;
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            row_sum r;
            r.add(x(qmake, wz(w, z)));
            for (int32_t y = 1; y <= v.nz; ++y) r.add(-double{v.HAUL(w, z, y)} * x(qtake, wz(w, y)));
            // One step carries an equal part of the total; the other fpush components are zero and
            // need no term.
            if (shocked_ware(w)) r.add(-double{fpush_total(w, z)} / steps);
            worst = std::max(worst, r.relative());
        }
    }
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            row_sum r;
            r.add(x(ptag, wz(w, z)));
            for (int32_t j = 1; j <= links; ++j) r.add(-double{v.MIXS(j, w, z)} * x(ptag, wz(v.link(j, w), z)));
            r.add(-double{v.WAGS(w, z)} * x(wlev, z));
            worst = std::max(worst, r.relative());
        }
    }
    for (int32_t z = 1; z <= v.nz; ++z) {
        for (int32_t w = 1; w <= v.nw; ++w) {
            row_sum r;
            // The coefficient is formed in float and widened afterwards, so it is the same number
            // that s_qtake_ptag put in the matrix.
            for (int32_t y = 1; y <= v.nz; ++y)
                r.add(double{v.BEND(w) * ((y == z ? 1.0f : 0.0f) - v.HAUL(w, y, z))} * x(ptag, wz(w, y)));
            r.add(x(qtake, wz(w, z)));
            r.add(-x(wlev, z));
            worst = std::max(worst, r.relative());
        }
    }
    for (int32_t z = 1; z <= v.nz; ++z) {
        row_sum r;
        for (int32_t w = 1; w <= v.nw; ++w) r.add(-double{v.SPND(w, z)} * x(qmake, wz(w, z)));
        r.add(x(wlev, z));
        r.add(-double{tzone_total(z)} / steps);
        worst = std::max(worst, r.relative());
    }
    return worst;
}

int32_t assembled_entries() { return last_assembled; }

}  // namespace step_bench
