#include "har/har_files.h"

#include "base/fixed_text.h"
#include "base/termination.h"
#include "startup/kvbas1_variables.h"

namespace har_files {

// No unit has an index until header-array files can be read.
bool file_has_header(int32_t /*unitnr*/, std::string_view /*header*/,
                     std::optional<std::string_view> /*subheader*/, int64_t* headerpos) {
    if (headerpos != nullptr) *headerpos = 0;
    termination::error_stop("file_has_header", "File not in index", termination::internal_error);
    return false;
}

void remove_har_file_index(int32_t /*unitnr*/) {}

}  // namespace har_files

namespace kvbas1_procedures {
namespace {

// Slot of a unit that the pool has handed out, or -1.
int32_t allocated_slot(int32_t unitnumber) {
    const auto& v = kvbas1_variables::vars();
    for (int32_t i = 0; i < kvbas1_variables::pool_size; ++i) {
        if (v.unitalloc[i] && v.kvunitnumber[i] == unitnumber) return i;
    }
    return -1;
}

void not_allocated(std::string_view caller, std::string& errmes) {
    fixed::assign(errmes, "E-Unit not allocated");
    termination::error_stop(caller, "E-Unit not allocated", termination::internal_error);
}

}  // namespace

void setkvishafile(int32_t unitnumber, bool ishafile, std::string& errmes) {
    const int32_t slot = allocated_slot(unitnumber);
    if (slot < 0) return not_allocated("SetKVIsHAFile", errmes);
    kvbas1_variables::vars().kvishafile[slot] = ishafile;
}

void getkvishafile(int32_t unitnumber, bool& ishafile, std::string& errmes) {
    ishafile = false;
    const int32_t slot = allocated_slot(unitnumber);
    if (slot < 0) return not_allocated("GetKVISHAFile", errmes);
    ishafile = kvbas1_variables::vars().kvishafile[slot];
}

}  // namespace kvbas1_procedures
