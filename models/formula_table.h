// A model's formulas as a table run in order, each as its own statement named after the
// coefficient it computes. Shared by the sequencers of the models that list their formulas.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "driver/coefficient_storage.h"
#include "driver/program_description.h"
#include "driver/statement_frame.h"

namespace model_formulas {

struct formula_row {
    int32_t csno;
    int32_t igno;    // statement number
    int32_t number;  // number among the formulas
    void (*body)();
};

inline void run_all(std::span<const formula_row> rows, coefficient_storage::store& coefficients,
                    generated_program::sequencer_args& a) {
    for (const formula_row& f : rows) {
        const std::string_view name = coefficients.entry(f.csno).name;
        statement_frame::formula_step(f.igno, name, a.errmes, [&] {
            statement_frame::run_formula({name, f.igno, f.number, f.igno}, a.axtun, a.errmes,
                                         [&](statement_frame::formula&) { f.body(); });
        });
    }
}

}  // namespace model_formulas
