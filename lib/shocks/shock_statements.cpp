// The shock statements: forms taken in order, the choice of a statement's components against
// the closure and the shocks so far, its values, and the end of the list.
#include "shocks/shock_statements.h"

#include <algorithm>
#include <cstdlib>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/argument_selection.h"
#include "closure/component_choice.h"
#include "closure/shock_statement_options.h"
#include "base/state_strings.h"
#include "closure/statement_choices.h"
#include "cmdfile/statement_lookup.h"
#include "shocks/levels_shocks.h"
#include "shocks/shock_statement_steps.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

using namespace shock_steps;

namespace {

// Arguments of a variable or a coefficient in a statement.
constexpr int32_t mmarg = 15;
constexpr std::size_t word_length = 512;

bool novra() { return fixed::trim(kvprn()) == "NOVRA"; }

// The argument list of a coefficient in a value part, read as a statement of its own.
std::vector<statement_argument> read_argument_list(std::string_view text, std::string& errmes) {
    // The added semicolon closes the text as a statement, so cmgas can read it as statement 1 of a
    // one-statement store, just as it reads a variable's arguments.
    const kvcm::statement_store store = store_of_one(std::string(text) + " ;");
    const auto& m = mrmgcom1::vars();
    int32_t narg = 0, nextp = 0;
    std::vector<int32_t> arg(mmarg, 0);
    std::vector<std::string> arge(mmarg, fixed::blanks(12));
    cmgas(1, 1, nextp, m.numst, m.stnam.store(), true, mmarg, narg, arg, arge, store, errmes);
    std::vector<statement_argument> given;
    for (int32_t i = 0; i < narg; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A nonzero arg is a set's number and goes with an empty name; a zero arg means the
        // argument is an element, whose name is taken from arge without its padding.
        given.push_back({arg[k], arg[k] == 0 ? std::string(fixed::trim(arge[k])) : std::string()});
    }
    return given;
}

// How the statement named its variable and components.
struct variable_part {
    std::string vname = fixed::blanks(word_length);
    char which = 'a';
    int32_t number = 0;
    bool isinc = true;
    bool by_arguments = false;
    std::vector<int32_t> argument_sets;
    int32_t variable_position = 0;  // within the statement, just before the variable's word
    int32_t equals_position = 0;    // of the word after the variable part
};

// The variable's word decides the route. Without a parenthesis, cmgvcl takes the name and the
// component choice from the text; with one, cmgas reads the arguments and clcmpa turns them into
// components. Both routes fill r.comps and number, and set equals_position, from which
// process_statement looks for the equals sign.
variable_part read_variable_part(shock_run& r, int32_t cmdnum) {
    const kvcm::statement_store& store = *r.a.store;
    variable_part p;
    std::string word = fixed::blanks(word_length);
    cmgnwc(word, cmdnum, 1, p.variable_position, 0, store, r.errmes);  // the keyword
    int32_t after = 0;
    // The new position goes to after and not to variable_position, because both routes below read
    // the variable again from just before its word.
    cmgnwc(word, cmdnum, p.variable_position, after, 0, store, r.errmes);
    const std::string_view written = fixed::trim(word);
    const std::size_t open = written.find('(');
    if (open == std::string_view::npos) {
        cmgvcl(cmdnum, p.variable_position, p.equals_position, p.vname, p.which, r.table, "MMCOMP", r.comps, p.number,
               p.isinc, store, r.errmes);
        return p;
    }
    if (!r.a.ssinav) {
        cmsep("sm", cmdnum, std::abs(store.st(cmdnum)) + after - static_cast<int32_t>(written.size()) - 1, store,
              r.errmes);
        say("Cannot process '" + std::string(written) + "'.\\\\n Set,subset and/or variable argument info is not available.");
        stop("E-Set or variable info not available", termination::ordinary_error, r.errmes);
    }
    fixed::assign(p.vname, written.substr(0, open));
    const auto& m = mrmgcom1::vars();
    int32_t narg = 0;
    std::vector<int32_t> arg(mmarg, 0);
    std::vector<std::string> arge(mmarg, fixed::blanks(12));
    cmgas(cmdnum, p.variable_position, p.equals_position, m.numst, m.stnam.store(), true, mmarg, narg, arg, arge, store,
          r.errmes);
    bool argok = false;
    clcmpa(p.vname, mmarg, narg, arg, arge, r.table, static_cast<int32_t>(r.comps.size()), "MMCOMP", 0, r.comps,
           p.number, argok, p.isinc, r.errmes);
    if (!argok) stop("E-CLCMPA error", termination::internal_error, r.errmes);
    p.which = 's';
    p.by_arguments = true;
    // Element arguments have a zero arg and are left out: arg values 4, 0, 7 give argument_sets 4,
    // 7, so this list can be shorter than narg.
    for (int32_t i = 0; i < narg; ++i) {
        if (arg[static_cast<std::size_t>(i)] != 0) p.argument_sets.push_back(arg[static_cast<std::size_t>(i)]);
    }
    return p;
}

// Step 7: the variable's shocks before the statement.
void shocks_so_far(shock_run& r, const variable_part& p, statement_in_hand& h) {
    // A local message buffer keeps a failed search from writing into the run's errmes.
    std::string errmes = fixed::blanks(70);
    const int32_t v = closure_tables::find_variable(r.table, p.vname, errmes);
    if (v == 0) return;  // the chooser refuses it
    h.vnum = v;
    // The count and the marks are taken before choose runs, because choose adds the statement's
    // components to shkcmp and changes sset. The merge needs both as they stood before the
    // statement.
    h.orshkc = r.out.shkcmp.at(static_cast<std::size_t>(v - 1));
    h.cmpbf = r.table.before(v);
    for (int32_t k = 1; k <= r.table.size(v); ++k) {
        if (r.mark(h.cmpbf + k) != 'n') h.origshcompthisvar.push_back(k);
    }
    // The marks in sset and the counts in shkcmp describe the same shocks, and list positions are
    // worked out from both, so a disagreement ends the run before values can land in the wrong
    // columns.
    if (static_cast<int32_t>(h.origshcompthisvar.size()) != h.orshkc)
        stop("E-NumShocked problem", termination::internal_error, r.errmes);
}

void refuse_twice(shock_run& r, int32_t cmdnum, const variable_part& p, const statement_in_hand& h) {
    const kvcm::statement_store& store = *r.a.store;
    cmsep("sm", cmdnum, std::abs(store.st(cmdnum)) + p.variable_position, store, r.errmes);
    const std::string some = "\\\\n Some components of \"" + h.vname + "\"";
    // No case falls through to the next, since stop does not return; the stop after the switch is
    // reached just for a value outside the three classes.
    switch (h.form->klass) {
        case shock_class::shock:
            say(some + " have been specified more than once.");
            stop("E-Some components specified more than once in SHOCK statements.", termination::ordinary_error,
                 r.errmes);
        case shock_class::additional:
            say(some + " have been specified more than once in Additional-type shock [ashock etc] statements.");
            stop("E-Some components specified more than once in ASHOCK statements.", termination::ordinary_error,
                 r.errmes);
        case shock_class::target:
            say(some + " have been specified more than once  in Target [tshock etc]/Additional [ashock etc] shock "
                       "statements.");
            say("  [Cannot give two Target-types to the same component of a variable.]  [Cannot give Target-type to "
                "component already given Additional-type.]");
            stop("E-Some components specified more than once in TSHOCK and or ASHOCK statements.",
                 termination::ordinary_error, r.errmes);
    }
    stop("E-Unexpected class", termination::internal_error, r.errmes);
}

// Step 8: the components chosen, marked in sset and counted in shkcmp.
void choose(shock_run& r, int32_t cmdnum, const variable_part& p, statement_in_hand& h) {
    // The class letter goes in as the mark for the chosen columns, so sset tells plain, additional
    // and target shocks apart until finish turns them all into 'y'. For the last two classes,
    // settle_earlier_columns expects the chosen columns to carry 'A' or 'T' if shocked earlier and
    // 'N' if new, and sets the class letter itself.
    const cai1v2_args args{r.table,
                           "exogenous",
                           "shocked",
                           r.out.bset,
                           0,
                           r.out.sset,
                           0,
                           p.vname,
                           p.which,
                           static_cast<char>(h.form->klass),
                           '?',
                           0,
                           p.number,
                           r.comps,
                           true,
                           'y',
                           r.a.exocom,
                           r.out.shkcmp,
                           80,
                           true,
                           cmdnum,
                           p.variable_position};
    cai1v2_result result;
    cai1v2(args, result, r.errmes);
    if (!result.doneok) stop("E-CHAI1V error", termination::internal_error, r.errmes);
    // The earlier count and component list belong to the variable that shocks_so_far found, so the
    // chooser must have settled on the same one.
    if (result.vnum != h.vnum) stop("E-VNUM,VNUM2 problem", termination::internal_error, r.errmes);
    h.cmpbf = r.table.before(h.vnum);
    h.vname = std::string(fixed::trim(r.table.name(h.vnum)));
    // The name is set before this point because the refusal quotes it. A nonzero notnew ends the
    // run, so a statement that goes on has ncsh equal to nadd.
    h.ncsh = result.nadd + result.notnew;
    if (result.notnew >= 1) refuse_twice(r, cmdnum, p, h);
}

// Step 9, before the merge: levels forms and "rate%" in the variable's units.
void convert_levels(shock_run& r, statement_in_hand& h, bool rate) {
    if (h.form->kind == ' ' && !rate) return;
    const auto& c = pvinc1::vars();
    // The cast works because the form's letters 'l', 'c' and 'p' are the values of levels_kind. A
    // rate in the value part takes precedence over the form's own kind.
    const levels_kind kind = rate ? levels_kind::rate : static_cast<levels_kind>(h.form->kind);
    const levels_statement s{h.vname, c.cvctp(h.vnum).front(), c.cvclvn(h.vnum), kind};
    int32_t vcno = 0;
    const std::vector<double> levels = levels_before_simulation(s, c.cvcncp(h.vnum), vcno, r.errmes);
    // Entries are filled just for an additional statement, at components that already have a
    // shock. For a plain or target statement they are all empty, so the conversion starts from the
    // level before the simulation. This has to precede settle_earlier_columns, which changes the
    // marks and the list values read here.
    const std::vector<std::optional<float>> earlier = earlier_shocks(r, h);
    const auto n = static_cast<std::size_t>(h.ncsh);
    // The span covers the scratch values that statement_value reaches. With tshock 10 and ncsh 3
    // they are at positions 14 to 16, which are indexes 13 to 15, so the offset is 10 + 3.
    convert_levels_form(s, vcno, levels, std::span<const int32_t>(r.comps).first(n), earlier,
                        std::span<float>(r.out.shock).subspan(static_cast<std::size_t>(r.out.tshock + h.ncsh), n),
                        r.errmes);
}

void first_statement(shock_run& r) {
    set_up_columns(r);
    // Raised before complementarity_shock runs, so that a process_statement call made from there
    // would not begin the set-up again.
    r.started = true;
    complementarity_shock(r);
}

// Step 10: the list rebuilt from the column marks.
void finish(shock_run& r) {
    if (!r.any_statement) return no_shock_statements(r);
    // The class letters have served their purpose once all statements are merged; ssctl is given
    // the single letter 'y', so columns left as 'a' or 't' would not match it.
    for (char& ch : r.out.sset) {
        if (ch == 'a' || ch == 't') ch = 'y';
    }
    const auto& c = pvinc1::vars();
    ssctl('y', r.out.sset, 1, c.numcvc, c.cvcncp.store(), r.out.shkcmp, 0, r.out.shockl, r.a.name1, 0, r.out.tshlis,
          r.errmes);
    say(" ");
    close_shock_file(r.file, r.errmes);
}

}  // namespace

