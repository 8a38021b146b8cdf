#include "condensation_reference.h"

namespace condensation_test {
namespace {

using V = const std::vector<int32_t>&;

}  // namespace

std::vector<std::pair<int32_t, formula>> reference_formulas_second(int32_t sequencer) {
    switch (sequencer) {
        default: return {};
    }
}

}  // namespace condensation_test
