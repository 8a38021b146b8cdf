// The sequential readers of block-record runs with fill.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_runs.h"

using sequential_blocks::capacity_check;
using sequential_blocks::number_store;
using sequential_blocks::read_run;

// string_store assigns exactly lenarr characters to each element it stores, so the sizes the
// caller's strings had before do not matter.
void r1c1bd(int32_t unit, std::string_view dimnam, std::span<std::string> arr, int32_t lenarr, int32_t arrst,
            int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"R1C1BD"};
    kv_callinfo::call_frame frame(name);
    // A negative lenarr counts as 0 before the cast, which would otherwise wrap to a huge size.
    // read_run uses the same length to check that a record holds the values it has to store.
    const std::size_t length = static_cast<std::size_t>(std::max(lenarr, 0));
    read_run("R1C1BD", capacity_check::parameter, dimnam, unit, arr.size(), length, arrst, total, filpb, tfilpb,
             sequential_blocks::string_store(arr, length), errmes);
}

void r1i1bd(int32_t unit, std::string_view dimnam, std::span<int32_t> arr, int32_t arrst, int32_t& total,
            std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"R1I1BD"};
    kv_callinfo::call_frame frame(name);
    // The capacity check covers the whole run from its first record: with arrst 3 and a total of
    // 5, arr needs 7 elements, and with fewer read_run names the file before it calls incpar with
    // dimnam.
    read_run("R1I1BD", capacity_check::parameter, dimnam, unit, arr.size(), sizeof(int32_t), arrst, total, filpb,
             tfilpb, number_store(arr), errmes);
}

void r1r1bd(int32_t unit, std::string_view dimnam, std::span<float> arr, int32_t arrst, int32_t& total,
            std::string_view filpb, std::string& tfilpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"R1R1BD"};
    kv_callinfo::call_frame frame(name);
    read_run("R1R1BD", capacity_check::parameter, dimnam, unit, arr.size(), sizeof(float), arrst, total, filpb,
             tfilpb, number_store(arr), errmes);
}

void rd1i1b(int32_t unit, std::span<int32_t> arr, int32_t arrst, int32_t& total, std::string_view filpb,
            std::string& tfilpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RD1I1B"};
    kv_callinfo::call_frame frame(name);
    // There is no dimension name to report here, so a total that does not fit is refused with a
    // position text instead of going through incpar.
    read_run("RD1I1B", capacity_check::assertion, "", unit, arr.size(), sizeof(int32_t), arrst, total, filpb,
             tfilpb, number_store(arr), errmes);
}