namespace shock_steps {

const std::vector<statement_form>& forms() {
    using enum shock_class;
    // The order here is the order of processing, whatever the order in the Command file: plain
    // shocks, then additional, then target. An ashock therefore finds the plain shocks it has to
    // add to, and a tshock finds those it replaces. The vector is static, so references to its
    // entries stay valid for the whole run.
    static const std::vector<statement_form> all{
        {"shock", shock, ' ', ""},
        {"final_level", shock, 'l', "\\\\n FINAL_LEVEL STATEMENTS\\\\n ----------------------\\\\n"},
        {"change", shock, 'c', "\\\\n CHANGE STATEMENTS\\\\n -----------------\\\\n"},
        {"percent_change", shock, 'p', "\\\\n PERCENT_CHANGE STATEMENTS\\\\n -------------------------\\\\n"},
        {"ashock", additional, ' ', "\\\\n ADDITIONAL SHOCKS (ashocks)\\\\n ---------------------------\\\\n"},
        {"achange", additional, 'c',
         "\\\\n ADDITIONAL CHANGE STATEMENTS (AChange)\\\\n --------------------------------------\\\\n"},
        {"apercent_change", additional, 'p',
         "\\\\n ADDITIONAL PERCENT_CHANGE STATEMENTS (APercent_Change)\\\\n "
         "------------------------------------------------------\\\\n"},
        {"tshock", target, ' ', "\\\\n TARGET SHOCKS (tshocks)\\\\n -----------------------\\\\n"},
        {"tfinal_level", target, 'l',
         "\\\\n TARGET FINAL_LEVEL STATEMENTS (TFinal_Level)\\\\n --------------------------------------------\\\\n"},
        {"tchange", target, 'c', "\\\\n TARGET CHANGE STATEMENTS (TChange)\\\\n ----------------------------------\\\\n"},
        {"tpercent_change", target, 'p',
         "\\\\n TARGET PERCENT_CHANGE STATEMENTS (TPercent_Change)\\\\n "
         "--------------------------------------------------\\\\n"},
    };
    return all;
}

void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("CMCHSH", text, type, errmes);
}

