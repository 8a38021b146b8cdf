// The driver's test model, written as the model compiler writes a program: statement
// sequencers in source order, one formula routine per FORMULA inside the shared frame, the
// coefficient storage as a table with the ten hooks bound to it. Its description files
// (models/test_sets) are written beside the binary by the build.
//
// Sets COM (listed), REG, TRAD, MARG (read), TRAD and MARG subsets of COM,
// NTRAD = COM \ TRAD, TM = TRAD intersect MARG, TUM = TRAD union MARG, ALLS = COM + REG,
// CR = COM x REG, TIME (t[0]..t[3]), AGG (listed), YEARS = TIME. VOM, EXPO (over TRAD) and
// the mapping MAP (by names) are read; TOTAL, SHARE, XSHR, AGGVOM, CRV and KAP are
// computed, written and displayed.
#include <cstdint>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"

namespace {

using generated_program::sequencer_args;
using statement_frame::extent;
using statement_frame::mapped;
using coefficient_storage::element;

// Set numbers in the order of the SET statements, subset numbers in that of the SUBSETs.
enum set_number : int32_t { COM = 1, REG, TRAD, MARG, NTRAD, TM, TUM, ALLS, CR, TIME, AGG, YEARS };
enum subset_number : int32_t { TRAD_IN_COM = 1, MARG_IN_COM };
enum coefficient_number : int32_t { VOM = 1, EXPO, MAP, TOTAL, SHARE, XSHR, AGGVOM, CRV, KAP };

coefficient_storage::store& storage() {
    static coefficient_storage::store s({
        {"VOM", element::real, {{COM}, {REG}}},
        {"EXPO", element::real, {{COM}, {REG}}},
        {"MAP", element::integer, {{COM}}},
        {"TOTAL", element::real, {{REG}}},
        {"SHARE", element::real, {{COM}, {REG}}},
        {"XSHR", element::real, {{COM}, {REG}}},
        {"AGGVOM", element::real, {{AGG}, {REG}}},
        {"CRV", element::real, {{CR}}},
        {"KAP", element::real, {{TIME}, {REG}}},
    });
    return s;
}

std::span<float> real(int32_t csno) { return storage().reals(csno); }

// ZERODIVIDE DEFAULT 0 is in force from statement 17: zero by zero gives the default, a
// nonzero by zero stays an error.
constexpr statement_frame::zero_divide_rules zero_by_zero_only{true, false};

// Flat position of (i, j) in an array whose first index runs over set `first`.
std::size_t at(int64_t i, int64_t j, int32_t first) {
    return static_cast<std::size_t>(i - 1 + (j - 1) * extent(first));
}

// TOTAL(r) = SUM(c, COM, VOM(c,r))
void s00001(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"TOTAL", 18, 1, 27}, axtun, errmes, [&](auto&) {
        auto vom = real(VOM), total = real(TOTAL);
        for (int32_t r = 1; r <= extent(REG); ++r) {
            double sum = 0.0;
            for (int32_t c = 1; c <= extent(COM); ++c) sum += static_cast<double>(vom[at(c, r, COM)]);
            total[static_cast<std::size_t>(r - 1)] = static_cast<float>(sum);
        }
    });
}

// SHARE(c,r) = VOM(c,r) / TOTAL(r)
void s00002(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"SHARE", 19, 2, 28}, axtun, errmes, [&](statement_frame::formula& f) {
        auto vom = real(VOM), total = real(TOTAL), share = real(SHARE);
        for (int32_t r = 1; r <= extent(REG); ++r) {
            for (int32_t c = 1; c <= extent(COM); ++c) {
                double q = 0.0;
                f.divide(vom[at(c, r, COM)], total[static_cast<std::size_t>(r - 1)], zero_by_zero_only, q,
                         {{"c", COM, c}, {"r", REG, r}});
                share[at(c, r, COM)] = static_cast<float>(q);
            }
        }
    });
}

// (all, t, TRAD) XSHR(t,r) = EXPO(t,r) / VOM(t,r): the TRAD index reaches COM through its map.
void s00003(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"XSHR", 21, 3, 30}, axtun, errmes, [&](statement_frame::formula& f) {
        auto expo = real(EXPO), vom = real(VOM), xshr = real(XSHR);
        for (int32_t r = 1; r <= extent(REG); ++r) {
            for (int32_t t = 1; t <= extent(TRAD); ++t) {
                const std::size_t p = at(mapped(TRAD_IN_COM, t), r, COM);
                double q = 0.0;
                f.divide(expo[p], vom[p], zero_by_zero_only, q, {{"t", TRAD, t}, {"r", REG, r}});
                xshr[p] = static_cast<float>(q);
            }
        }
    });
}

