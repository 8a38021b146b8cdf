// Column reads of "ha" and "4b" simulation files.
#include "har/style_columns.h"

#include <algorithm>
#include <cstdint>

#include "base/fixed_text.h"
#include "har/get_routines.h"
#include "har/read_write_error_handler.h"
#include "har/sequential_blocks.h"

namespace style_columns {

namespace {

constexpr std::string_view fill = "    ";

// The columns come from the file: another number is a damaged file.
void expect_one_column(int32_t unit, int32_t ncol, std::string_view header, std::string_view caller,
                       std::string& errmes) {
    if (ncol == 1) return;
    read_write_error_handler::refuse_file_header(caller, unit, header, "E-Expect one column in " + std::string(header),
                                                 errmes);
}

int32_t dimension(auto arr) { return static_cast<int32_t>(std::min<std::size_t>(arr.size(), INT32_MAX)); }

// A header read as a column (get) or the block-record run (run), as the style says.
template <class T, class Get, class Run>
int32_t read_column(int32_t unit, bool ha, std::string_view header, std::span<T> arr, int32_t arrst,
                    std::string_view dimnam, std::string_view caller, std::string& errmes, Get get, Run run) {
    int32_t n = 0;
    if (ha) {
        int32_t ncol = 0;
        std::string lname = fixed::blanks(70);
        get(unit, header, arr, dimension(arr), arrst, n, ncol, lname, errmes);
        expect_one_column(unit, ncol, header, caller, errmes);
    } else {
        std::string tfilpb = fixed::blanks(fill.size());
        run(unit, dimnam, arr, arrst, n, fill, tfilpb, errmes);
    }
    return n;
}

}  // namespace

int32_t read_reals(int32_t unit, bool ha, std::string_view header, std::span<float> arr, int32_t arrst,
                   std::string_view dimnam, std::string_view caller, std::string& errmes) {
    return read_column(unit, ha, header, arr, arrst, dimnam, caller, errmes, getrvn, r1r1bd);
}

int32_t read_ints(int32_t unit, bool ha, std::string_view header, std::span<int32_t> arr, int32_t arrst,
                  std::string_view dimnam, std::string_view caller, std::string& errmes) {
    return read_column(unit, ha, header, arr, arrst, dimnam, caller, errmes, getivn, r1i1bd);
}

}  // namespace style_columns