void say(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

void set_up_columns(shock_run& r) {
    const auto& c = pvinc1::vars();
    int32_t ncol = 0;
    // The table's offsets must equal the running sum of the component counts, since marks are
    // indexed by them: sizes 3, 1, 4 need offsets 0, 3, 4 and give 8 columns.
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        if (r.table.before(v) != ncol) stop("E-Columns before a variable problem", termination::internal_error, r.errmes);
        ncol += c.cvcncp(v);
    }
    r.out.bset.assign(static_cast<std::size_t>(ncol), 'n');
    ssltc('y', 'n', r.a.exocom, r.a.exolis, c.cvcncp.store(), ncol, c.numcvc, r.a.texlis, r.out.bset, 1, r.errmes);
    // shocks_so_far takes any mark other than 'n' as a shock, so the marks and the counts have to
    // be reset together.
    r.out.sset.assign(static_cast<std::size_t>(ncol), 'n');
    std::fill(r.out.shkcmp.begin(), r.out.shkcmp.end(), 0);
}

// Positions count from 1 and the end is inclusive, so a text of 11 characters runs from 1 to 11.
// The caller supplies the closing semicolon.
kvcm::statement_store store_of_one(const std::string& text) {
    kvcm::statement_store store;
    store.cmch = text;
    store.mmcmch = static_cast<int32_t>(text.size());
    store.cmst = {1};
    store.cmen = {store.mmcmch};
    store.ncm = store.mmcm = 1;
    return store;
}