// AGGVOM(a,r) = SUM(c, COM: MAP(c) = a, VOM(c,r))
void s00004(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"AGGVOM", 23, 4, 32}, axtun, errmes, [&](auto&) {
        auto vom = real(VOM), aggvom = real(AGGVOM);
        auto map = storage().integers(MAP);
        for (int32_t r = 1; r <= extent(REG); ++r) {
            for (int32_t a = 1; a <= extent(AGG); ++a) {
                double sum = 0.0;
                for (int32_t c = 1; c <= extent(COM); ++c) {
                    if (map[static_cast<std::size_t>(c - 1)] == a) sum += static_cast<double>(vom[at(c, r, COM)]);
                }
                aggvom[at(a, r, AGG)] = static_cast<float>(sum);
            }
        }
    });
}

// CRV(c x r) = VOM(c,r): the product set's first factor varies fastest.
void s00005(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"CRV", 24, 5, 33}, axtun, errmes, [&](auto&) {
        auto vom = real(VOM), crv = real(CRV);
        for (int32_t r = 1; r <= extent(REG); ++r) {
            for (int32_t c = 1; c <= extent(COM); ++c) crv[at(c, r, COM)] = vom[at(c, r, COM)];
        }
    });
}

// KAP(t,r) = TOTAL(r) * ORD(t)
void s00006(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"KAP", 25, 6, 34}, axtun, errmes, [&](auto&) {
        auto total = real(TOTAL), kap = real(KAP);
        for (int32_t r = 1; r <= extent(REG); ++r) {
            for (int32_t t = 1; t <= extent(TIME); ++t) {
                kap[at(t, r, TIME)] = total[static_cast<std::size_t>(r - 1)] * static_cast<float>(t);
            }
        }
    });
}

// Statements 1 to 13: the sets and subsets.
void m00001(sequencer_args& a) {
    for (const int32_t ig : {1, 2, 3}) statement_frame::set_step(ig, a);
    statement_frame::subset_step(4, a);
    statement_frame::set_step(5, a);
    statement_frame::subset_step(6, a);
    for (int32_t ig = 7; ig <= 13; ++ig) statement_frame::set_step(ig, a);
}

// Statements 14 to 17: the reads, the check of the mapping read by names, ZERODIVIDE.
void m00002(sequencer_args& a) {
    for (const int32_t ig : {14, 15, 16}) statement_frame::read_write_step(ig, a);
    statement_frame::mapping_check_step(MAP, a);
    statement_frame::zero_divide_step(statement_frame::zero_divide_kind::zero_by_zero, 0.0f);
}

// Statements 18 to 25: the formulas with the first writes between them.
void m00003(sequencer_args& a) {
    statement_frame::formula_step(18, "TOTAL", a.errmes, [&] { s00001(a.axtun, a.errmes); });
    statement_frame::formula_step(19, "SHARE", a.errmes, [&] { s00002(a.axtun, a.errmes); });
    statement_frame::read_write_step(20, a);
    statement_frame::formula_step(21, "XSHR", a.errmes, [&] { s00003(a.axtun, a.errmes); });
    statement_frame::read_write_step(22, a);
    statement_frame::formula_step(23, "AGGVOM", a.errmes, [&] { s00004(a.axtun, a.errmes); });
    statement_frame::formula_step(24, "CRV", a.errmes, [&] { s00005(a.axtun, a.errmes); });
    statement_frame::formula_step(25, "KAP", a.errmes, [&] { s00006(a.axtun, a.errmes); });
}

// Statements 26 to 39: the other writes, the display, a set equal to TIME written; then the
// range check of every coefficient, at the end of the model.
void m00004(sequencer_args& a) {
    for (int32_t ig = 26; ig <= 37; ++ig) statement_frame::read_write_step(ig, a);
    statement_frame::set_step(38, a);
    statement_frame::read_write_step(39, a);
    statement_frame::range_check_step(a);
}

}  // namespace

int main() {
    generated_program::description d;
    d.id.program = "driver_test_model";
    d.id.prognv = fixed::make("<driver_test_model 18-AUG-2025 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 10:15:00 on 18-AUG-2025", 40);
    d.sequencers = {m00001, m00002, m00003, m00004};
    d.hooks = storage().hooks();
    run_startup::run_program(d);
}
