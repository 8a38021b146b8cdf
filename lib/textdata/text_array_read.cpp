/*
 * Turns the sizes and layout of an array into runs of evenly spaced positions and hands them one
 * by one to a reader for the array's kind. Both public routines put their name and stop texts in a
 * reader_form and go through read_values, which settles empty arrays, checks string lengths and
 * the layout, and then makes either a single run or the runs of read_matrices. read_run chooses
 * between the prompted and the free-form reader. The first run that fails on a file ends the read,
 * and its outcome travels back as doneok.
 */
#include "textdata/text_array_read.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "terminal/numeric_input.h"
#include "textdata/string_lines_read.h"
#include "textdata/text_array_read_free.h"
#include "textdata/text_type_checks.h"

namespace {

// The limit is on the characters read per string, not on the length a string has in memory.
constexpr int32_t max_string_length = 4096;
constexpr std::size_t prompt_area = 110;  // room for the sizes text and " entries."
// read_matrices looks at this many sizes and steps this many indices. A read with more dimensions
// must be stopped before it, or the sizes past the tenth would be ignored and part of the array
// left unread.
constexpr int32_t max_read_dimensions = 10;

using dimension_values = std::array<int32_t, 15>;

// One run of values: positions st, st + jump, ... (number of them), and the part of the
// array it is, for the prompt at the terminal.
struct value_run {
    // Positions count from 1 in the target's span, and the last one touched is st + (number - 1) *
    // jump.
    int64_t st = 1;
    int64_t number = 0;
    int64_t jump = 1;
    // Starts and sizes serve the prompt alone; the readers work from st, number and jump. A
    // one-dimensional read from a file leaves both at zero, as it prompts for nothing.
    dimension_values starts{};
    dimension_values sizes{};
};

// Holds the target and errmes by reference, so it must not outlive the read_values call that
// builds it.
struct read_context {
    int32_t actun = 0;
    bool free_form = false;  // the spreadsheet layout
    int32_t rddim = 0;
    const text_array_target& target;
    // Whole strings that fit in chararray; stays 0 for numeric arrays and for a string length in
    // memory that is not positive.
    int64_t maxnumstrings = 0;
    std::string& errmes;
};

// The run by the reader of the array's kind, from unit (the terminal when 0).
bool read_with_prompted_reader(const read_context& c, int32_t unit, const value_run& run) {
    // The order of the tests decides: characters come first, then integers, and what is left goes
    // to the real reader with both of its flags.
    const text_array_target& t = c.target;
    bool ok = false;
    if (t.readintochararray) {
        kvinca(unit, "kv", c.maxnumstrings, run.st, run.number, run.jump, t.lenstringsinmemory, t.charstpos,
               t.lenstringstoread, ok, c.errmes, t.chararray);
    } else if (t.readintointarray) {
        kvini3(unit, "kv", t.intarray, run.st, run.number, run.jump, ok, c.errmes);
    } else {
        kvinrda(unit, "kv", t.readintosinglearray, t.singlearray, t.readintodoublearray, t.doublearray, run.st,
                run.number, run.jump, ok, c.errmes);
    }
    return ok;
}

bool read_free_form_run(const read_context& c, const value_run& run) {
    const text_array_target& t = c.target;
    bool ok = false;
    if (t.readintosinglearray) {
        read_free_form(c.actun, t.singlearray, run.st, run.number, run.jump, ok, c.errmes);
    } else if (t.readintodoublearray) {
        read_free_form(c.actun, t.doublearray, run.st, run.number, run.jump, ok, c.errmes);
    } else {
        // Characters do not get this far, because read_values stops a string read in the
        // spreadsheet layout before the first run. What is neither single nor double is taken as
        // integer.
        read_free_form(c.actun, t.intarray, run.st, run.number, run.jump, ok, c.errmes);
    }
    return ok;
}

void prompt_for(const read_context& c, const value_run& run) {
    std::string sizes_text(prompt_area, ' ');
    int32_t lchar = 0;
    kvcpsz2(c.rddim, static_cast<int32_t>(run.starts.size()), run.starts, run.sizes, sizes_text, lchar, c.errmes);
    const std::string area =
        fixed::make(sizes_text.substr(0, static_cast<std::size_t>(lchar)) + " entries.", prompt_area);
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n") + std::string(fixed::trim(" Please input the " + area)));
}

// One run; false when it failed and the read must stop. At the terminal the reader asks
// again until the input is valid, so its outcome is not tested.
bool read_run(const read_context& c, const value_run& run) {
    // Unit 0 takes the prompted reader whatever the layout, so the free-form rules hold for files
    // only.
    if (c.actun == 0) {
        prompt_for(c, run);
        read_with_prompted_reader(c, 0, run);
        return true;
    }
    return c.free_form ? read_free_form_run(c, run) : read_with_prompted_reader(c, c.actun, run);
}

// The two-dimensional matrices of the array, the third dimension fastest: each row (each
// column for "col") is one run.
bool read_matrices(const read_context& c, const dimension_values& rdsz, bool by_column) {
    // The index of the current matrix in dimensions three to ten. Slots 0 and 1 stay at 1, and the
    // one that numbers the row or column is set per run in run.starts.
    dimension_values at{};
    at.fill(1);
    // A size below 1 from the third dimension on means there is no matrix: nothing is read and the
    // result is true.
    bool more = std::all_of(rdsz.begin() + 2, rdsz.begin() + max_read_dimensions, [](int32_t n) { return n >= 1; });
    int64_t base = 0;
    while (more) {
        value_run run;
        run.starts = at;
        run.sizes.fill(1);
        if (by_column) {
            run.number = rdsz[0];
            run.sizes[0] = rdsz[0];
            run.starts[0] = 1;
            for (int32_t col = 1; col <= rdsz[1]; ++col) {
                // A column lies together in memory, so jump stays 1. In a 2 by 3 matrix column 2
                // starts at base + 3 and takes 2 values.
                run.st = base + int64_t{col - 1} * rdsz[0] + 1;
                run.starts[1] = col;
                if (!read_run(c, run)) return false;
            }
        } else {
            run.number = rdsz[1];
            // Neighbours in a row lie one column length apart. In a 2 by 3 matrix row 2 reads
            // positions base + 2, base + 4 and base + 6.
            run.jump = rdsz[0];
            run.sizes[1] = rdsz[1];
            run.starts[1] = 1;
            for (int32_t row = 1; row <= rdsz[0]; ++row) {
                run.st = base + row;
                run.starts[0] = row;
                if (!read_run(c, run)) return false;
            }
        }
        // One operand is widened first, so the product is formed in 64 bits.
        base += int64_t{rdsz[0]} * rdsz[1];
        more = false;
        // Steps like an odometer: an index that passes its size goes back to 1 and lets the next
        // one step. With sizes 2 and 3 in dimensions three and four the order is (1,1), (2,1),
        // (1,2), (2,2), (1,3), (2,3). When no index can step, more stays false and the outer loop
        // ends.
        for (int32_t k = 2; k < max_read_dimensions && !more; ++k) {
            more = ++at[k] <= rdsz[k];
            if (!more) at[k] = 1;
        }
    }
    return true;
}

// What differs between the general reader and the single-precision one: the routine named in
// the stops and their texts.
struct reader_form {
    std::string_view caller;
    // The stop for a one-dimensional read whose later sizes are not all 1.
    std::string_view unexpected_sizes;
    bool names_layout = false;  // the bad-layout stop names the layout read
    // Whether RDSZ(2) is written to the terminal before that stop.
    bool shows_second_size = false;
};

// Ends with the internal error code, where stop_for_file ends with the one for stops reached by
// input.
[[noreturn]] void stop(const reader_form& form, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(form.caller, text, termination::internal_error, errmes);
}

// What the "how much data" line of the text file asks for and this reader cannot do: the
// file must change, and the line says how.
[[noreturn]] void stop_for_file(const reader_form& form, std::string_view text, const std::string& change,
                                std::string& errmes) {
    kv_output::kv_to_out('t', 0, m_str::str(change));
    error_text::stop_with_errmes(form.caller, text, termination::reached_by_input, errmes);
}

void read_values(const reader_form& form, int32_t actun, std::string_view dftopt,
                 const std::array<int32_t, 15>& rdsz, int32_t rddim, const text_array_target& target, bool& doneok,
                 std::string& errmes) {
    doneok = false;
    const auto used_end = rdsz.begin() + std::clamp(rddim, 0, static_cast<int32_t>(rdsz.size()));
    // An array with a zero size has no values. It succeeds at once, before the string length or
    // the layout is tested and without reading a line.
    if (rddim > 0 && std::find(rdsz.begin(), used_end, 0) != used_end) {
        doneok = true;
        return;
    }
    const std::string_view layout = fixed::trim(dftopt);
    read_context c{actun, layout == "sso", rddim, target, 0, errmes};
    if (target.readintochararray) {
        if (target.lenstringstoread > max_string_length) {
            // The length is the read coefficient's own: its declaration must change.
            kv_output::kv_to_out('t', 0,
                                 m_str::str(" Strings of length " + std::to_string(target.lenstringstoread) +
                                            " are to be read from the text file; at most " +
                                            std::to_string(max_string_length) +
                                            " characters can be: the coefficient's string length must be at most " +
                                            std::to_string(max_string_length) + "."));
            error_text::stop_with_errmes(form.caller, "E-MaxStringLength is too small", termination::reached_by_input,
                                         errmes);
        }
        if (c.free_form) {
            stop_for_file(form, "E-When reading strings, DFTOPT cannot be \"sso\"",
                          " The \"how much data\" line on the text file asks for strings in spreadsheet order;"
                          " strings are read without an order (\"<n> strings length <l> ;\").",
                          errmes);
        }
        // Guards the division. The quotient drops a partial string at the end: 100 characters at
        // 12 each give 8 strings.
        if (target.lenstringsinmemory > 0) {
            c.maxnumstrings = static_cast<int64_t>(target.chararray.size()) / target.lenstringsinmemory;
        }
    }

    // This comes before the layout test, so dftopt is not checked for such an array. From the
    // terminal the same array goes on to read_matrices, where "col" prompts once for the whole of
    // it and "row" once per value.
    if (actun != 0 && rddim == 1) {
        // The run below takes rdsz(1) values, so a later size other than 1 would not match what is
        // read.
        if (!std::all_of(rdsz.begin() + 1, rdsz.end(), [](int32_t n) { return n == 1; })) {
            if (form.shows_second_size) kv_output::kv_to_out('t', 0, "RDSZ(2)=", m_str::str_from_int(rdsz[1]));
            stop(form, form.unexpected_sizes, errmes);
        }
        doneok = read_run(c, value_run{1, rdsz[0], 1, {}, {}});
        return;
    }

    const bool by_column = layout == "col";
    // "sso" shares the row path of read_matrices; free_form changes only the reader that takes
    // each run.
    if (!by_column && layout != "row" && !c.free_form) {
        constexpr std::string_view bad = "E- Bad value of data format option DFTOPT on file";
        if (form.names_layout) stop(form, "E-Bad value of data format option DFTOPT on file: " + std::string(layout), errmes);
        stop(form, bad, errmes);
    }
    if (rddim > max_read_dimensions) {
        stop_for_file(form, by_column ? "E-Not implemented for RDDIM>10 [1]" : "E-Not implemented for RDDIM>10 [2]",
                      " The \"how much data\" line on the text file gives " + std::to_string(rddim) +
                          " sizes; at most " + std::to_string(max_read_dimensions) + " can be read.",
                      errmes);
    }
    doneok = read_matrices(c, rdsz, by_column);
}

}  // namespace

