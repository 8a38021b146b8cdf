// The set and data headers of a small example database: a set as its header, its name and its
// elements, written as a character header; a data header as values in double (first index
// fastest) stored in single precision and labelled with its coefficient and sets.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "database_file.h"
#include "har/put_routines.h"
#include "har/putheaders.h"

namespace model_database {

struct named_set {
    const char* header;
    const char* name;
    std::vector<std::string> elements;
};

inline void put_labelled(int32_t unit, const char* header, const char* coefficient, const char* long_name,
                         const std::vector<const named_set*>& sets, const std::vector<double>& values,
                         std::string& errmes) {
    kvbas1_procedures::tphasetandeltinfo info;
    info.coeffdimknown = true;
    info.setinfoknown = true;
    info.coeffdim = static_cast<int32_t>(sets.size());
    fixed::assign(info.csname, coefficient);
    std::string names;
    std::vector<int64_t> extents(15, 1), start(15, 1);
    int64_t at = 1;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        fixed::assign(info.setnames[k], sets[k]->name);
        info.argstatus[k] = 'k';
        info.argelad[k] = at;
        for (const std::string& e : sets[k]->elements) names += fixed::make(e, 12);
        at += static_cast<int64_t>(sets[k]->elements.size());
        extents[k] = static_cast<int64_t>(sets[k]->elements.size());
    }
    info.stel.emplace(names.begin(), names.end());
    info.lenstringsinstel = 12;
    info.numstringsinstel = at - 1;
    info.totalsizestel = static_cast<int64_t>(names.size());
    std::vector<float> single(values.begin(), values.end());
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = header;
    a.numdims = static_cast<int32_t>(sets.size());
    a.dimarray = extents;
    a.writefromsingle = true;
    a.singlearr = single;
    a.writeassingle = true;
    a.stposarray = start;
    a.hmtowritearray = extents;
    a.writse = true;
    a.hsei = &info;
    a.lname = long_name;
    a.report = false;
    putv3haenossnc(a, errmes);
}

inline void put_set(int32_t unit, const named_set& s, std::string& errmes) {
    std::vector<std::string> names;
    for (const std::string& e : s.elements) names.push_back(fixed::make(e, 12));
    const auto n = static_cast<int32_t>(names.size());
    putcv(unit, s.header, names, n, 1, n, 12, std::string("Set ") + s.name, errmes);
}

// The sets file: one character header per set; false where it cannot be created.
inline bool write_sets_file(const char* program, const char* path, std::initializer_list<const named_set*> sets) {
    new_file file(program, "Example sets", path);
    if (!file.is_open()) return false;
    for (const named_set* s : sets) put_set(file.unit(), *s, file.errmes);
    file.finish();
    return true;
}

}  // namespace model_database
