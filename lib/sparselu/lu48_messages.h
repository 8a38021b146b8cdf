// The LU48 routines' own messages on the caller's units LP (errors, ICNTL(1)) and MP
// (warnings, ICNTL(2)) under the print level ICNTL(3), and the argument checks they share.
// With the defaults (both units 0) nothing is written.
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

    // Writes the items by the format on LP, or on MP, when that unit is on.
    void error(std::string_view format, const std::vector<fortran_format::item>& items = {}) const;
    void warning(std::string_view format, const std::vector<fortran_format::item>& items = {}) const;

private:
    int32_t lp_;
    int32_t mp_;
};

// The argument checks the LU48 routines share, each setting INFO(1) and writing its error on
// LP when it fails; `routine` names the routine in the message ("LU48A/AD").
// M and N at least 1 (-1).
bool orders_fine(const messages& say, std::string_view routine, int32_t m, int32_t n, info_array& info);
// NE at least 1 (-2) and LA at least 2 NE (-3, with 2 NE in INFO(need)).
bool lengths_fine(const messages& say, std::string_view routine, int32_t ne, int32_t la, int32_t need,
                  info_array& info);
// JOB from 1 to last_job (-6).
bool job_fine(const messages& say, std::string_view routine, int32_t job, int32_t last_job, info_array& info);
// The message of LA too short for what INFO names.
void report_la(const messages& say, std::string_view routine, int32_t la, int32_t needed);

}  // namespace lu48
