// A generated program made from whatever model its description files hold: coefficient
// storage built from the model tables once they are read, and one sequencer that carries
// out the model's SET, SUBSET and READ statements in order (driver_read_check_run then also
// checks the set mappings, range-tests the initial values and carries out the WRITEs: for models
// whose mappings, range-restricted and written coefficients are all read). Every phase that starts is written
// to standard error ("phase <name>"), and after the model tables a line names the model's
// coefficients.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/run_order.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"
#include "sets/set_statement.h"
#include "sets/subset_statements.h"
#include "tables/mrmgcom1.h"

#include "support/child_programs.h"
#include "test_program_identity.h"

namespace {

void declarations_and_reads(generated_program::sequencer_args& a) {
    const auto& t = mrmgcom1::vars();
    for (int32_t ig = 1; ig <= t.numig; ++ig) {
        const std::string_view kind = fixed::trim(t.igtp(ig));
        if (kind == "st") mgst("mg", ig, a.sertab, a.errmes);
        if (kind == "ss") mgniss(ig, a.errmes);
        if (kind == "rd") statement_frame::read_write_step(ig, a);
    }
}

void declarations_reads_and_range_check(generated_program::sequencer_args& a) {
    declarations_and_reads(a);
    const auto& m = mrmgcom1::vars();
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        if (m.csmpdm(cs) > 0 && m.csmpcd(cs) > 0) statement_frame::mapping_check_step(cs, a);
    }
    statement_frame::range_check_step(a);
    const auto& t = mrmgcom1::vars();
    for (int32_t ig = 1; ig <= t.numig; ++ig) {
        if (fixed::trim(t.igtp(ig)) == "wr") statement_frame::read_write_step(ig, a);
    }
}

std::unique_ptr<coefficient_storage::store> storage;

// Every coefficient over its argument sets, as the model tables describe it.
void build_storage() {
    const auto& m = mrmgcom1::vars();
    std::vector<coefficient_storage::coefficient> table;
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        coefficient_storage::coefficient c;
        c.name = fixed::trim(m.csnam(cs));
        c.type = m.cstp(cs) == "i" ? coefficient_storage::element::integer : coefficient_storage::element::real;
        for (int32_t k = 0; k < m.csnind(cs); ++k) c.indices.push_back({m.csstn(m.csstnp(cs) + k), 0});
        table.push_back(c);
    }
    storage = std::make_unique<coefficient_storage::store>(table);
    program_hooks::vars() = storage->hooks();
}

[[noreturn]] void run_with(generated_program::sequencer sequencer) {
    generated_program::description d = test_program_identity::ormasim();
    d.sequencers = {sequencer};
    run_startup::run_program(d, [](run_order::phase ph, const run_order::state&) {
        std::fprintf(stderr, "phase %s\n", std::string(run_order::phase_name(ph)).c_str());
        if (ph != run_order::phase::run_setup) return;
        build_storage();
        const auto& v = mrmgcom1::vars();
        std::string names;
        for (int32_t i = 1; i <= v.numcs; ++i) names += " " + std::string(fixed::trim(v.csnam(i)));
        std::fprintf(stderr, "coefficients%s\n", names.c_str());
    });
}

}  // namespace

int child_programs::driver_program_run(int, char**) { run_with(declarations_and_reads); }

int child_programs::driver_read_check_run(int, char**) { run_with(declarations_reads_and_range_check); }
