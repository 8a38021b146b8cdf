// The single records of "4b" files and of the run's work files: a tag record (a 4-character
// name alone) and a count record (four blanks and one value). Failures end the run with the
// read or write report of the unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace single_records {

void write_tag(int32_t unit, std::string_view caller, std::string_view tag, std::string& errmes);
void write_int(int32_t unit, std::string_view caller, int32_t value, std::string& errmes);
void write_real(int32_t unit, std::string_view caller, float value, std::string& errmes);

// The first four characters of the next record.
std::string read_tag(int32_t unit, std::string_view caller, std::string& errmes);
int32_t read_int(int32_t unit, std::string_view caller, std::string& errmes);
float read_real(int32_t unit, std::string_view caller, std::string& errmes);

// A failed read: "E--END OF FILE DURING READ" or "E--READ ERROR" with the unit.
[[noreturn]] void read_failure(std::string_view caller, int32_t iostat, int32_t unit, std::string& errmes);

}  // namespace single_records