// With counts 2, 0, 3 the result is 0 for variable 1, 2 for variables 2 and 3, and 5 for variable
// 4. The variable's own values therefore start at the next list position.
int32_t shocks_before(const shock_run& r, int32_t v) {
    int32_t before = 0;
    for (int32_t u = 1; u < v; ++u) before += r.out.shkcmp.at(static_cast<std::size_t>(u - 1));
    return before;
}

// Takes one statement from text to list. The order matters: the earlier shocks are recorded before
// the choice changes the marks, the values are read once ncsh is known, levels forms are converted
// while the marks still show earlier shocks, and settling comes before the merge because it
// reduces ncsh to the new columns.
void process_statement(shock_run& r, int32_t cmdnum, const statement_form& form) {
    if (!r.started) first_statement(r);
    r.any_statement = true;
    const variable_part p = read_variable_part(r, cmdnum);
    statement_in_hand h;
    h.form = &form;
    shocks_so_far(r, p, h);
    choose(r, cmdnum, p, h);
    // Counts just the variables before this one, so the components that choose has added to shkcmp
    // do not disturb it.
    h.shksk = shocks_before(r, h.vnum);

    int32_t value_position = 0;
    cmexwd("=", p.equals_position, value_position, 0, cmdnum, *r.a.store, r.errmes);
    shock_statement s;
    s.store = r.a.store;
    s.cmdnum = cmdnum;
    s.position = value_position;
    s.keyword = form.keyword;
    s.caller = r.a.caller;
    s.vname = fixed::trim(p.vname);
    s.vnum = h.vnum;
    s.which = p.which;
    s.by_arguments = p.by_arguments;
    s.argument_sets = p.argument_sets;
    s.number = p.number;
    s.isinc = p.isinc;
    s.ncsh = h.ncsh;
    s.sh0xok = sh0x::vars().sh0xok;
    s.ssinav = r.a.ssinav;
    s.numucs = r.a.numucs;
    s.arguments = read_argument_list;
    shock_lists lists{r.a.exocom, r.a.exolis, r.a.texlis, r.out.shkcmp, r.out.shock, r.out.tshock};
    const shock_value_part part = read_shock_values(s, r.comps, lists, r.file, r.errmes);
    convert_levels(r, h, part.rate);
    // A plain shock goes straight to the merge, because choose has refused any component that was
    // already shocked. The other classes first change earlier values in place; if no new column
    // remains, the list is complete and keeps its length.
    if (form.klass != shock_class::shock) {
        settle_earlier_columns(r, h);
        if (h.ncsh == 0) return;
    }
    merge_statement(r, h);
}

}  // namespace shock_steps

