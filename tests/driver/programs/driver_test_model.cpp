// The driver's test model, written as the model compiler writes a program: statement
// sequencers in source order, one formula routine per FORMULA inside the shared frame, the
// coefficient storage as a table with the ten hooks bound to it. Its description files
// (models/test_sets) are written beside the binary by the build.
//
// Sets WARE (listed), ZONE, SHIP, HAUL (read), SHIP and HAUL subsets of WARE,
// KEPT = WARE \ SHIP, BOTH = SHIP intersect HAUL, EITHER = SHIP union HAUL,
// MIXED = WARE + ZONE, PAIR = WARE x ZONE, SPAN (t[0]..t[3]), KIND (listed),
// FLATSPAN = SPAN. MADE, SENT (over SHIP) and the mapping KINDOF (by names) are read;
// ZONEMADE, PART, SENTPART, KINDMADE, PAIRMADE and STOCK are computed, written and
// displayed. PART and ZONEMADE also go to a text data file; BACK and BACKSUM are read from
// one and written again.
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
enum set_number : int32_t { WARE = 1, ZONE, SHIP, HAUL, KEPT, BOTH, EITHER, MIXED, PAIR, SPAN, KIND, FLATSPAN };
enum subset_number : int32_t { SHIP_IN_WARE = 1, HAUL_IN_WARE };
enum coefficient_number : int32_t {
    MADE = 1, SENT, KINDOF, ZONEMADE, PART, SENTPART, KINDMADE, PAIRMADE, STOCK, BACK, BACKSUM
};

coefficient_storage::store& storage() {
    static coefficient_storage::store s({
        {"MADE", element::real, {{WARE}, {ZONE}}},
        {"SENT", element::real, {{WARE}, {ZONE}}},
        {"KINDOF", element::integer, {{WARE}}},
        {"ZONEMADE", element::real, {{ZONE}}},
        {"PART", element::real, {{WARE}, {ZONE}}},
        {"SENTPART", element::real, {{WARE}, {ZONE}}},
        {"KINDMADE", element::real, {{KIND}, {ZONE}}},
        {"PAIRMADE", element::real, {{PAIR}}},
        {"STOCK", element::real, {{SPAN}, {ZONE}}},
        {"BACK", element::real, {{WARE}, {ZONE}}},
        {"BACKSUM", element::real, {{ZONE}}},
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

// ZONEMADE(r) = SUM(c, WARE, MADE(c,r))
void s00001(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"ZONEMADE", 18, 1, 27}, axtun, errmes, [&](auto&) {
        auto made = real(MADE), zone_made = real(ZONEMADE);
        for (int32_t r = 1; r <= extent(ZONE); ++r) {
            double sum = 0.0;
            for (int32_t c = 1; c <= extent(WARE); ++c) sum += static_cast<double>(made[at(c, r, WARE)]);
            zone_made[static_cast<std::size_t>(r - 1)] = static_cast<float>(sum);
        }
    });
}

// PART(c,r) = MADE(c,r) / ZONEMADE(r)
void s00002(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"PART", 19, 2, 28}, axtun, errmes, [&](statement_frame::formula& f) {
        auto made = real(MADE), zone_made = real(ZONEMADE), zone_part = real(PART);
        for (int32_t r = 1; r <= extent(ZONE); ++r) {
            for (int32_t c = 1; c <= extent(WARE); ++c) {
                double q = 0.0;
                f.divide(made[at(c, r, WARE)], zone_made[static_cast<std::size_t>(r - 1)], zero_by_zero_only, q,
                         {{"c", WARE, c}, {"r", ZONE, r}});
                zone_part[at(c, r, WARE)] = static_cast<float>(q);
            }
        }
    });
}

