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

// The element labels of a header over `sets`, and its extents (first index first).
struct labels {
    kvbas1_procedures::tphasetandeltinfo info;
    std::vector<int64_t> extents = std::vector<int64_t>(15, 1);
};

inline labels labels_of(const char* coefficient, const std::vector<const named_set*>& sets) {
    labels l;
    l.info.coeffdimknown = true;
    l.info.setinfoknown = true;
    l.info.coeffdim = static_cast<int32_t>(sets.size());
    fixed::assign(l.info.csname, coefficient);
    std::string names;
    int64_t at = 1;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        fixed::assign(l.info.setnames[k], sets[k]->name);
        l.info.argstatus[k] = 'k';
        l.info.argelad[k] = at;
        for (const std::string& e : sets[k]->elements) names += fixed::make(e, 12);
        at += static_cast<int64_t>(sets[k]->elements.size());
        l.extents[k] = static_cast<int64_t>(sets[k]->elements.size());
    }
    l.info.stel.emplace(names.begin(), names.end());
    l.info.lenstringsinstel = 12;
    l.info.numstringsinstel = at - 1;
    l.info.totalsizestel = static_cast<int64_t>(names.size());
    return l;
}

// Writes a header whose values `a` holds, labelled as `l` says.
inline void put_with_labels(int32_t unit, const char* header, const char* long_name, labels& l,
                            putheaders::putv3haess_args& a, std::string& errmes) {
    const std::vector<int64_t> start(15, 1);
    a.unitnr = unit;
    a.header = header;
    a.numdims = l.info.coeffdim;
    a.dimarray = l.extents;
    a.stposarray = start;
    a.hmtowritearray = l.extents;
    a.writse = true;
    a.hsei = &l.info;
    a.lname = long_name;
    a.report = false;
    putv3haenossnc(a, errmes);
}

inline void put_labelled(int32_t unit, const char* header, const char* coefficient, const char* long_name,
                         const std::vector<const named_set*>& sets, const std::vector<double>& values,
                         std::string& errmes) {
    labels l = labels_of(coefficient, sets);
    std::vector<float> single(values.begin(), values.end());
    putheaders::putv3haess_args a;
    a.writefromsingle = true;
    a.singlearr = single;
    a.writeassingle = true;
    put_with_labels(unit, header, long_name, l, a, errmes);
}

// The same for integer values.
inline void put_labelled_integers(int32_t unit, const char* header, const char* coefficient, const char* long_name,
                                  const std::vector<const named_set*>& sets, const std::vector<int32_t>& values,
                                  std::string& errmes) {
    labels l = labels_of(coefficient, sets);
    putheaders::putv3haess_args a;
    a.writefromint = true;
    a.intarr = values;
    put_with_labels(unit, header, long_name, l, a, errmes);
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
