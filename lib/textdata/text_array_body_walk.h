// What the writers of the text array body share while they walk one array: the element
// tables of its dimensions, the matrix being written and the position reached.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "textdata/text_array_body.h"
#include "textdata/text_type_checks.h"

struct body_walk {
    const text_body_layout& layout;
    const text_body_values& values;
    std::array<int64_t, 16> orst{};  // start position per dimension, entry 0 a spare slot
    dimension_slots stn{};           // set per dimension
    dimension_slots meln{};          // element shown per dimension, for the labels
    std::array<int64_t, 15> thisargposarray{};  // argument positions of a string's label
    int64_t skpwk = 0;                          // values written before the current matrix
    std::string csexp = std::string(128, ' ');  // coefficient expression of the matrix
    int32_t lcsexp = 0;
    bool csexp_known = false;

    // Size and array dimension of laid-out dimension k (from 1).
    int32_t rqsz(int32_t k) const { return layout.rqsz[static_cast<std::size_t>(k - 1)]; }
    int32_t rqmap(int32_t k) const { return layout.rqmap[static_cast<std::size_t>(k - 1)]; }
    bool strings() const { return values.usechararray; }

    // Laid-out dimension k at index i (from 1): its element and, for strings, its argument.
    void enter(int32_t k, int64_t i) {
        const int32_t d = rqmap(k);
        meln[static_cast<std::size_t>(d)] = static_cast<int32_t>(orst[static_cast<std::size_t>(d)] + i - 1);
        if (layout.rqdim >= k && d >= 1) thisargposarray[static_cast<std::size_t>(d - 1)] = i;
    }
};

// The comment line before a matrix (with dowrite) and its coefficient expression.
void body_matrix_comment(body_walk& walk, bool dowrite, std::string& errmes);

// wronestring for string `number` of the values.
void body_write_string(body_walk& walk, int64_t number, std::string& errmes);

// The sse and sso layouts: every matrix as spreadsheet lines.
void body_write_spreadsheet(body_walk& walk, std::string& errmes);

// Calls write_matrix once per two-dimensional matrix of the layout (i3 fastest), with the
// matrix's elements entered; a numeric array gets a line of one blank after each.
template <class F>
void body_for_each_matrix(body_walk& walk, F&& write_matrix) {
    int64_t count = 1;
    for (int32_t k = 3; k <= 10; ++k) count *= walk.rqsz(k);
    for (int64_t m = 0; m < count; ++m) {
        int64_t rest = m;
        for (int32_t k = 3; k <= 10; ++k) {
            walk.enter(k, rest % walk.rqsz(k) + 1);
            rest /= walk.rqsz(k);
        }
        write_matrix();
        if (!walk.strings()) kv_output::kv_to_out_1('u', walk.layout.actun, m_str::str(" "));
    }
}
