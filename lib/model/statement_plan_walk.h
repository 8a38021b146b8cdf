// The backward walk of the pass plan and the rule of each statement kind (used by mgrftd).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/statement_plan.h"
#include "tables/mrmgcom1.h"

namespace statement_plan {

// Left-hand markers of formulas without an ordinary left-hand coefficient.
constexpr int32_t once_marker = -1;
constexpr int32_t assertion_marker = -100;
constexpr int32_t loop_marker_a = -101;
constexpr int32_t loop_marker_b = -102;

// Puts a one-letter plan code.
inline void set_letter(std::string& target, char letter) { target.assign(1, letter); }

// What the pass is, worked out once from the request.
struct pass_view {
    const request& r;
    bool fstpas;    // the first pass of the run
    char part;      // "y" in post-simulation passes 2 and 3: the statements the pass may do
    bool any_postsim;

    explicit pass_view(const request& req);
    // The pass computes set mappings and the once-per-run formulas of this part.
    bool once_per_run(bool postsim_statement) const;
};

// A table fault: the walk stops at once and the plan is abandoned.
struct plan_fault {
    std::string message;
};

class walk {
public:
    walk(const pass_view& pass, mrmgcom1::variables& m);

    // One walk over all statements, last to first; the random-number flag stays raised
    // for the walks after it. Throws plan_fault.
    void run();

    // Entry k (from 1) of statement ig's coefficient list.
    int32_t entry(int32_t ig, int32_t k) const;
    // The first entry, the statement's own coefficient; 0 for an empty list.
    int32_t own_coefficient(int32_t ig) const;
    void need(int32_t csno);
    bool needed(int32_t csno) const;
    bool is_set_mapping(int32_t csno) const;

private:
    void region(int32_t first, int32_t last);
    void look_at(int32_t ig, int32_t first, int32_t last);
    void display_or_write(int32_t ig);
    void write_needs(int32_t ig);
    void set_statement(int32_t ig, int32_t first, int32_t last);
    void read_statement(int32_t ig);
    void formula(int32_t ig, int32_t last);
    bool ras_needs(int32_t ig) const;
    bool draws_random(int32_t ig) const;
    void carry_out_formula(int32_t ig, int32_t from);
    void mark_loops(int32_t first, int32_t last);
    bool is_loop_statement(int32_t ig) const;
    const mrmgcom1::tploopig& loop_record(int32_t ig) const;
    void carry_out(int32_t ig);

    const pass_view& pass_;
    mrmgcom1::variables& m_;
    std::vector<int32_t> start_;  // entries of csrig before each statement's list
    bool random_drawn_ = false;
};

}  // namespace statement_plan
