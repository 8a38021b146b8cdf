/*
 * Looks up one of five fixed single-precision constants by a number from 1 to 5; any other number
 * is reported and ends the run.
 */
#include "sparselu/fd05a.h"

#include <array>
#include <string>

#include "base/direct_line.h"
#include "base/fortran_format.h"
#include "base/termination.h"

float fd05a(int32_t inum) {
    // The decimal constants rounded to single precision, not the format's exact limits.
    static constexpr std::array<float, 5> constants = {1.19210E-07f, 5.96047E-08f, 1.4013E-45f, 1.1755E-38f,
                                                       3.40281E+38f};
    // Numbers count from 1 and the array from 0, so inum 5 reads constants[4].
    if (inum >= 1 && inum <= 5) return constants[static_cast<std::size_t>(inum - 1)];
    direct_line::write_rendered(" INUM =" + fortran_format::format_int("I3", inum) +
                                " OUT OF RANGE IN FD05A. EXECUTION TERMINATED.");
    termination::error_stop("FD05A", "E-INUM out of range", termination::internal_error);
}
