// Fuzz target of the header-array index: any bytes are opened as a header-array file,
// indexed, and every header found is read into memory of its file type. A damaged file
// must end the run with an error (here an exception), never with a crash or a read or
// write outside its arrays.
#include <cstdint>
#include <string>
#include <vector>

#include "base/units.h"
#include "fuzz_support.h"
#include "har/create_header_methods.h"
#include "har/har_files.h"
#include "har/read_header_methods.h"

namespace {

constexpr int32_t unit = 51;

// The input is written beside the run (the fuzzing script runs it in a directory of its own).
constexpr const char* input_path = "har_fuzz_input.har";

// Registers a fresh array of `count` values of type T as the header's memory, then reads the
// header into it. Only the array of the header's own type is allocated.
template <class T>
void read_into(const m_str::str& name, std::optional<std::span<T>> data_container_types::data_arrays::*member,
               std::size_t count, const std::vector<int32_t>& dims) {
    std::vector<T> values(count);
    data_container_types::data_arrays a;
    a.*member = std::span<T>(values);
    create_header_methods::register_header_data_obj(unit, name.chars(), std::nullopt, a, nullptr,
                                                    std::span<const int32_t>(dims));
    read_header_methods::read_header_data(unit, name.chars());
}

void read_every_header() {
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(unit, names);
    for (const m_str::str& name : names) {
        header_info_types::header_info_ref data;
        har_files::get_subheader_info(unit, name.chars(), std::nullopt, data);
        const std::vector<int32_t> dims = data->onfile_dim.value_or(std::vector<int32_t>());
        const int64_t n = data_container_types::product(dims);
        if (n < 0 || n > fuzz_support::largest_array) continue;
        const auto count = static_cast<std::size_t>(n);
        using arrays = data_container_types::data_arrays;
        switch (data->data_type) {
            case 'r': read_into<float>(name, &arrays::rdat, count, dims); break;
            case 'd': read_into<double>(name, &arrays::ddat, count, dims); break;
            case 'i': read_into<int32_t>(name, &arrays::idat, count, dims); break;
            case 'l': read_into<int32_t>(name, &arrays::ldat, count, dims); break;
            case 'q': read_into<int64_t>(name, &arrays::qdat, count, dims); break;
            case 'c': read_into<m_str::str>(name, &arrays::strdat, count, dims); break;
            default: break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::begin_input(input_path, data, size);
    units::open_options o;
    o.status = units::file_status::old_file;
    o.action = units::file_action::read;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::stream;
    if (units::open(unit, input_path, o) != 0) return 0;
    fuzz_support::run([] {
        read_header_methods::create_har_file_index(unit);
        read_every_header();
    });
    return 0;
}
