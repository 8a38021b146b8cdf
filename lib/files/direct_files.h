// Opening files for direct access: records read and written at chosen record numbers
// (units::read_direct, units::write_direct), each holding numc characters, numi 4-byte
// integers and numr 4-byte reals (a formatted record holds the characters only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Checks status ("old", "new") and ftype ("formatted", "unformatted"), opens through opdir,
// echoes the opening or explains the failure; openok false leaves the decision to the caller.
void opdpfn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype, int32_t numc,
            int32_t numi, int32_t numr, bool& openok, std::string& errmes);

// Opens for direct access with the record length of numc, numi and numr; a new file
// replaces an existing one of the name (with a note). Registered with the fatal-error exit.
void opdir(int32_t unit, std::string_view fname, std::string_view status, std::string_view form, int32_t numc,
           int32_t numi, int32_t numr, bool& result, std::string& errmes);
