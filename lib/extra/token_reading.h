// What the token readers and the text rebuilder share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/token_records.h"

namespace token_reading {

// Stops the run as an internal error of `caller` with `text`.
[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes);

// The header and file that the token records being read come from, for a scope: the
// arithmetic-error report walks the records of a table file, whose damage is the user's.
class records_from_file {
public:
    records_from_file(std::string header, std::string file);
    ~records_from_file();
    records_from_file(const records_from_file&) = delete;
    records_from_file& operator=(const records_from_file&) = delete;
};

// The line naming the header and file the token records come from, when a records_from_file
// scope gives them.
void name_source();

// A token record that cannot be read (an unknown kind, operator or number): the line naming
// the header and file the records come from, when a records_from_file scope gives them, then
// the end of the run as the user's error with `text`.
[[noreturn]] void refuse_record(std::string_view caller, std::string_view text, std::string& errmes);

// Record `position` of the store: from the file on unit, or from the array of dim records.
// A position outside the array stops the run.
std::string fetch(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
                  int32_t position, std::string& errmes);

}  // namespace token_reading
