// The description that the driver's test programs start from: a program named "ormasim",
// made by the model compiler at the time its test description files say.
#pragma once

#include "base/fixed_text.h"
#include "driver/program_description.h"

namespace test_program_identity {

inline generated_program::description ormasim() {
    generated_program::description d;
    d.id.program = "ormasim";
    d.id.prognv = fixed::make("<ormasim 18-AUG-2025 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 09:05:48 on 18-AUG-2025", 40);
    return d;
}

}  // namespace test_program_identity
