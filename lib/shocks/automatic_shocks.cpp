// Shocks made without a statement of the user's: the complementarity variable's shock of 1,
// the uniform 1 per cent shocks of an automated homogeneity simulation (made-up statements
// processed like the user's), and the single zero shock that lets a closure be analysed
// without any shock statement.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/fixed_text.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/closure_analysis.h"
#include "shocks/shock_statement_steps.h"
#include "shocks/statement_words.h"
#include "tables/condensation_tables.h"

namespace shock_steps {

namespace {

int32_t exogenous(const shock_run& r, int32_t v) { return r.a.exocom[static_cast<std::size_t>(v - 1)]; }

bool homogeneity_variable(char simulation, char vpq) {
    return vpq == 'v' || (simulation == 'r' && vpq == 'q') || (simulation == 'n' && vpq == 'p');
}
}  // namespace

void complementarity_shock(shock_run& r) {
    if (fixed::trim(kvprn()) == "NOVRA") return;
    const auto& c = pvinc1::vars();
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        if (!shock_text::same_word(fixed::trim(c.cvcnam(v)), "$del_Comp")) continue;
        // A correction variable without components (over an empty set) has nothing to shock.
        if (!r.a.autshk || r.table.size(v) < 1) return;
        incpar(1, static_cast<int64_t>(r.out.shock.size()), "MMSHK", r.errmes);
        r.out.shkcmp[static_cast<std::size_t>(v - 1)] = 1;
        r.value(1) = 1.0f;
        r.out.tshock = 1;
        r.mark(r.table.before(v) + 1) = 'y';
        say(" (Complementarity variable " + std::string(fixed::trim(c.cvcnam(v))) + " automatically shocked by 1.)");
        return;
    }
}

void homogeneity_shocks(shock_run& r) {
    kvcm::statement_store& store = *r.a.store;
    const kvcm::statement_store saved = store;
    const auto& c = pvinc1::vars();
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        if (!homogeneity_variable(r.a.autohomosimtodo, c.cvcvpqtype(v).front()) || exogenous(r, v) < 1) continue;
        const std::string name(fixed::trim(c.cvcnam(v)));
        const char type = c.cvctp(v).front();
        if (type != 'p' && type != 'c')
            stop("E-Only change and percent-change allowed here", termination::internal_error, r.errmes);
        const std::string text = (type == 'p' ? "shock " : "percent_change ") + name + " = uniform 1.0 ;";
        store = store_of_one(text);
        say("\\\\n Next auto homo sim shock statement is\\\\b  \"" + text + "\"");
        process_statement(r, 1, forms()[type == 'p' ? 0 : 3]);
    }
    store = saved;
}

void no_shock_statements(shock_run& r) {
    r.out.tshock = 0;
    const bool analysis = mganalpolclosure::vars().analysepolclosure || mgclospluszeros::vars().solnisclosurepluszeros;
    if ((r.a.caller != "mg" && r.a.caller != "pv") || !analysis) {
        say("\\\\n %% There are no \"shock\" statements in the Command file.\\\\n At least one shock must be specified.");
        stop("E-No shock statements", termination::ordinary_error, r.errmes);
    }
    const auto& c = pvinc1::vars();
    incpar(1, static_cast<int64_t>(r.out.shock.size()), "MMSHK", r.errmes);
    set_up_columns(r);
    std::fill(r.out.shkcmp.begin(), r.out.shkcmp.end(), 0);
    int32_t v = 1;
    while (v <= c.numcvc && exogenous(r, v) < 1) ++v;
    // A closure analysis goes on with a closure that is not valid, even one without any
    // exogenous component: there is then nowhere to put the shock, and the Command file says so.
    if (v > c.numcvc) {
        say("\\\\n %% The closure has no exogenous component, so no shock of zero can be put in\\\\n"
            "  for the closure analysis. Make at least one component exogenous.");
        stop("E-Did not find exogenous component", termination::ordinary_error, r.errmes);
    }
    r.out.shkcmp[static_cast<std::size_t>(v - 1)] = 1;
    const bool partly = exogenous(r, v) < c.cvcncp(v);
    const int32_t component = partly ? r.a.exolis[0] : 1;
    r.out.tshlis = 0;
    if (c.cvcncp(v) != 1) {
        r.out.tshlis = 1;
        incpar(1, static_cast<int64_t>(r.out.shockl.size()), r.a.name1, r.errmes);
        r.out.shockl[0] = component;
    }
    r.mark(r.table.before(v) + component) = 'y';
    r.value(1) = 0.0f;
    r.out.tshock = 1;
    say(" [No shock statements so put in one shock of zero.]");
}

}  // namespace shock_steps
