/*
 * Reads numbers from the terminal or a text file into a strided part of a float, double or int32_t
 * array. kvinrdia wraps the chosen array in a target, has arguments_fit check that the last
 * element lies inside it, then takes line after line, while read_words converts, repeats and
 * stores the values. A running count tells when the reading is complete; a bad value, a surplus or
 * an overlong line leads to one shared step after the report. The other functions pass their
 * arguments down to kvinrdia, and some end the run when errmes or doneok tells of a failure.
 */
#include "terminal/numeric_input.h"

#include <limits>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "terminal/input_line_source.h"

namespace {

// show_long_line prints columns 460 to 510, a window around this limit, so the two must change
// together.
constexpr std::size_t most_line_characters = 500;

using m_str::str_from_int8;

// The one array in use and how its values are read and named in messages.
struct target {
    // Selects the one span that is measured and written; the other two may be empty.
    enum class kind { single, dbl, integer } type;
    std::span<float> singles;
    std::span<double> doubles;
    std::span<int32_t> ints;

    int64_t dimension() const {
        const std::size_t n = type == kind::single ? singles.size() : type == kind::dbl ? doubles.size() : ints.size();
        return static_cast<int64_t>(n);
    }
    const char* dimension_name() const {
        return type == kind::single ? "DimSingleArray" : type == kind::dbl ? "DimDoubleArray" : "DimIntArray";
    }
    const char* problem() const {
        return type == kind::single ? "E-DimSingleArray problem"
               : type == kind::dbl  ? "E-DimDoubleArray problem"
                                    : "E-DimIntArray problem";
    }
    const char* expecting() const {
        return type == kind::single ? "Expecting one or more single precision real numbers."
               : type == kind::dbl  ? "Expecting one or more double precision real numbers."
                                    : "Expecting one or more integers.";
    }
};

// The checks of the arguments; false when the run was ended.
bool arguments_fit(const target& t, std::string_view style, int64_t st, int64_t number, int64_t jump,
                   std::string& errmes) {
    if (fixed::trim(style) != "kv") {
        error_text::stop_with_errmes("KVINRDIA", "E-Unexpected STYLE", termination::internal_error, errmes);
    }
    if (st < 1 || number < 0 || jump < 1) {
        error_text::stop_with_errmes("KVINRDIA", "E-ST/NUMBER/JUMP problem", termination::internal_error, errmes);
    }
    // Position of the last element, st + (number - 1) * jump: st 2, number 3, jump 4 gives 10,
    // which fits a dimension of 10 but not 9. An overflow counts as not fitting. With number 0 the
    // result is st - jump, so an empty request passes even for an empty array when st and jump are
    // 1.
    int64_t span = 0;
    int64_t last = 0;
    const bool overflow = __builtin_mul_overflow(number - 1, jump, &span) || __builtin_add_overflow(st, span, &last);
    if (!overflow && last <= t.dimension()) return true;
    kv_output::kv_to_out('t', 0, "ST=", str_from_int8(st), ", NUMBER=", str_from_int8(number));
    kv_output::kv_to_out('t', 0, t.dimension_name(), "=", str_from_int8(t.dimension()), ", JUMP=",
                         str_from_int8(jump));
    error_text::stop_with_errmes("KVINRDIA", t.problem(), termination::internal_error, errmes);
}

std::string grouped_digits(int64_t value, std::string& errmes) {
    // 32 characters are enough: a sign, 19 digits and six group separators make 26.
    std::string digits(32, ' ');
    int32_t length = 0;
    kvpi8tc(value, true, digits, length, errmes);
    return digits.substr(0, static_cast<std::size_t>(length));
}

// Shows where a bad or surplus value lies: the line with a "?" under the error position,
// or, for a long line of a file, the word with a "?" under its last character. The marker
// line starts with two blanks, as the line it marks does; one blank would put the "?" one
// column left of the character it points at.
void show_error(bool terminal_mode, const std::string& line, int32_t errpos, int32_t word_start, int32_t word_end,
                std::string_view message) {
    const std::size_t shown = fixed::significant_length(line);
    // The terminal gets the whole line whatever its length; a line of a file is shown whole only
    // if it and the marker are short enough.
    if (terminal_mode || (errpos <= 78 && shown <= 79)) {
        std::string marker;
        // Tabs of the line are repeated in the marker, so that both expand alike and the "?" stays
        // under position errpos. An errpos of 4 gives three filler characters, then the "?".
        for (int32_t k = 1; k < errpos; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1);
            marker.push_back(i < line.size() && line[i] == '\t' ? '\t' : ' ');
        }
        marker.push_back('?');
        kv_output::kv_to_out('t', 0, "\\\\n  ", line.substr(0, shown));
        kv_output::kv_to_out('t', 0, "  ", marker);
    } else {
        // Word positions count from 1 and include both ends: a word at 12 to 15 starts at index
        // 11, has length 4 and gets three blanks before its "?".
        const std::size_t start = static_cast<std::size_t>(word_start - 1);
        const std::size_t length = static_cast<std::size_t>(word_end - word_start + 1);
        kv_output::kv_to_out('t', 0, "\\\\n  ", line.substr(start, length));
        kv_output::kv_to_out('t', 0, "  ", std::string(length - 1, ' '), "?");
    }
    kv_output::kv_to_out('t', 0, " ", std::string(fixed::trim(message)));
}

