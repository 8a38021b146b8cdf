// The front end of the range test of a coefficient's values: whether the test is due now,
// the values in single precision, and the hand-over to the range test itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace range_checks {

struct mgpcuv_args {
    int32_t csno = 0;
    std::string_view when = "s";  // "s" initial values, "u" updated values
    int32_t kstepa = 1;           // step within the pass
    int32_t kmstsl = 1;           // multi-step calculation within the subinterval
    int32_t ksinta = 1;           // subinterval
    bool autacc = false;
    bool postsimpass3 = false;
    double silen = 1.0;
    float minsil = 0.0f;
    std::string_view minsfl = "s";
    std::string_view udrtst = "u";  // "u", "e", "b", "n" or "w"
    std::string_view inrtst = "y";  // "y", "n" or "w"
};

}  // namespace range_checks

// Runs the range test of coefficient csno when it is due, at most once per step. contsi false
// asks the caller to stop its sequence so that the subinterval is redone.
void mgpcuv(const range_checks::mgpcuv_args& a, bool& rtsiok, bool& contsi, std::string& errmes);
