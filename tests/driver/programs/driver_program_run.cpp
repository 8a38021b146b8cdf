// A generated program with nothing of its own yet: it hands the driver its identity and
// runs. Every phase that starts is written to standard error ("phase <name>"), and after
// the model tables a line names the model's coefficients.
#include <cstdio>
#include <string>

#include "base/fixed_text.h"
#include "driver/run_order.h"
#include "driver/run_startup_program.h"
#include "model/mrmgcom1.h"

int main() {
    run_startup::identity id;
    id.program = "ormasim";
    id.prognv = fixed::make("<ormasim 18-AUG-2025 (a MIRTA-generated program)>", 70);
    id.datepg = fixed::make("at 09:05:48 on 18-AUG-2025", 40);
    run_order::phases p;
    p.observe = [](run_order::phase ph, const run_order::state&) {
        std::fprintf(stderr, "phase %s\n", std::string(run_order::phase_name(ph)).c_str());
        if (ph != run_order::phase::run_setup) return;
        const auto& v = mrmgcom1::vars();
        std::string names;
        for (int32_t i = 1; i <= v.numcs; ++i) names += " " + std::string(fixed::trim(v.csnam(i)));
        std::fprintf(stderr, "coefficients%s\n", names.c_str());
    };
    run_startup::run_program(id, p);
}
