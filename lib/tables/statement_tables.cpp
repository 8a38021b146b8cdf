/*
 * Allocates and grows the statement, formula, update and list columns in the shared variables, and
 * looks up LOOP records. The driver's allocators go through storage::plain, while the compiler's
 * go through storage::keeping, or storage::replacing for updates, over adapter groups that join
 * shared and compiler-only columns. Both sets of functions write the same capacities, such as
 * mmnig. The loop lookups change no table: one searches the full record list, the others the stack
 * of open loops.
 */
#include "tables/statement_tables.h"

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace mrmgcom1 {

void allig(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLIG"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    // Works once per group: on a second call allocate_all meets an allocated column and the run
    // stops with an allocation error.
    storage::plain(static_cast<statement_columns&>(m), "ALLIG ", n1, m.mmnig, errmes);
}

void grow_run_statements(int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GROWIG"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    // The columns must already be allocated when a real grow is needed. With mmnig 200, a desval
    // of 180 returns at once; 260 is tried next, and minval only if 260 cannot be had.
    storage::keeping(static_cast<statement_columns&>(m), "GROWIG", "d", desval, minval, m.mmnig,
                     {.early_return = true, .minval_fallback = true}, errmes);
}

void allrig(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLRIG"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<statement_coefficients&>(m), "ALLRIG", n1, m.dcsrig, errmes);
}

void allfm(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLFM"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<formula_columns&>(m), "ALLFM ", n1, m.mmnfm, errmes);
}

void allud(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLUD"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<update_columns&>(m), "ALLUD ", n1, m.mmnud, errmes);
}

void alludcvi(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLUDCVI"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<update_quantities&>(m), "ALLUDCVI", n1, m.dimudcvi, errmes);
}

namespace {

// The statement columns the model compiler uses, picked from both statement structs; doig and
// igdone are not among them, so mralig neither allocates nor grows those. The visiting order must
// be the same on each pass, since keeping puts the kept columns back by position.
struct statement_compiler_group {
    variables& m;
    template <class F>
    void each_column(F&& f) {
        f(m.igtp), f(m.ncsrig), f(m.igtbn), f(m.igpostsim), f(m.iglno), f(m.igcno), f(m.igsyer), f(m.igsmer);
        f(m.igiskw), f(m.igslineqn), f(m.igsc), f(m.igelineqn), f(m.igec), f(m.igendlno), f(m.igendcno);
    }
};

// Joins the shared formula columns with per-formula columns declared outside their each_column.
// fmcsi and fmlhsmapinfo stay out because their lengths are not the number of formulas.
struct formula_compiler_group {
    variables& m;
    template <class F>
    void each_column(F&& f) {
        static_cast<formula_columns&>(m).each_column(f);
        f(m.fminitwrudv), f(m.fminitwrudvfileno), f(m.fminitwrudvheader), f(m.fminitwrudvlongname);
        f(m.fmlscs), f(m.fmsm), f(m.fmncsi), f(m.fmcsip), f(m.fmastp), f(m.fmlb), f(m.fmloopcontrolloopigno);
    }
};

// udastp and udlscs are declared in update_columns but not visited by its each_column, so they are
// added here; allud leaves them unallocated.
struct update_compiler_group {
    variables& m;
    template <class F>
    void each_column(F&& f) {
        static_cast<update_columns&>(m).each_column(f);
        f(m.udastp), f(m.udlscs);
    }
};

}  // namespace

void mralig(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALIG"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    statement_compiler_group group{m};
    // Without early_return, a "d" takes the columns out and allocates them again even when desval
    // is not above mmnig.
    storage::keeping(group, "MRALIG", action, desval, minval, m.mmnig, {.minval_fallback = true}, errmes);
}

void mralfm(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALFM"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    formula_compiler_group group{m};
    storage::keeping(group, "MRALFM", action, desval, minval, m.mmnfm, {.minval_fallback = true}, errmes);
}

void mracrg(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACRG"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::keeping(static_cast<statement_coefficients&>(m), "MRACRG", action, desval, minval, m.dcsrig,
                     {.minval_fallback = true}, errmes);
}

void mracvu(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRACVU"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::keeping(static_cast<update_quantities&>(m), "MRACVU", action, desval, minval, m.dimudcvi,
                     {.minval_fallback = true}, errmes);
}

void mralud(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALUD"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    update_compiler_group group{m};
    // Only "d" frees the old columns. Any other action goes straight to allocation, which stops
    // the run if the group is still allocated.
    storage::replacing(group, "MRALUD", action, desval, m.mmnud, errmes);
}

// Scans the begin records in statement order, so the first loop found around igno is the
// outermost. With loops at 5 to 20 and 8 to 12, statement 10 gives 5, while 30 gives 30. The
// bounds are strict, so an outermost LOOP statement gives its own number.
int32_t enclosing_loop_start_igno(int32_t igno) {
    const auto& m = vars();
    for (int32_t i = 1; i <= m.numloopig; ++i) {
        const tploopig& r = m.loopigarray.at(static_cast<std::size_t>(i - 1));
        if (r.beginendtype != "b") continue;
        // Records are in MIR order, so once a loop begins after igno, no later one can enclose it.
        if (igno < r.igno) break;
        if (r.igno < igno && igno < r.matchingigno) return r.igno;
    }
    return igno;
}

void indexisloopindex2(std::string_view thisindexname, int32_t mmnin, const std::vector<std::string>& innam,
                       bool& isloopindex, int32_t& indexnumber, int32_t& setnumber, int32_t& loopnumber,
                       std::string& errmes) {
    static const kv_callinfo::routine_name name{"IndexIsLoopIndex2"};
    kv_callinfo::call_frame frame(name);
    isloopindex = false;
    // Set before the search, so that falling out of the loop already leaves the "not found"
    // answer.
    indexnumber = setnumber = loopnumber = -1;
    // Both names are brought to llin characters, so differing padding cannot spoil the comparison.
    const std::string wanted = fixed::make(thisindexname, lengths::llin);
    const auto& m = vars();
    // Goes from the bottom of the stack up, so the outermost open loop wins if two carry the same
    // index name.
    for (int32_t i = 1; i <= m.toploopigstack; ++i) {
        const tploopig& r = m.loopigstack.at(static_cast<std::size_t>(i - 1));
        const int32_t n = r.indexnumber;
        if (n < 1 || n > mmnin) continue;  // names no index of the table
        bool same = false;
        iccheq(fixed::make(innam.at(static_cast<std::size_t>(n - 1)), lengths::llin), wanted, same, errmes);
        if (same) {
            isloopindex = true;
            indexnumber = n;
            setnumber = r.setnumber;
            // For a LOOP statement, its number within its kind's own table is the loop number.
            loopnumber = m.igtbn(r.igno);
            return;
        }
    }
}

void indexisloopindex(std::string_view thisindexname, int32_t mmnin, const std::vector<std::string>& innam,
                      bool& isloopindex, int32_t& indexnumber, int32_t& setnumber, std::string& errmes) {
    int32_t loopnumber = 0;
    indexisloopindex2(thisindexname, mmnin, innam, isloopindex, indexnumber, setnumber, loopnumber, errmes);
}

}  // namespace mrmgcom1