void cmchsh(const cmchsh_args& a, shock_list& out, shock_file& file, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMCHSH"};
    kv_callinfo::call_frame frame(name);
    const bool homogeneity = a.autohomosimtodo == 'r' || a.autohomosimtodo == 'n';
    if (homogeneity) say("\\\\n Shocks are for your automated homogeneity simulation.");
    if (a.caller != "mg" && a.caller != "pv" && a.caller != "nv")
        stop("E-Unexpected CALLER: " + std::string(a.caller), termination::internal_error, errmes);
    const auto& c = pvinc1::vars();
    // One component buffer serves all statements, so it is sized for the variable with the most
    // components.
    int32_t largest = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) largest = std::max(largest, c.cvcncp(v));
    shock_run r{a, out, file, errmes, closure_tables::condensed_variables(a.levok, a.ssinav),
                std::vector<int32_t>(static_cast<std::size_t>(largest), 0)};
    out.shkcmp.assign(static_cast<std::size_t>(c.numcvc), 0);
    out.tshock = 0;
    out.tshlis = 0;
    std::vector<bool> header_done(forms().size(), false);
    while (true) {
        int32_t cmdnum = 0;
        std::size_t f = 0;
        // The search restarts from the first form after each statement. The increment runs before
        // the loop condition is tested, so a match at index 3 leaves f at 4, and the form found is
        // at f - 1.
        for (; f < forms().size() && cmdnum == 0; ++f) cmgnck(forms()[f].keyword, cmdnum, *a.store, errmes);
        if (cmdnum == 0) break;
        const statement_form& form = forms()[f - 1];
        // Under this program name just the plain shock form is accepted; the class tests come
        // first, so an achange is reported as an ashock.
        if (novra()) {
            if (form.klass == shock_class::additional) stop("E-no ashock with novra", termination::internal_error, errmes);
            if (form.klass == shock_class::target) stop("E-no tshock with novra", termination::internal_error, errmes);
            if (form.kind != ' ')
                stop("E-no final_level/change/percent_change with NOVRA", termination::internal_error, errmes);
        }
        if (!header_done[f - 1] && !form.header.empty()) say(std::string(form.header));
        header_done[f - 1] = true;
        const int32_t before = out.tshock;
        if (a.pass_over) {
            // A statement passed over is passed over whole: nothing of it stays in the list.
            const shock_list kept = out;
            // The flags are saved with the list because the first statement also does the set-up.
            // If it is passed over, the restored list lacks the column strings and the
            // complementarity shock, and the restored started flag makes the next statement create
            // them again.
            const bool started = r.started, any_statement = r.any_statement;
            if (a.pass_over([&] { process_statement(r, cmdnum, form); })) {
                // Assigned in place, so the reference r.out still refers to the restored list.
                out = kept;
                r.started = started;
                r.any_statement = any_statement;
                continue;
            }
        } else {
            process_statement(r, cmdnum, form);
        }
        // A plain shock counts in any case; an additional or target statement counts just when the
        // list grew while it was processed.
        const bool merged = form.klass == shock_class::shock || out.tshock != before;
        if (homogeneity && merged) {
            say("\\\\n %% Because you are carrying out an automated homogeneity simulation,\\\\n   normal shock "
                "statements (or ashock or final_level etc) are not allowed.");
            say("  Please comment out (or delete) such statements from your Command file.");
            stop("E-Normal shocks not allowed with auto homo sim", termination::ordinary_error, errmes);
        }
    }
    // Made after the loop, when any merged statement from the Command file has already ended the
    // run, and before finish, so that their marks enter the final list.
    if (homogeneity) homogeneity_shocks(r);
    finish(r);
}