void rdricvtx(int32_t actun, std::string_view dftopt, const std::array<int32_t, 15>& rdsz, int32_t rddim,
              const text_array_target& target, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDRICVTX"};
    kv_callinfo::call_frame frame(name);
    static constexpr reader_form form{"RDRICVTX", "E-Unexpected RDSZ(2..)", true, true};
    read_values(form, actun, dftopt, rdsz, rddim, target, doneok, errmes);
}

void r7rvtx(int32_t actun, std::string_view dftopt, const std::array<int32_t, 7>& rdsz, int32_t rddim,
            std::span<float> work, int32_t workst, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"R7RVTX"};
    kv_callinfo::call_frame frame(name);
    static constexpr reader_form form{"R7RVTX", "E-Unexpected RDSZ(2..7)", false, false};
    // One past the end is accepted and gives an empty target, enough for an array with a zero
    // size: with 10 values in work, 11 passes and 12 stops. The test for less than 1 must come
    // first, as the cast would turn a negative number into a huge one.
    if (workst < 1 || static_cast<std::size_t>(workst) > work.size() + 1) stop(form, "E-Unexpected WORKST", errmes);
    std::array<int32_t, 15> sizes{};
    // The sizes after the seventh must be 1. A 0 there would stop a one-dimensional read and leave
    // read_matrices without a matrix.
    sizes.fill(1);
    std::copy(rdsz.begin(), rdsz.end(), sizes.begin());
    text_array_target target;
    target.readintosinglearray = true;
    // Runs count from the start of the span, so workst is taken off here and read_values needs no
    // offset.
    target.singlearray = work.subspan(static_cast<std::size_t>(workst - 1));
    read_values(form, actun, dftopt, sizes, std::min(rddim, 7), target, doneok, errmes);
}
