// The LU48 routines' own messages: formatted lines on the caller's units LP (errors,
// ICNTL(1)) and MP (warnings, ICNTL(2)) under the print level ICNTL(3). With the defaults
// (both units 0) nothing is written.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/fortran_format.h"
#include "sparselu/lu48_controls.h"

namespace lu48 {

class messages {
public:
    explicit messages(const icntl_array& icntl)
        : lp_(icntl[2] > 0 ? icntl[0] : 0), mp_(icntl[2] >= 2 ? icntl[1] : 0) {}

    bool errors_on() const { return lp_ > 0; }
    bool warnings_on() const { return mp_ > 0; }
    // Writes the items by the format on LP, or on MP, when that unit is on.
    void error(std::string_view format, const std::vector<fortran_format::item>& items = {}) const;
    void warning(std::string_view format, const std::vector<fortran_format::item>& items = {}) const;

private:
    int32_t lp_;
    int32_t mp_;
};

}  // namespace lu48
