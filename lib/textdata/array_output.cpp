/*
 * Lists parts of arrays on an output route. kvtoac checks its range and writes the texts itself,
 * while the number listings hand their arguments on to the array writer with default labels, which
 * gives rows without headings or row labels.
 */
#include "textdata/array_output.h"

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "textdata/array_writer.h"

void kvtoac(char act, int32_t unit, std::span<const std::string> array, int32_t start, int32_t number,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTOAC"};
    kv_callinfo::call_frame frame(name);
    const int32_t dim = static_cast<int32_t>(array.size());
    // These bounds protect the indexing below: start 3 with number 2 needs at least 4 elements.
    // With number 0 nothing is written, and start may even be one past the end.
    tstlei(0, number, "E 1 110", errmes);
    tstlei(1, start, "E 1 120", errmes);
    tstlei(start + number - 1, dim, "E 1 130", errmes);
    for (int32_t k = start; k < start + number; ++k) {
        kv_output::kv_to_out_1(act, unit, array[static_cast<std::size_t>(k - 1)]);
    }
}

void kvtoai(char act, int32_t unit, std::span<const int32_t> array, int32_t start, int32_t number, int32_t jump,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTOAI"};
    kv_callinfo::call_frame frame(name);
    // Range checks are left to the writer, which also allows a negative jump.
    kvoaie(act, unit, array, start, number, jump, array_part_labels{}, errmes);
}

void kvtoar(char act, int32_t unit, std::span<const float> array, int32_t start, int32_t number, int32_t jump,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTOAR"};
    kv_callinfo::call_frame frame(name);
    kvoare(act, unit, array, start, number, jump, array_part_labels{}, errmes);
}

void kvtoardi(char act, int32_t unit, bool usesinglearray, std::span<const float> singlearray, bool usedoublearray,
              std::span<const double> doublearray, bool useintarray, std::span<const int32_t> intarray, int64_t start,
              int64_t number, int64_t jump, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTOARDI"};
    kv_callinfo::call_frame frame(name);
    // Exactly one of the three flags must be true; the writer ends the run otherwise.
    const array_part_source source{usesinglearray, singlearray, usedoublearray, doublearray, useintarray, intarray};
    kvoardie(act, unit, source, start, number, jump, array_part_labels{}, errmes);
}
