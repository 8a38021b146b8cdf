#include "textdata/array_writer.h"

#include <vector>

#include "base/error_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace {

constexpr int64_t values_per_row = 5;

// One value in its number layout: reals in a general layout (single precision 15 columns and
// 8 significant digits, double precision 20 columns and 11 digits), integers as decimal text.
std::string rendered(const array_part_source& source, int64_t position) {
    const auto k = static_cast<std::size_t>(position - 1);
    if (source.usesinglearray) return fortran_format::format_real("1PG15.8E2", source.singlearray[k]);
    if (source.usedoublearray) return fortran_format::format_real("1PG20.11E3", source.doublearray[k]);
    return std::to_string(source.intarray[k]);
}

struct array_kind {
    int64_t dim;
    const char* dim_name;
    const char* bounds_error;
};

array_kind kind_of(const array_part_source& source) {
    if (source.usesinglearray)
        return {static_cast<int64_t>(source.singlearray.size()), "DimSingleArray=", "E-Bounds problem, SingleArray case"};
    if (source.usedoublearray)
        return {static_cast<int64_t>(source.doublearray.size()), "DimDoubleArray=", "E-Bounds problem, DoubleArray case"};
    return {static_cast<int64_t>(source.intarray.size()), "DimIntArray=", "E-Bounds problem, IntArray case"};
}

}  // namespace

void kvoardie(char act, int32_t unit, const array_part_source& source, int64_t start, int64_t number, int64_t jump,
              const array_part_labels& labels, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVOARDIE"};
    kv_callinfo::call_frame frame(name);
    if (int(source.usesinglearray) + int(source.usedoublearray) + int(source.useintarray) != 1) {
        error_text::stop_with_errmes("KVOARDIE", "E-Problem with logicals", termination::internal_error, errmes);
        return;
    }
    if (labels.addlab || labels.usesei || labels.begmat) {
        error_text::stop_with_errmes("KVOARDIE", "E-Labelled array output not available", termination::internal_error,
                                     errmes);
        return;
    }
    if (number <= 0) return;
    const array_kind kind = kind_of(source);
    const int64_t last = start + (number - 1) * jump;
    if (start < 1 || last < 1 || start > kind.dim || last > kind.dim) {
        kv_output::kv_to_out('t', 0, "START=", m_str::str_from_int8(start), ", FINISH=", m_str::str_from_int8(last));
        kv_output::kv_to_out('t', 0, kind.dim_name, m_str::str_from_int8(kind.dim));
        error_text::stop_with_errmes("KVOARDIE", kind.bounds_error, termination::ordinary_error, errmes);
        return;
    }
    std::string row;
    for (int64_t i = 0; i < number; ++i) {
        if (!row.empty()) row += ' ';
        row += rendered(source, start + i * jump);
        if ((i + 1) % values_per_row == 0 || i + 1 == number) {
            kv_output::kv_to_out_1(act, unit, row);
            row.clear();
        }
    }
}

void kvoaie(char act, int32_t unit, std::span<const int32_t> array, int32_t start, int32_t number, int32_t jump,
            const array_part_labels& labels, std::string& errmes) {
    array_part_source source;
    source.useintarray = true;
    source.intarray = array;
    kvoardie(act, unit, source, start, number, jump, labels, errmes);
}

void kvoare(char act, int32_t unit, std::span<const float> array, int32_t start, int32_t number, int32_t jump,
            const array_part_labels& labels, std::string& errmes) {
    array_part_source source;
    source.usesinglearray = true;
    source.singlearray = array;
    kvoardie(act, unit, source, start, number, jump, labels, errmes);
}
