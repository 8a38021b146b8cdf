// The coefficients' values put aside and brought back during a simulation (the Update
// Work file around a solve, the Interval Work file or the SLC/BCV file at the start of a
// subinterval, the UC5/6/7 file of a multi-step calculation), one header per coefficient
// named by its number in four digits; and the updated values copied into the coefficients
// for the next pass.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace updated_coefficients {

// One coefficient read whole from a header of a header-array file (the READ service).
struct read_request {
    int32_t readunit = 0;
    std::string_view header;
    int32_t csno = 0;
    std::array<int32_t, 7> rdargsetno{};  // the coefficient's own argument sets
};

// The updated values of one coefficient into a flat array, with gaps (the copy service).
struct copy_request {
    int32_t csno = 0;
    bool usearginfo = false;
    std::array<int32_t, 15> argsetno{};
    std::array<int32_t, 15> argeltno{};
    bool ignorepostsimss = false;
    int32_t numsstouse = 0;
    bool todouble = false;  // into doubles, else into reals
    std::span<float> reals;
    std::span<double> doubles;
};

// The READ/WRITE layer above provides these (lib/rwd/registrations.cpp); a test may
// replace them.
struct service_slots {
    std::function<void(const read_request& request, std::string& errmes)> read_coefficient;
    std::function<void(const copy_request& request, std::string& errmes)> copy_updated;
};

service_slots& services();

}  // namespace updated_coefficients

// act "w" write or "r" read; cfhtp "u" Update Work file, "b" start-of-subinterval values
// (Interval Work file after subinterval 1, else the current SLC file when cfhun is slcun,
// else an earlier run's SLC file given as BCV file), "U" the UC5/6/7 file of calculation
// kmstsl in subinterval ksint (write only; cfhun and cfhfil unused). uwkop receives the
// Update Work file's open flag; usecsnud takes only the coefficients marked for the work
// files. slcun is the unit of the run's current SLC file.
void mgrwcv(std::string_view act, std::string_view cfhtp, int32_t cfhun, std::string_view cfhfil, int32_t ksint,
            int32_t kmstsl, bool& uwkop, bool usecsnud, int32_t slcun, std::string& errmes);

// Copies the updated values of coefficient csno into it, over the argument ranges when
// usearginfo (argeltno 0 where an argument runs over its set); the rest keeps its values.
void mgutca(int32_t csno, bool usearginfo, const std::array<int32_t, 15>& argsetno,
            const std::array<int32_t, 15>& argeltno, bool ignorepostsimss, int32_t numsstouse, std::string& errmes);

// mgutca for every updated coefficient.
void mgutcall(std::string& errmes);
