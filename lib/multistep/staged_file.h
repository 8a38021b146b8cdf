// A file that a servant or its master writes under "<name>.tmp" on a unit of the pool and
// renames to its name once complete, so that the other side never reads it half-written;
// and the other side's reading of such a header file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace multistep {

class staged_file {
public:
    // Opens "<file>.tmp" as a new file of ftype ("header" or "unformatted"), after removing
    // one a killed process left; a failure stops with "E-Unable to open <what> file".
    staged_file(std::string_view caller, std::string_view file, std::string_view unit_description,
                std::string_view ftype, std::string_view what, std::string& errmes);
    int32_t unit() const { return unit_; }
    // Closes the file and returns its unit, then renames it to its name; a failed rename
    // stops with "E-Unable to rename <what> file <name>".
    void publish(std::string& errmes);

private:
    std::string caller_, final_name_, temporary_, description_, ftype_, what_;
    int32_t unit_ = 0;
};

class published_file {
public:
    // Opens the header file as an old file on a unit of the pool; a failure stops with
    // "E-Unable to open <what> file".
    published_file(std::string_view caller, std::string_view file, std::string_view unit_description,
                   std::string_view what, std::string& errmes);
    int32_t unit() const { return unit_; }
    // Closes the file and returns its unit.
    void close(std::string& errmes);

private:
    std::string description_;
    int32_t unit_ = 0;
};

}  // namespace multistep
