// Header-array files for the tests: opening a unit as the file layer opens header files,
// registering and writing a header from an array, reopening and indexing a file, reading a
// header back, and the bytes of a file for checks of the layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/m_str.h"
#include "base/units.h"
#include "har/create_header_methods.h"
#include "har/har_data_write.h"
#include "har/har_files.h"
#include "har/read_header_methods.h"
#include "har/read_write_error_handler.h"
#include "support/child.h"
#include "support/run_state.h"

namespace har_test {

// Run state at its start values, a fresh working directory, and the header index empty.
class har_test : public run_state::dir_test {
protected:
};

// Opens `name` on `unit` as a header-array file ("new" empties it) and indexes it.
inline void open_har(int32_t unit, const std::string& name, bool fresh) {
    units::open_options o;
    o.status = fresh ? units::file_status::replace : units::file_status::old_file;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::stream;
    ASSERT_EQ(units::open(unit, name, o), 0) << units::message();
    read_header_methods::create_har_file_index(unit);
}

inline void close_har(int32_t unit) {
    har_files::remove_har_file_index(unit);
    units::close(unit, units::close_mode::keep);
}

// Labels of a header: long name, coefficient name, and set/element labelling.
struct labels {
    labels(std::string long_name_in = "", std::optional<std::string> coefficient_in = std::nullopt,
           std::optional<create_header_methods::setel_info> sets_in = std::nullopt)
        : long_name(std::move(long_name_in)), coefficient(std::move(coefficient_in)), sets(std::move(sets_in)) {}
    std::string long_name;
    std::optional<std::string> coefficient;
    std::optional<create_header_methods::setel_info> sets;
};

// Registers an array under `name` (file type `type`) with its labels and writes it.
inline void put(int32_t unit, const std::string& name, char type, const data_container_types::data_arrays& a,
                const std::vector<int32_t>& dims, const labels& l = {}, std::optional<int32_t> c_len = std::nullopt) {
    create_header_methods::set_header_data_obj(unit, name, type, std::nullopt, a, nullptr,
                                               std::span<const int32_t>(dims), c_len);
    m_str::str key;
    create_header_methods::set_header_lname_via_hname(unit, name, l.long_name, key);
    create_header_methods::add_header_friend(unit, name, "DATA", key.chars());
    if (l.coefficient) {
        create_header_methods::set_header_sname_via_hname(unit, name, *l.coefficient, key);
        create_header_methods::add_header_friend(unit, name, "DATA", key.chars());
    }
    if (l.sets) {
        create_header_methods::set_header_setel_info_via_hname(unit, name, *l.sets, key);
        create_header_methods::add_header_friend(unit, name, "DATA", key.chars());
    }
    har_data_write::write_header_to_file(unit, name);
}

template <class T>
data_container_types::data_arrays arrays_of(std::vector<T>& v);
template <>
inline data_container_types::data_arrays arrays_of(std::vector<float>& v) {
    data_container_types::data_arrays a;
    a.rdat = std::span<float>(v);
    return a;
}
template <>
inline data_container_types::data_arrays arrays_of(std::vector<double>& v) {
    data_container_types::data_arrays a;
    a.ddat = std::span<double>(v);
    return a;
}
template <>
inline data_container_types::data_arrays arrays_of(std::vector<int32_t>& v) {
    data_container_types::data_arrays a;
    a.idat = std::span<int32_t>(v);
    return a;
}
template <>
inline data_container_types::data_arrays arrays_of(std::vector<int64_t>& v) {
    data_container_types::data_arrays a;
    a.qdat = std::span<int64_t>(v);
    return a;
}
template <>
inline data_container_types::data_arrays arrays_of(std::vector<m_str::str>& v) {
    data_container_types::data_arrays a;
    a.strdat = std::span<m_str::str>(v);
    return a;
}
inline data_container_types::data_arrays logicals_of(std::vector<int32_t>& v) {
    data_container_types::data_arrays a;
    a.ldat = std::span<int32_t>(v);
    return a;
}
inline data_container_types::data_arrays characters_of(std::string& chars) {
    data_container_types::data_arrays a;
    a.cdat = std::span<char>(chars.data(), chars.size());
    return a;
}

// Reads the header's data into `a`, which has the dimensions `dims`.
inline void get(int32_t unit, const std::string& name, const data_container_types::data_arrays& a,
                const std::vector<int32_t>& dims, std::optional<int32_t> c_len = std::nullopt) {
    create_header_methods::register_header_data_obj(unit, name, std::nullopt, a, nullptr,
                                                    std::span<const int32_t>(dims), c_len);
    read_header_methods::read_header_data(unit, name);
}

// The bytes of a file, and the fields of a layout in them (offsets from 0).
inline std::string bytes_of(const std::string& path) { return test_support::read_file(path); }

template <class T>
T field(const std::string& bytes, std::size_t at) {
    T v{};
    if (at + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + at, sizeof(T));
    return v;
}

// The length words of the records of a file, in order; a frame that does not close fails
// the test.
inline std::vector<int32_t> record_lengths(const std::string& bytes) {
    std::vector<int32_t> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const auto n = field<int32_t>(bytes, at);
        EXPECT_GE(n, 0);
        if (n < 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) {
            ADD_FAILURE() << "record at " << at << " does not fit the file";
            break;
        }
        EXPECT_EQ(field<int32_t>(bytes, at + 4 + n), n) << "at " << at;
        out.push_back(n);
        at += 8 + static_cast<std::size_t>(n);
    }
    EXPECT_EQ(at, bytes.size());
    return out;
}

// Where each record of a file starts (offsets from 0).
inline std::vector<std::size_t> record_offsets(const std::string& bytes) {
    std::vector<std::size_t> out;
    std::size_t at = 0;
    for (const int32_t n : record_lengths(bytes)) {
        out.push_back(at);
        at += 8 + static_cast<std::size_t>(n);
    }
    return out;
}

template <class T>
void set_field(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

}  // namespace har_test
