// Reading one header of the auxiliary table file into a model-table column, through the
// get routines. A header that does not fit its column ends the run before anything is
// stored; entries beyond what the header holds keep their values. Counts that the readers
// take from the file are checked with `refuse` before they are used.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "tables/coefficient_tables.h"
#include "tables/column.h"

namespace axt_read {

// `caller` is the reading routine's label for the stops.
// Texts (Tn x N) from entry 1.
void texts(std::string_view caller, int32_t unit, std::string_view header, mrmgcom1::column<std::string>& c,
           int32_t expected);
void texts(std::string_view caller, int32_t unit, std::string_view header, std::span<std::string> target,
           int32_t expected);
// Integers (I x N) from entry 1.
void ints(std::string_view caller, int32_t unit, std::string_view header, mrmgcom1::column<int32_t>& c,
          int32_t expected);
void ints(std::string_view caller, int32_t unit, std::string_view header, std::span<int32_t> target,
          int32_t expected);
// One integer.
int32_t scalar(std::string_view caller, int32_t unit, std::string_view header);
// An integer matrix of `rows` rows, one column of `c` per column of the header.
template <std::size_t rows>
void matrix(std::string_view caller, int32_t unit, std::string_view header,
            mrmgcom1::column<std::array<int32_t, rows>>& c, int32_t expected);

// The number of values the header holds (0 when the file has no such header).
int32_t values_in(int32_t unit, std::string_view header);

// Ends the run (naming the file) when the header holds more than `room` values; an absent
// header is left to the get routine that reads it.
void refuse_overflow(std::string_view caller, int32_t unit, std::string_view header, int64_t room);

// Ends the run (naming the file) when the header holds other than `expected` values: the
// counts of the statement file size every column of the table file; an absent header is left
// to the get routine that reads it.
void refuse_other_count(std::string_view caller, int32_t unit, std::string_view header, int64_t expected);

// Ends the run (naming the header) when `count`, a number of `what` read from it, is negative
// or more than description files of `bytes` bytes can describe: such a count sizes tables
// before the headers it counts are read.
void refuse_count(std::string_view caller, int32_t unit, std::string_view header, std::string_view what,
                  int64_t count, int64_t bytes);

// Ends the run: header `header` of the file on `unit` holds a value the tables cannot take.
[[noreturn]] void refuse(std::string_view caller, int32_t unit, std::string_view header, std::string_view what);
// The line of `refuse` alone, for a stop of its own text that follows.
void name_header(int32_t unit, std::string_view header, std::string_view what);

// The numbers a column of the table file may hold: `first` to `last` (the model's files,
// coefficients, sets ...), stored as they are, negated or either way, and `besides` when
// given (the terminal's -1).
struct number_range {
    enum class stored { plus, minus, either };
    number_range(std::string_view what_, int32_t first_, int32_t last_, std::optional<int32_t> besides_ = {},
                 stored sign_ = stored::plus)
        : what(what_), first(first_), last(last_), besides(besides_), sign(sign_) {}
    std::string_view what;  // "a file", "a coefficient", ...
    int32_t first;
    int32_t last;
    std::optional<int32_t> besides;
    stored sign;
    bool holds(int32_t value) const {
        const auto in = [&](int64_t n) { return n >= first && n <= last; };
        if (besides == value) return true;
        if (sign == stored::minus) return in(-int64_t{value});
        if (sign == stored::either) return in(value) || in(-int64_t{value});
        return in(value);
    }
};

// The model's coefficients, sets and files as the counts of the statement file give them; "or
// none" admits 0 besides.
number_range coefficients();
number_range coefficients_or_none();
number_range sets();
number_range sets_or_none();
number_range files_or_none();

// Ends the run (naming the header) when entry `entry` of it, `value`, is outside `range`.
void check_number(std::string_view caller, int32_t unit, std::string_view header, int64_t entry, int32_t value,
                  const number_range& range);
// The same for entries 1..n of c.
void check_numbers(std::string_view caller, int32_t unit, std::string_view header,
                   const mrmgcom1::column<int32_t>& c, int64_t n, const number_range& range);

// Sum of entries 1..n of c, each of which must be 0 or more; the run ends (naming the
// header) when one is negative or the sum passes `limit`.
int32_t checked_sum(std::string_view caller, int32_t unit, std::string_view header,
                    const mrmgcom1::column<int32_t>& c, int32_t n, int64_t limit);

// Starts of consecutive runs: starts(1) = 1, starts(i+1) = starts(i) + counts(i) for
// i < n. Each count must lie in 0..max_count and the runs must fit `room` entries.
void run_starts(std::string_view caller, int32_t unit, std::string_view header,
                const mrmgcom1::column<int32_t>& counts, int32_t n, int32_t max_count, int64_t room,
                mrmgcom1::column<int32_t>& starts);

// Letters "y" and "n" of entries 1..n of `letters`, read from `header`, as logicals; any
// other letter ends the run (naming the header).
void flags_of(std::string_view caller, int32_t unit, std::string_view header,
              const mrmgcom1::column<std::string>& letters, int32_t n, mrmgcom1::column<mrmgcom1::logical>& flags);

// Ends the run (naming the header) when an entry 1..n of c is none of `allowed`.
void check_letters(std::string_view caller, int32_t unit, std::string_view header,
                   const mrmgcom1::column<std::string>& c, int32_t n, std::initializer_list<std::string_view> allowed);

// Ends the run (naming the header) when two entries 1..n of `names` are the same name
// (without regard to case): the run finds a name's entry by the name.
void check_distinct(std::string_view caller, int32_t unit, std::string_view header,
                    const mrmgcom1::column<std::string>& names, int32_t n);

// A column allocated here, once: failure or an earlier allocation is an allocation error.
template <class T>
void allocate_once(std::string_view caller, mrmgcom1::column<T>& c, int64_t n);

// Keeps the header-array echo off while a reader runs, and puts the setting back.
class echo_off {
public:
    echo_off();
    ~echo_off();
    echo_off(const echo_off&) = delete;
    echo_off& operator=(const echo_off&) = delete;

private:
    std::string saved_ = std::string(5, ' ');
};

}  // namespace axt_read

#include "har/get_routines.h"
#include "tables/storage.h"

template <std::size_t rows>
void axt_read::matrix(std::string_view caller, int32_t unit, std::string_view header,
                      mrmgcom1::column<std::array<int32_t, rows>>& c, int32_t expected) {
    const auto columns = static_cast<std::size_t>(c.size());
    refuse_overflow(caller, unit, header, static_cast<int64_t>(rows * columns));
    refuse_other_count(caller, unit, header, static_cast<int64_t>(rows) * expected);
    std::vector<int32_t> scratch(rows * columns);
    for (std::size_t j = 0; j < columns; ++j) std::copy(c.store()[j].begin(), c.store()[j].end(), &scratch[j * rows]);
    std::string lname(70, ' ');
    std::string errmes(70, ' ');
    getimc(unit, header, scratch, static_cast<int32_t>(rows), static_cast<int32_t>(columns), static_cast<int32_t>(rows),
           expected, lname, errmes);
    for (std::size_t j = 0; j < columns; ++j) std::copy_n(&scratch[j * rows], rows, c.store()[j].begin());
}

template <class T>
void axt_read::allocate_once(std::string_view caller, mrmgcom1::column<T>& c, int64_t n) {
    try {
        if (c.allocated()) throw std::bad_alloc();
        c.allocate(n);
    } catch (const std::bad_alloc&) {
        mrmgcom1::storage::allocation_failed(caller, "E-Allocation failed");
    }
}