// (all, t, SHIP) SENTPART(t,r) = SENT(t,r) / MADE(t,r): the SHIP index reaches WARE through its map.
void s00003(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"SENTPART", 21, 3, 30}, axtun, errmes, [&](statement_frame::formula& f) {
        auto sent = real(SENT), made = real(MADE), sent_part = real(SENTPART);
        for (int32_t r = 1; r <= extent(ZONE); ++r) {
            for (int32_t t = 1; t <= extent(SHIP); ++t) {
                const std::size_t p = at(mapped(SHIP_IN_WARE, t), r, WARE);
                double q = 0.0;
                f.divide(sent[p], made[p], zero_by_zero_only, q, {{"t", SHIP, t}, {"r", ZONE, r}});
                sent_part[p] = static_cast<float>(q);
            }
        }
    });
}

// KINDMADE(a,r) = SUM(c, WARE: KINDOF(c) = a, MADE(c,r))
void s00004(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"KINDMADE", 23, 4, 32}, axtun, errmes, [&](auto&) {
        auto made = real(MADE), kind_made = real(KINDMADE);
        auto kind_of = storage().integers(KINDOF);
        for (int32_t r = 1; r <= extent(ZONE); ++r) {
            for (int32_t a = 1; a <= extent(KIND); ++a) {
                double sum = 0.0;
                for (int32_t c = 1; c <= extent(WARE); ++c) {
                    if (kind_of[static_cast<std::size_t>(c - 1)] == a) sum += static_cast<double>(made[at(c, r, WARE)]);
                }
                kind_made[at(a, r, KIND)] = static_cast<float>(sum);
            }
        }
    });
}

// PAIRMADE(c x r) = MADE(c,r): the product set's first factor varies fastest.
void s00005(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"PAIRMADE", 24, 5, 33}, axtun, errmes, [&](auto&) {
        auto made = real(MADE), crv = real(PAIRMADE);
        for (int32_t r = 1; r <= extent(ZONE); ++r) {
            for (int32_t c = 1; c <= extent(WARE); ++c) crv[at(c, r, WARE)] = made[at(c, r, WARE)];
        }
    });
}

// STOCK(t,r) = ZONEMADE(r) * ORD(t)
void s00006(int32_t axtun, std::string& errmes) {
    statement_frame::run_formula({"STOCK", 25, 6, 34}, axtun, errmes, [&](auto&) {
        auto zone_made = real(ZONEMADE), stock = real(STOCK);
        for (int32_t r = 1; r <= extent(ZONE); ++r) {
            for (int32_t t = 1; t <= extent(SPAN); ++t) {
                stock[at(t, r, SPAN)] = zone_made[static_cast<std::size_t>(r - 1)] * static_cast<float>(t);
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
    statement_frame::mapping_check_step(KINDOF, a);
    statement_frame::zero_divide_step(statement_frame::zero_divide_kind::zero_by_zero, 0.0f);
}

// Statements 18 to 25: the formulas with the first writes between them.
void m00003(sequencer_args& a) {
    statement_frame::formula_step(18, "ZONEMADE", a.errmes, [&] { s00001(a.axtun, a.errmes); });
    statement_frame::formula_step(19, "PART", a.errmes, [&] { s00002(a.axtun, a.errmes); });
    statement_frame::read_write_step(20, a);
    statement_frame::formula_step(21, "SENTPART", a.errmes, [&] { s00003(a.axtun, a.errmes); });
    statement_frame::read_write_step(22, a);
    statement_frame::formula_step(23, "KINDMADE", a.errmes, [&] { s00004(a.axtun, a.errmes); });
    statement_frame::formula_step(24, "PAIRMADE", a.errmes, [&] { s00005(a.axtun, a.errmes); });
    statement_frame::formula_step(25, "STOCK", a.errmes, [&] { s00006(a.axtun, a.errmes); });
}

// Statements 26 to 45: the other writes, the display, a set equal to SPAN written, the
// writes to and reads from the text data files; then the range check of every coefficient,
// at the end of the model.
void m00004(sequencer_args& a) {
    for (int32_t ig = 26; ig <= 37; ++ig) statement_frame::read_write_step(ig, a);
    statement_frame::set_step(38, a);
    for (int32_t ig = 39; ig <= 45; ++ig) statement_frame::read_write_step(ig, a);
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
    d.coefficients = &storage();
    run_startup::run_program(d);
}
