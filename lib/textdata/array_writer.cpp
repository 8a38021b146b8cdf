/*
 * Lays out part of an array as text lines, five values to a line or four when labelled, and sends
 * them to the chosen outputs. kvoaie and kvoare wrap their span in an array_part_source and join
 * kvoardie, which does the work for every value kind. It checks the flags and the bounds first,
 * since the helpers index without checking, then settles the label plan and builds each line with
 * heading_line and value_line. Positions count from 1, and plan.col_offset must advance with the
 * lines so that headings continue the column count.
 */
#include "textdata/array_writer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "textdata/printed_tables_lines.h"

namespace {

// Width of the buffer each line is built in; place drops whatever would go beyond it.
constexpr std::size_t line_width = 256;

// The order is used: kvoardie takes the enumerator as an index into its tables of dimension names
// and messages.
enum class value_kind { single, double_precision, integer };

// Integer is simply what remains when the first two flags are off, so the answer can be relied on
// only after kvoardie has found exactly one flag set.
value_kind kind_of(const array_part_source& source) {
    if (source.usesinglearray) return value_kind::single;
    if (source.usedoublearray) return value_kind::double_precision;
    return value_kind::integer;
}

int64_t dimension_of(const array_part_source& source) {
    switch (kind_of(source)) {
        case value_kind::single: return static_cast<int64_t>(source.singlearray.size());
        case value_kind::double_precision: return static_cast<int64_t>(source.doublearray.size());
        case value_kind::integer: break;
    }
    return static_cast<int64_t>(source.intarray.size());
}

// Puts text into the line buffer from column col (from 1); what lies past its end is cut.
void place(std::string& line, int64_t col, std::string_view text) {
    if (col < 1 || col > static_cast<int64_t>(line.size())) return;
    const auto from = static_cast<std::size_t>(col - 1);
    // Replaces as many characters as it puts in, so the line keeps its length. At column 250 of
    // 256, a text of 10 characters loses its last 3.
    line.replace(from, std::min(text.size(), line.size() - from), text.substr(0, line.size() - from));
}

// Decimal text of a number, stopping on a negative one as the number utility does.
std::string decimal(int64_t value, std::string& errmes) {
    std::string digits(20, ' ');
    int32_t length = 0;
    kvpitc(static_cast<int32_t>(value), digits, length, errmes);
    return digits.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// The position must already be within bounds. Reals come in fixed widths, 15 and 20 characters,
// one less than the fields in value_line, which leaves a blank between values; integers take only
// the width they need.
std::string value_text(const array_part_source& source, int64_t position) {
    const auto k = static_cast<std::size_t>(position - 1);
    switch (kind_of(source)) {
        case value_kind::single: return fortran_format::format_real("1PG15.8E2", source.singlearray[k]);
        case value_kind::double_precision: return fortran_format::format_real("1PG20.11E3", source.doublearray[k]);
        case value_kind::integer: break;
    }
    return std::to_string(source.intarray[k]);
}

// What labelled mode knows for the whole call.
struct label_plan {
    bool labelled = false;
    bool headings = false;
    bool row_names = false;
    bool col_names = false;
    int64_t col_offset = 0;  // columns of the row before this line
};

bool names_known(const array_part_labels& labels, int32_t set) {
    return labels.addlab && labels.usesei && printed_names_known(labels.sets, set);
}

// The heading above a line of count values whose columns follow col_offset.
std::string heading_line(const array_part_labels& labels, const label_plan& plan, value_kind kind, int64_t count,
                         std::string& errmes) {
    std::string line(line_width, ' ');
    const bool have_chcol = labels.chcol != ' ';
    place(line, 1, have_chcol ? std::string("! %") + labels.chcol + "=" : std::string("!"));
    if (plan.col_names) {
        // Names begin at column 6 after "! %c=", or at column 5 after a bare "!".
        int64_t length = have_chcol ? 5 : 4;  // after "! %c=" or "!" and blanks
        const int64_t least = kind == value_kind::integer ? 11 : 15;
        for (int64_t j = 1; j <= count; ++j) {
            const std::string name(fixed::trim(printed_element_name(labels.sets, labels.setnoc, plan.col_offset + j)));
            place(line, length + 1, name);
            // Each name takes at least 11 or 15 columns and a blank, and a longer one pushes the
            // rest to the right. For integers with chcol set, the names "ab" and "cd" stand at
            // columns 6 and 18.
            length += std::max<int64_t>(least, std::max<int64_t>(static_cast<int64_t>(name.size()), 1)) + 1;
        }
        return line;
    }
    // Column numbers centred in 12 columns: from column 7, 22, 38, 54 (4, 19, 35, 51 without chcol).
    static constexpr std::array<int64_t, 4> starts{7, 22, 38, 54};
    const int64_t shift = have_chcol ? 0 : 3;
    // starts has four entries, which is enough because a labelled line holds at most four values.
    for (int64_t j = 1; j <= std::min<int64_t>(count, 4); ++j) {
        const std::string number = decimal(plan.col_offset + j, errmes);
        // The number 12 gets 5 blanks before it, so as the first column it stands at column 12, or
        // at 9 without chcol.
        const int64_t before = (12 - static_cast<int64_t>(number.size())) / 2;
        place(line, starts[static_cast<std::size_t>(j - 1)] - shift + std::max<int64_t>(before, 0), number);
    }
    return line;
}

// The values first, first + jump, ... (count of them); on the first line of a labelled row
// the row's label follows them.
std::string value_line(const array_part_source& source, int64_t first, int64_t count, int64_t jump,
                       const array_part_labels& labels, const label_plan& plan, bool first_line,
                       std::string& errmes) {
    std::string line(line_width, ' ');
    const value_kind kind = kind_of(source);
    // Used for reals only; integers are placed one after another by means of end.
    const int64_t field = kind == value_kind::single ? 16 : 21;
    int64_t end = 0;  // last column of the integers written
    for (int64_t k = 0; k < count; ++k) {
        const std::string text = value_text(source, first + k * jump);
        if (kind == value_kind::integer) {
            // Two blanks go before each integer: 5 and 12 land at columns 3 and 6-7, and end
            // becomes 7.
            place(line, end + 3, text);
            end += 2 + static_cast<int64_t>(text.size());
        } else {
            place(line, k * field + 1, text);
        }
    }
    if (plan.labelled && labels.setnor >= 1 && first_line) {
        // Right after the last value's field; a row without values puts it in column 1.
        const int64_t p = std::max<int64_t>(kind == value_kind::integer ? end + 2 : field * count, 1);
        // After four single values the last one fills columns 49 to 63 and the label begins at 64.
        // After integers ending at column 7 it begins at 9, with one blank between.
        place(line, p, std::string("! %") + labels.chrow + "=");
        if (plan.row_names) {
            // The offset 5 is the length of "! %c=".
            place(line, p + 5, fixed::trim(printed_element_name(labels.sets, labels.setnor, labels.elnor)));
        } else {
            place(line, p + 5, decimal(labels.elnor, errmes));
        }
    }
    return line;
}

// The output modes of a destination letter, in the order written; none for an unknown one.
std::vector<char> modes_of(char act) {
    switch (act) {
        case 't': return {'t'};
        case 'f': return {'f'};
        case 'b': return {'t', 'f'};
        case 'u': return {'u'};
        default: return {};
    }
}

}  // namespace

void kvoardie(char act, int32_t unit, const array_part_source& source, int64_t start, int64_t number, int64_t jump,
              const array_part_labels& labels, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVOARDIE"};
    kv_callinfo::call_frame frame(name);
    // Without this test kind_of would quietly pick one array when two flags are set, or the
    // integer one when none is.
    if (int(source.usesinglearray) + int(source.usedoublearray) + int(source.useintarray) != 1) {
        error_text::stop_with_errmes("KVOARDIE", "E-Problem with logicals", termination::internal_error, errmes);
    }
    label_plan plan;
    plan.labelled = labels.addlab;
    if (plan.labelled) {
        // Zero is allowed and means no set: setnor 0 leaves out the row label and setnoc 0 the
        // headings.
        if (labels.setnor < 0 || labels.setnoc < 0) {
            error_text::stop_with_errmes("KVOARDIE", "E-Bad SETNO", termination::internal_error, errmes);
        }
        plan.row_names = names_known(labels, labels.setnor);
        plan.col_names = names_known(labels, labels.setnoc);
        // Headings appear when the row needs more than one line of four values, or when begmat
        // asks for them.
        plan.headings = labels.setnoc >= 1 && (number > 4 || labels.begmat);
    }
    const int64_t dim = dimension_of(source);
    // Lies below start when jump is negative: start 10, number 4 and jump -3 give 1. Positions
    // move evenly from one end to the other, so testing both ends covers those in between.
    const int64_t last = start + (number - 1) * jump;
    if (number >= 1 && (start < 1 || last < 1 || start > dim || last > dim)) {
        static constexpr std::array<const char*, 3> dim_names{"DimSingleArray=", "DimDoubleArray=", "DimIntArray="};
        static constexpr std::array<const char*, 3> messages{"E-Bounds problem, SingleArray case",
                                                             "E-Bounds problem, DoubleArray case",
                                                             "E-Bounds problem, IntArray case"};
        const auto k = static_cast<std::size_t>(kind_of(source));
        // The numbers behind the failure are shown first, because the error text names only the
        // array kind.
        kv_output::kv_to_out('t', 0, "START=", m_str::str_from_int8(start), ", FINISH=", m_str::str_from_int8(last));
        kv_output::kv_to_out('t', 0, dim_names[k], m_str::str_from_int8(dim));
        error_text::stop_with_errmes("KVOARDIE", messages[k], termination::internal_error, errmes);
    }
    const int64_t per_line = plan.labelled ? 4 : 5;
    // Eleven unlabelled values give 3 lines, the last with 1 value. With number 0 there is still
    // one line, which holds no values but can carry the row label.
    const int64_t lines = number >= 1 ? (number - 1) / per_line + 1 : 1;
    const std::vector<char> modes = modes_of(act);
    const value_kind kind = kind_of(source);
    int64_t current = start;
    std::vector<std::string> out;
    for (int64_t i = 1; i <= lines; ++i) {
        const int64_t count = i < lines ? per_line : std::max<int64_t>(number - (lines - 1) * per_line, 0);
        out.clear();
        if (plan.headings) {
            // An empty line sets the first heading apart from earlier output; later headings
            // follow directly.
            if (i == 1) out.emplace_back();
            out.push_back(heading_line(labels, plan, kind, count, errmes));
        }
        out.push_back(value_line(source, current, count, jump, labels, plan, i == 1, errmes));
        // Under 'b' each group of heading and values goes to the terminal and then to the unit
        // before the next group is built.
        for (const char mode : modes) {
            for (const std::string& line : out) kv_output::kv_to_out_1(mode, unit, m_str::str(fixed::trim(line)));
        }
        current += per_line * jump;
        // Makes the second heading start at column 5, the third at column 9.
        if (plan.labelled) plan.col_offset += per_line;
    }
}

// The 32-bit arguments widen to 64 bits here, so computing the last position in kvoardie cannot
// overflow for them.
void kvoaie(char act, int32_t unit, std::span<const int32_t> array, int32_t start, int32_t number, int32_t jump,
            const array_part_labels& labels, std::string& errmes) {
    array_part_source source;
    source.useintarray = true;
    source.intarray = array;
    kvoardie(act, unit, source, start, number, jump, labels, errmes);
}

// Sets the single precision flag alone, as kvoardie requires; the span is only viewed, so the
// array must outlive the call.
void kvoare(char act, int32_t unit, std::span<const float> array, int32_t start, int32_t number, int32_t jump,
            const array_part_labels& labels, std::string& errmes) {
    array_part_source source;
    source.usesinglearray = true;
    source.singlearray = array;
    kvoardie(act, unit, source, start, number, jump, labels, errmes);
}
