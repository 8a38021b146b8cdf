// The pieces the pivot work-file groups are made of: labels, count records and blocks, and
// the stops of the readers' checks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "stepsolve/pivot_work_file.h"

namespace pivot_work_file::records {

inline constexpr std::string_view caller = "PWK";

void write_count(int32_t unit, int32_t value, std::string& errmes);
void write_ints(int32_t unit, std::span<const int32_t> v, int32_t mmi, std::string& errmes);
void write_reals(int32_t unit, std::span<const float> v, int32_t mmr, std::string& errmes);

std::string read_label(int32_t unit, std::string& errmes);
int32_t read_count(int32_t unit, std::string& errmes);
// A block into v (from its first element); returns the number of values.
int32_t read_ints(int32_t unit, std::span<int32_t> v, std::string& errmes);
int32_t read_reals(int32_t unit, std::span<float> v, std::string_view dimnam, std::string& errmes);

// A failed reader check: an internal error, or an ordinary one (texts of the pivot analysis).
void expect(bool ok, std::string_view text, std::string& errmes);
void expect_ordinary(bool ok, std::string_view text, std::string& errmes);

// A pivot group has been written into `area` (PIV1 or PIV2): the areas it leaves valid.
void pivots_written(std::string_view area);

// The keep marker of an area: IKP1 in PIV1, IKP2 in PIV2.
std::string_view keep_marker(std::string_view area);

}  // namespace pivot_work_file::records