void show_long_line(bool terminal_mode, const std::string& line) {
    // Takes a half-open range counted from 0, so positions 460 to 510 are columns(459, 510). A
    // line of 505 characters yields its last 46 there, before trimming.
    auto columns = [&](std::size_t from, std::size_t to) {
        const std::string_view part = from < line.size() ? std::string_view(line).substr(from, to - from) : "";
        return std::string(fixed::trim(part));
    };
    if (!terminal_mode) kv_output::kv_to_out_1('t', 0, "\\\\n (Reading real data from a text file.)");
    kv_output::kv_to_out('t', 0, " %% Line is too long. Line length should not exceed ",
                         str_from_int8(most_line_characters), ".");
    kv_output::kv_to_out('t', 0, " Positions 1 to 70 in this line are \\\\n '", columns(0, 70), "'");
    kv_output::kv_to_out('t', 0, " Positions ", str_from_int8(460), " to ", str_from_int8(510),
                         " in this line are \\\\n '", columns(459, 510), "'");
}

// Every non-blank character after column 500 makes a line too long, also beyond the
// columns that the report shows, so that no value is lost unseen.
bool too_long(const std::string& line) {
    // The size test must come first, since substr throws when its start lies past the end of the
    // text.
    return line.size() > most_line_characters && !fixed::is_blank(std::string_view(line).substr(most_line_characters));
}

// After finished, the caller judges the count; after reported, a bad value has already been shown
// and the attempt is over.
enum class line_result { finished, reported };

// Takes the words of one line, storing the values; counts values past `number` too.
line_result read_words(const target& t, const std::string& line, bool terminal_mode, int64_t st, int64_t number,
                       int64_t jump, int64_t& count, int32_t& last_start, int32_t& last_end, std::string& errmes) {
    bool found = false;
    int32_t ts = 0;
    int32_t te = 0;
    kvgnw2(line, 1, true, ",", found, ts, te, errmes);
    while (found) {
        last_start = ts;
        last_end = te;
        const std::string_view word = std::string_view(line).substr(static_cast<std::size_t>(ts - 1),
                                                                    static_cast<std::size_t>(te - ts + 1));
        bool isok = false;
        int64_t repeat = 1;
        float single_value = 0.0f;
        double double_value = 0.0;
        int32_t int_value = 0;
        std::string mes(510, ' ');
        int32_t errpos = 1;
        // With both type flags false the word is read as a double. The value arrives in the
        // variable of the chosen type, and repeat tells how many elements it fills.
        kvctmrdi(word, t.type == target::kind::single, t.type == target::kind::integer, isok, repeat, single_value,
                 double_value, int_value, mes, errpos, errmes);
        if (!isok) {
            // errpos counts within the word, so it is shifted to the line: a word at column 5 with
            // errpos 3 is marked at column 7.
            show_error(terminal_mode, line, ts + errpos - 1, ts, te, t.expecting());
            return line_result::reported;
        }
        // Storing stops at number, while the full repeat is counted. With number 5 and count 3,
        // "4*7" fills the last two elements and makes count 7, which kvinrdia then reports as a
        // surplus. Later words of the line are still converted, so a bad value among them is
        // reported instead of the surplus.
        const int64_t room = number > count ? number - count : 0;
        for (int64_t i = 0; i < std::min(repeat, room); ++i) {
            const std::size_t at = static_cast<std::size_t>(st - 1 + (count + i) * jump);
            switch (t.type) {
                case target::kind::single: t.singles[at] = single_value; break;
                case target::kind::dbl: t.doubles[at] = double_value; break;
                case target::kind::integer: t.ints[at] = int_value; break;
            }
        }
        // A count that would overflow sticks at the largest value, which keeps it above number.
        if (__builtin_add_overflow(count, repeat, &count)) count = std::numeric_limits<int64_t>::max();

        kvgnw2(line, te + 1, true, ",", found, ts, te, errmes);
        // One comma after a value is skipped as a separator, also at the end of a line. A second
        // comma in a row is not skipped and goes to kvctmrdi as a word.
        if (found && line[static_cast<std::size_t>(ts - 1)] == ',') {
            last_start = ts;
            last_end = te;
            kvgnw2(line, te + 1, true, ",", found, ts, te, errmes);
        }
    }
    return line_result::finished;
}

}  // namespace

