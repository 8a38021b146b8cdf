// What the homogeneity test of the equations and the check of a homogeneity simulation
// report alike: their terminal headings and lists, and the tables of their report files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rungekutta/header_sets.h"

namespace homogeneity_report {

// One line on the terminal and log.
void say(const std::string& s);
// A heading of dashes around `text` (left and right of them), then a blank line.
void heading(int32_t left, std::string_view text, int32_t right);
// The variables whose VPQ type is unspecified, under their heading, between blank lines;
// nothing when there are none.
void unclassified(const std::vector<std::string>& names);
// The rule under a table's column titles.
void table_rule();
// Opens the new report file on a unit of its own (desc is the unit's description, for its
// release); a file that cannot be opened ends the run as an error of `routine`.
int32_t open_report(const std::string& report_file, std::string_view routine, std::string& desc, std::string& errmes);
// A real table of `rows` by colnames.size() on the report file: the rows named by rownames,
// the columns by colnames.
void put_table(int32_t unit, const std::string& header, const std::string& csname, const std::string& lname,
               const std::vector<float>& values, int64_t rows, const std::vector<std::string>& rownames,
               const std::string& rowset, const std::vector<std::string>& colnames, const std::string& colset,
               std::string& errmes);

// A real table over the argument sets of a variable or an equation and one more dimension,
// set `colset` of the names colnames (the columns of values, each the size of the
// arguments' product), labelled as the arguments' sets with their element names.
void put_detail(int32_t unit, const std::string& header, const std::string& csname, const std::string& lname,
                const std::vector<float>& values, const std::vector<header_sets::argument>& args,
                const std::vector<std::string>& colnames, const std::string& colset, std::string& errmes);

}  // namespace homogeneity_report
