// The short history every new Equations, Solution, SLC and updated data file carries: the
// kind of file, when and by which program it was made, how the simulation was solved and
// which Command file drove the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t mmhist = 20;  // history records of 60 characters

// The history records (each 60 characters) for a file of kind ftype ("header", "text",
// "eq4", "slc", "sl4"). tmdate is the time-date text; cmdfil, the Command-file name, is
// recorded only when use_cmdfil.
std::vector<std::string> history_records(std::string_view ftype, std::string_view tmdate, std::string_view prognv,
                                         int32_t nmstsl, std::span<const int32_t> mstsl, std::string_view method,
                                         bool use_cmdfil, std::string_view cmdfil, std::string& errmes);

// Writes the history on the open file lunit: for "text" as comment lines (" ! " and the
// record) between two lines of one blank, otherwise as header XXHS. mstsl holds dmstsl
// entries of which the first nmstsl are the step numbers of the multi-step calculations.
void mgwhs(int32_t lunit, std::string_view ftype, std::string_view prognv, int32_t dmstsl, int32_t nmstsl,
           std::span<const int32_t> mstsl, std::string_view method, std::string& errmes);
