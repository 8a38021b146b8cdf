// Labelled header-array files for the tests of the labelled and slice reads: arguments
// described as (set, status, element names), written by the engine or by the independent
// writer har_oracle.py, and reopened for reading.
#pragma once

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har_test_files.h"
#include "oracle_files.h"
#include "support/child.h"

namespace labelled_files {

// One argument: a set with element names ("k"), without ("u", `size` elements) or one
// element ("e": elements holds its name, `number` its place in the set).
struct arg {
    std::string set;
    char status = 'k';
    std::vector<std::string> elements;
    int32_t number = 0;
    int32_t size = 0;
};

// The engine's labelling of the arguments and the element-name store it is to point into.
struct labelling {
    std::string store;
    create_header_methods::setel_info info;
    std::vector<int32_t> dims;
    create_header_methods::setel_info sets() const {
        create_header_methods::setel_info s = info;
        s.elements = store;
        return s;
    }
};

inline labelling labelling_of(const std::vector<arg>& args) {
    labelling l;
    for (const arg& a : args) {
        l.info.setnames.push_back(a.set);
        l.info.argstatus.push_back(a.status);
        l.info.elementnums.push_back(a.status == 'e' ? a.number : 0);
        const int32_t first = static_cast<int32_t>(l.store.size() / 12) + 1;
        l.info.elemaddr.push_back(a.status == 'u' ? 0 : first);
        if (a.status != 'u') {
            for (const std::string& e : a.elements) l.store += fixed::make(e, 12);
        }
        const int32_t size = a.status == 'k' ? static_cast<int32_t>(a.elements.size()) : a.status == 'e' ? 1 : a.size;
        l.info.arraydims.push_back(size);
        l.dims.push_back(size);
    }
    l.info.lenelements = 12;
    return l;
}

// Writes a labelled header with the engine (file type `type`).
template <class T>
void put_labelled(int32_t unit, const std::string& name, char type, std::vector<T>& values,
                  const std::string& coefficient, const std::vector<arg>& args, const std::string& long_name = "") {
    const labelling l = labelling_of(args);
    har_test::put(unit, name, type, har_test::arrays_of(values), l.dims, {long_name, coefficient, l.sets()});
}

// The independent writer, beside the test sources.

// A JSON header of the oracle: an old-style labelled real array ("RE").
inline std::string oracle_re(const std::string& name, const std::string& coefficient, const std::vector<arg>& args,
                             const std::vector<float>& values) {
    std::string j = "{\"name\":\"" + name + "\",\"layout\":\"RE\",\"longname\":\"written elsewhere\",\"coefficient\":\"" +
                    coefficient + "\",\"dims\":[";
    for (std::size_t k = 0; k < args.size(); ++k) {
        const arg& a = args[k];
        j += (k ? "," : "") + std::to_string(a.status == 'k' ? a.elements.size() : a.status == 'e' ? 1u : a.size);
    }
    j += "],\"sets\":[";
    for (std::size_t k = 0; k < args.size(); ++k) {
        const arg& a = args[k];
        j += std::string(k ? "," : "") + "{\"name\":\"" + a.set + "\",\"status\":\"" + a.status + "\"";
        if (a.status == 'k') {
            j += ",\"elements\":[";
            for (std::size_t e = 0; e < a.elements.size(); ++e) j += (e ? ",\"" : "\"") + a.elements[e] + "\"";
            j += "]";
        } else if (a.status == 'e') {
            j += ",\"element\":\"" + a.elements[0] + "\",\"number\":" + std::to_string(a.number);
        }
        j += "}";
    }
    j += "],\"values\":[";
    for (std::size_t k = 0; k < values.size(); ++k) j += (k ? ",\"" : "\"") + ::har_test::hex_of(values[k]) + "\"";
    return j + "]}";
}

// Writes the JSON list of headers to `file` in `dir` with the oracle.
inline void oracle_write(const std::string& dir, const std::string& file, const std::string& json_list) {
    const auto r = test_support::run_child("/usr/bin/python3", {::har_test::oracle_script(), "write", file}, dir, json_list);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
}

// The values 10 i + j of a header of sizes (d1, d2), first index fastest.
inline std::vector<float> matrix_values(int32_t d1, int32_t d2) {
    std::vector<float> v;
    for (int32_t j = 1; j <= d2; ++j) {
        for (int32_t i = 1; i <= d1; ++i) v.push_back(static_cast<float>(10 * i + j));
    }
    return v;
}

}  // namespace labelled_files
