// The Data Work file: a direct-access file with one block of records per updated
// coefficient, holding the values the coefficient had during the last pass, for the
// midpoint and Gragg updates of the next pass.
//
// Block at record dirst: a header record (int64 records of the block, int64 values), then
// data records (int64 krec counting down to 1, int32 values here, int64 1-based position
// of the first, the values), "mmrdr" - 20 values per data record; native byte order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace data_work_file {

// Values per data record ("mmrdr" - 20) and records of a block of n values.
int64_t values_per_record();
int64_t block_records(int64_t n);

}  // namespace data_work_file

// Writes the blocks of every coefficient that has a position (mrmgcom1 dwkpos > 0). echo1
// is the statement echo of the pass (shows the writing); mmrdr is accepted and not used.
void mgwdwk(int32_t dwkun, bool pcshm, int32_t mmrdr, bool echo1, std::string& errmes);

// One block of n = totalsizevectortowrite values from the chosen vector (exactly one of
// the two flags true; its size must equal n).
void wrvda(int32_t outunit, int64_t dirst, int64_t totalsizevectortowrite, bool writesinglevector,
           int64_t totalsizesinglevector, std::span<const float> singlevector, bool writedoublevector,
           int64_t totalsizedoublevector, std::span<const double> doublevector, std::string& errmes);

// Reads one block back into the chosen vector; every count of the file is checked.
void rdvda(int32_t readunit, int64_t dirst, int64_t totalsizevectortoread, bool readsinglevector,
           int64_t totalsizesinglevector, std::span<float> singlevector, bool readdoublevector,
           int64_t totalsizedoublevector, std::span<double> doublevector, std::string& errmes);
