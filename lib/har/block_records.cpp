/*
 * Holds the non-template checks shared by block readers and writers: damage found in a file is
 * reported through damaged(), whereas a writer whose own counts disagree stops with an internal
 * error.
 */
#include "har/block_records.h"

#include <limits>

#include "base/installation_constants.h"
#include "base/termination.h"
#include "har/har_records.h"
#include "har/read_write_error_handler.h"

namespace block_records {

int32_t installation_limit(std::string_view key) {
    int32_t value = 0;
    std::string errmes(70, ' ');
    kvbnf1(key, value, errmes);
    return value;
}

void damaged(std::string_view caller, int32_t site, const std::string& what) {
    read_write_error_handler::refuse_damaged(caller, site, what);
}

void refuse_beyond_file(int32_t unit, std::string_view what, std::span<const int32_t> dims, int64_t width,
                        std::string_view caller, int32_t site) {
    // Also keeps the division below from dividing by zero.
    if (width <= 0) return;
    const int64_t room = har_records::file_size(unit) / width;
    int64_t n = 1;
    for (const int32_t d : dims) {
        // A product too large for int64_t is held at the maximum instead of wrapping to a small
        // number that would pass. In a file of 8000 bytes with width 4 there is room for 2000
        // values, so dimensions 50 by 50 are refused.
        if (__builtin_mul_overflow(n, int64_t{d}, &n)) n = std::numeric_limits<int64_t>::max();
    }
    if (n <= room) return;
    damaged(caller, site, std::string(what) + " of " + std::to_string(n) + " values of " + std::to_string(width) +
                              " bytes: more than the file holds");
}

void left_unread(std::string_view caller, int32_t site) {
    damaged(caller, site, "Records of the header left unread");
}

void check_countdown(int64_t previous, int64_t current, std::string_view caller, int32_t site) {
    // Callers pass 0 as previous for the first record. Counts of 3, 2, 1 pass; 3 after 3 is
    // damage, and so is whatever follows 1.
    const bool first = previous == 0;
    if (current < 1 || (!first && current != previous - 1)) {
        damaged(caller, site,
                "records-to-come count " + std::to_string(current) + " after " + std::to_string(previous));
    }
}

void end_checks(int64_t total, int64_t size, int64_t nrec, std::string_view caller) {
    if (total != size) termination::error_stop(caller, "Total output /= WriteSize", termination::internal_error);
    if (nrec != 0) termination::error_stop(caller, "Nrec /= 0 at end of write", termination::internal_error);
}

}  // namespace block_records
