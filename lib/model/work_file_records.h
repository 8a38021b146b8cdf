// Work files: whole arrays, or runs of one, written out to free memory and read back later
// in the same run. One run is a group of records [records to come][total][count][values],
// at most a fixed number of values per record; the integer and real writers are wr1i1 and
// wr1r1 of the block-record layer, which write the same layout.
//
// The caller's array is a span whose size() is its declared size; `arrst` is the 1-based
// position of the first value. Character items are `lenarr` characters long. Each failed
// check or transfer ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

void wr1c1(int32_t unit, std::span<const std::string> arr, int32_t lenarr, int32_t arrst, int32_t total,
           int32_t mrecl, std::string& errmes);

// Read the next group from position arrst on; total returns the group's number of values.
void rd1c1(int32_t unit, std::span<std::string> arr, int32_t lenarr, int32_t arrst, int32_t& total,
           std::string& errmes);
void rd1i1(int32_t unit, std::span<int32_t> arr, int32_t arrst, int32_t& total, std::string& errmes);
void rd1r1(int32_t unit, std::span<float> arr, int32_t arrst, int32_t& total, std::string& errmes);