void kvinrdia(int32_t readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
              bool usedoublearray, std::span<double> doublearray, bool useintarray, std::span<int32_t> intarray,
              int64_t st, int64_t number, int64_t jump, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINRDIA"};
    kv_callinfo::call_frame frame(name);
    // The flags add up as integers, so both no array and more than one array are refused.
    if (usesinglearray + usedoublearray + useintarray != 1) {
        error_text::stop_with_errmes("KVINRDIA", "E-Problem with logicals", termination::internal_error, errmes);
    }
    const target t{usesinglearray   ? target::kind::single
                   : usedoublearray ? target::kind::dbl
                                    : target::kind::integer,
                   singlearray, doublearray, intarray};
    if (!arguments_fit(t, style, st, number, jump, errmes)) return;
    bool isrec = false;
    kvrec(isrec, errmes);
    const bool terminal_mode = readun == 0;

    // Each pass is one complete attempt. The count starts again from 0, so numbers typed anew
    // overwrite what a failed attempt has stored.
    for (;;) {
        int64_t count = 0;
        int32_t last_start = 1;
        int32_t last_end = 1;
        // Declared outside the inner loop because a surplus is noticed at the top of the next
        // pass, when the line and word positions that caused it are still needed.
        std::string line;
        for (;;) {
            // Tested before reading, so number 0 succeeds without taking a line, and no line is
            // taken beyond the one that completes the count. A line without values leaves count as
            // it was and the next one is read.
            if (count == number) {
                doneok = true;
                return;
            }
            if (count > number) {
                show_error(terminal_mode, line, last_end, last_start, last_end,
                           "Expecting " + grouped_digits(number, errmes) + " numbers but found (at least) " +
                               grouped_digits(count, errmes) + ".");
                break;
            }
            if (!input_lines::read_whole_line(readun, line, errmes)) {
                // Elements stored before the input gave out keep their new values, so doneok must
                // be checked before the array is used.
                doneok = false;
                return;
            }
            if (too_long(line)) {
                show_long_line(terminal_mode, line);
                break;
            }
            if (read_words(t, line, terminal_mode, st, number, jump, count, last_start, last_end, errmes) ==
                line_result::reported) {
                break;
            }
        }
        // After a report.
        if (!isrec) {
            termination::error_stop("KVINRDIA", errmes, termination::unexpected_input);
        }
        // A file cannot be typed again, so the caller gets doneok false, as when the lines run
        // out. Earlier values of the attempt remain in the array.
        if (!terminal_mode) {
            doneok = false;
            return;
        }
        if (number == 1) {
            kv_output::kv_to_out_1('t', 0, "\\\\n Please input the number again.");
        } else {
            kv_output::kv_to_out('t', 0, "\\\\n Please input the ", str_from_int8(number), " numbers again.");
        }
    }
}

// Passes an empty integer span with its flag off, so exactly one of the two remaining flags must
// be set.
void kvinrda(int32_t readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
             bool usedoublearray, std::span<double> doublearray, int64_t st, int64_t number, int64_t jump,
             bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINRDA"};
    kv_callinfo::call_frame frame(name);
    kvinrdia(readun, style, usesinglearray, singlearray, usedoublearray, doublearray, false, {}, st, number, jump,
             doneok, errmes);
    if (fixed::begins_with(errmes, 'E')) termination::error_stop("KVINRDA", errmes, termination::ordinary_error);
}

// The 32-bit arguments widen to 64 bits in the call, so positions are computed without 32-bit
// overflow.
void kvinra(int32_t readun, std::string_view style, std::span<float> arr, int32_t st, int32_t number, int32_t jump,
            bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINRA"};
    kv_callinfo::call_frame frame(name);
    kvinrda(readun, style, true, arr, false, {}, st, number, jump, doneok, errmes);
}

// Treats the variable as an array of dimension 1. At the terminal a reported error leads to a new
// attempt or the end of the run, so doneok false here means that no line could be read.
void kvinrl(float& real0, std::string& errmes) {
    bool doneok = false;
    kvinra(0, "kv", std::span<float>(&real0, 1), 1, 1, 1, doneok, errmes);
    if (!doneok) error_text::stop_with_errmes("KVINRL", "E-DONEOK error", termination::internal_error, errmes);
}

// Unlike kvini2, leaves an errmes that begins with "E" for the caller to handle.
void kvini3(int32_t readun, std::string_view style, std::span<int32_t> arr, int64_t st, int64_t number,
            int64_t jump, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINI3"};
    kv_callinfo::call_frame frame(name);
    kvinrdia(readun, style, false, {}, false, {}, true, arr, st, number, jump, doneok, errmes);
}

void kvini2(int32_t readun, std::string_view style, std::span<int32_t> arr, int32_t st, int32_t number,
            int32_t jump, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINI2"};
    kv_callinfo::call_frame frame(name);
    kvini3(readun, style, arr, st, number, jump, doneok, errmes);
    if (fixed::begins_with(errmes, 'E')) termination::error_stop("KVINI2", errmes, termination::ordinary_error);
}

// Has no doneok argument: failing to get all the numbers ends the run here, so callers need no
// check of their own.
void kvinia(std::span<int32_t> arr, int32_t st, int32_t number, int32_t jump, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINIA"};
    kv_callinfo::call_frame frame(name);
    bool doneok = false;
    kvini2(0, "kv", arr, st, number, jump, doneok, errmes);
    if (!doneok) error_text::stop_with_errmes("KVINIA", "E-DONEOK problem", termination::internal_error, errmes);
}
