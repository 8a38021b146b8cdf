/*
 * Reads the records of one subtotal in the order in which they lie on the file: number,
 * description, list length, component counts and list. The unit is not positioned here, so it must
 * already stand at the start of subtotal k.
 */
#include "equations/subtotal_records.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "equations/single_records.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"

namespace equations {

void read_subtotal(int32_t sbtun, int32_t k, int32_t numcvc, std::string& sbtdes, std::span<int32_t> sbcomp,
                   std::span<int32_t> sblist, int32_t& tsubli, std::string& errmes) {
    constexpr std::string_view caller = "MGPRS";
    constexpr std::size_t tag_length = 4;
    tsteqi(single_records::read_int(sbtun, caller, errmes), k, "E 2 310", errmes);
    std::vector<std::byte> record;
    if (const int32_t ios = sequential_blocks::read_next_record(sbtun, record); ios != 0) {
        single_records::read_failure(caller, ios, sbtun, errmes);
    }
    // The first four bytes are a tag, so a record of 30 bytes holds 26 of text. A record of four
    // bytes or fewer gives an empty description; a plain subtraction would wrap round to a huge
    // length.
    const std::size_t length = record.size() > tag_length ? record.size() - tag_length : 0;
    const std::string description(reinterpret_cast<const char*>(record.data()) + std::min(tag_length, record.size()),
                                  length);
    fixed::assign(sbtdes, description);
    tsubli = single_records::read_int(sbtun, caller, errmes);
    std::string tfilpb(tag_length, ' ');
    int32_t total = 0;
    rd1i1b(sbtun, sbcomp, 1, total, "    ", tfilpb, errmes);
    tsteqi(total, numcvc, "E 2 460", errmes);
    rd1i1b(sbtun, sblist, 1, total, "    ", tfilpb, errmes);
    // The list must be as long as the count record before it announced.
    tsteqi(total, tsubli, "E 2 470", errmes);
}

}  // namespace equations
