// The EXS file: the list of actions of the Command file's extra statements, written while
// they are checked and read back by the run's driver in every pass. One unformatted record
// per action: 4 unused blanks, a 2-character action code ("st", "ss", "wr", "ds", "tr", "rd";
// "dn" ends the list) and the statement number as a 4-byte little-endian integer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/units.h"

namespace exs_file {

constexpr std::size_t record_length = 10;

struct record {
    std::string actp;   // 2 characters
    int32_t igno = 0;   // statement number; 0 in the end record
};

std::array<std::byte, record_length> encode(std::string_view actp, int32_t igno);
record decode(std::span<const std::byte, record_length> bytes);

// Opens the EXS file on exsun: a fresh unformatted file in the temporary directory that no
// other file can be (it is never a user's file), removed when closed. exsop tells whether
// it opened; when it did not, the run ends with "E-Unable to open EXS file".
void open_exs(int32_t exsun, bool& exsop, std::string& errmes);

// Opens a work file of the check (EXS or INF) on unit in the given form, as open_exs does;
// the run ends with the error text failure when it cannot be opened.
void open_work_file(int32_t unit, units::file_form form, std::string_view failure, bool& opened,
                    std::string& errmes);

// Appends one action; a failed write ends the run as a write error naming the unit.
void write_action(int32_t exsun, std::string_view actp, int32_t igno, std::string_view caller,
                  std::string& errmes);

}  // namespace exs_file
