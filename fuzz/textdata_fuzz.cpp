// Fuzz target of the text data file: any bytes are read as a text data file, array after
// array: the "how much data" line, then the values in the layout it gives, into an array
// of its type and sizes. A faulty file must end the run with an error (here an exception)
// or a failed read, never with a crash, a hang or an unbounded allocation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fuzz_support.h"
#include "textdata/hmd_parser.h"
#include "textdata/text_array_read.h"

namespace {

constexpr const char* input_path = "fuzz_input.txt";

// Reads the values of the array the line describes; false when they could not be read.
bool read_values(int32_t unit, char type, const std::string& layout, const hmd_found& found) {
    std::array<int32_t, 15> sizes{};
    sizes.fill(1);
    int64_t count = 1;
    for (int32_t k = 0; k < found.numdim; ++k) {
        sizes[static_cast<std::size_t>(k)] = found.dimsz[static_cast<std::size_t>(k)];
        count *= found.dimsz[static_cast<std::size_t>(k)];
        if (count < 0 || count > fuzz_support::largest_array) return false;
    }
    const int64_t length = type == 'c' ? std::max(found.lengthstrings, 1) : 1;
    if (count * length > fuzz_support::largest_array) return false;
    const auto n = static_cast<std::size_t>(count);
    std::vector<float> reals(type == 'r' ? n : 0);
    std::vector<int32_t> ints(type == 'i' ? n : 0);
    std::vector<char> chars(type == 'c' ? n * static_cast<std::size_t>(length) : 0, ' ');
    text_array_target target;
    target.readintosinglearray = type == 'r';
    target.singlearray = reals;
    target.readintointarray = type == 'i';
    target.intarray = ints;
    target.readintochararray = type == 'c';
    target.chararray = chars;
    target.lenstringsinmemory = static_cast<int32_t>(length);
    target.lenstringstoread = static_cast<int32_t>(length);
    bool doneok = false;
    std::string errmes = fixed::blanks(70);
    rdricvtx(unit, layout, sizes, found.numdim, target, doneok, errmes);
    return doneok;
}

void read_arrays(int32_t unit) {
    for (;;) {
        hmd_found found(4, 70, 12);
        char type = ' ';
        std::string layout = fixed::blanks(3);
        std::string errmes = fixed::blanks(70);
        txhmdf(unit, false, type, layout, found, false, errmes);
        if (found.imeof || !found.isok) return;
        if (!read_values(unit, type, layout, found)) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::begin_input(input_path, data, size);
    const int32_t unit = fuzz_support::open_input(input_path, units::file_form::formatted);
    fuzz_support::run([unit] { read_arrays(unit); });
    return 0;
}
