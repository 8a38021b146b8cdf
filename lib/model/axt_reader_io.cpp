/*
 * Reads headers of the auxiliary table file into model tables and ends the run when a header
 * doesn't fit them. The array readers compare the header's value count with the table's room and
 * the expected count before any value is stored. The later checks work on columns already read:
 * numbers within a range, run lengths, flag letters and distinct names. Failures go through
 * refuse, which prints the header, the file and the reason before it stops the run. Tables must
 * therefore be allocated and the model's counts set before these functions are called.
 */
#include "model/axt_reader_io.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/har_files.h"
#include "har/kv_header_interface.h"
#include "har/metadata_queries.h"
#include "tables/mrmgcom1.h"

namespace axt_read {

namespace {

// Strings on the file longer than the table's end the run, naming the file (width 0: not
// texts).
void refuse_long_strings(std::string_view caller, int32_t unit, std::string_view header, int32_t width) {
    if (width == 0 || !har_files::file_has_header(unit, header)) return;
    int32_t length = 0;
    kv_header_interface::get_header_info(unit, header, std::nullopt, {.c_len = &length});
    // Shorter strings pass; only a length above the table's width is refused, so no text is cut
    // without notice.
    if (length <= width) return;
    refuse(caller, unit, header,
           "strings of " + std::to_string(length) + " characters; the table holds " + std::to_string(width));
}

// Both count checks come before the read. Once they pass for a header that is present, expected is
// also at most target.size(), so the values fit the target. A header that is absent passes all
// three checks and is left to getcvc.
void read_texts(std::string_view caller, int32_t unit, std::string_view header, std::span<std::string> target,
                int32_t width, int32_t expected) {
    refuse_overflow(caller, unit, header, static_cast<int64_t>(target.size()));
    refuse_other_count(caller, unit, header, expected);
    refuse_long_strings(caller, unit, header, width);
    std::string lname(70, ' ');
    std::string errmes(70, ' ');
    getcvc(unit, header, target, static_cast<int32_t>(target.size()), 1, expected, width, lname, errmes);
}

}  // namespace

// A missing header and an empty one both give 0, so callers that must tell them apart also ask
// file_has_header.
int32_t values_in(int32_t unit, std::string_view header) {
    if (!har_files::file_has_header(unit, header)) return 0;
    std::string errmes(70, ' ');
    int32_t ndata = 0;
    hahmd0(unit, header, ndata, errmes);
    return ndata;
}

void refuse_overflow(std::string_view caller, int32_t unit, std::string_view header, int64_t room) {
    if (!har_files::file_has_header(unit, header)) return;
    const int32_t ndata = values_in(unit, header);
    // A header that fills the table exactly passes: 600 values fit a room of 600, 601 do not.
    if (ndata <= room) return;
    refuse(caller, unit, header, std::to_string(ndata) + " values; the table holds " + std::to_string(room));
}

void refuse_other_count(std::string_view caller, int32_t unit, std::string_view header, int64_t expected) {
    if (!har_files::file_has_header(unit, header)) return;
    const int32_t ndata = values_in(unit, header);
    if (ndata == expected) return;
    refuse(caller, unit, header,
           std::to_string(ndata) + " values; the counts of the statement file give " + std::to_string(expected));
}

void texts(std::string_view caller, int32_t unit, std::string_view header, std::span<std::string> target,
           int32_t expected) {
    // The width is taken from the first element, so the strings of the span must all have been set
    // to one length beforehand. An empty span has no element to ask and uses 1.
    read_texts(caller, unit, header, target, target.empty() ? 1 : static_cast<int32_t>(target[0].size()), expected);
}

void texts(std::string_view caller, int32_t unit, std::string_view header, mrmgcom1::column<std::string>& c,
           int32_t expected) {
    // The column's fill value gives the width, which works even when the column has no entries.
    read_texts(caller, unit, header, c.store(), static_cast<int32_t>(c.fill().size()), expected);
}

void ints(std::string_view caller, int32_t unit, std::string_view header, std::span<int32_t> target,
          int32_t expected) {
    refuse_overflow(caller, unit, header, static_cast<int64_t>(target.size()));
    refuse_other_count(caller, unit, header, expected);
    std::string lname(70, ' ');
    std::string errmes(70, ' ');
    getimc(unit, header, target, static_cast<int32_t>(target.size()), 1, expected, 1, lname, errmes);
}

void ints(std::string_view caller, int32_t unit, std::string_view header, mrmgcom1::column<int32_t>& c,
          int32_t expected) {
    // The explicit span selects the overload above; passing c itself would call this function
    // again without end.
    ints(caller, unit, header, std::span<int32_t>(c.store()), expected);
}

int32_t scalar(std::string_view caller, int32_t unit, std::string_view header) {
    // A header of no value would read as 0 and the run would go on with it.
    if (const int32_t ndata = values_in(unit, header); har_files::file_has_header(unit, header) && ndata != 1)
        refuse(caller, unit, header, std::to_string(ndata) + " values; it holds one number");
    std::string lname(70, ' ');
    std::string errmes(70, ' ');
    int32_t value = 0;
    getimc0d(unit, header, value, 1, 1, 1, 1, lname, errmes);
    return value;
}

// Tests a count against a size in bytes, on the rule that each item described takes at least one
// byte. A count equal to bytes still passes.
void refuse_count(std::string_view caller, int32_t unit, std::string_view header, std::string_view what,
                  int64_t count, int64_t bytes) {
    if (count < 0) refuse(caller, unit, header, "a negative number of " + std::string(what));
    if (count <= bytes) return;
    refuse(caller, unit, header,
           std::to_string(count) + " " + std::string(what) + ", more than description files of " +
               std::to_string(bytes) + " bytes can describe");
}

// Callers put no return after this call and rely on it never coming back. The detail is printed
// first because error_stop ends the run.
[[noreturn]] void refuse(std::string_view caller, int32_t unit, std::string_view header, std::string_view what) {
    name_header(unit, header, what);
    termination::error_stop(caller, "E-Bad auxiliary table file", termination::ordinary_error);
}

// Prints the message without stopping. The full stop is added here, so what should come without
// one.
void name_header(int32_t unit, std::string_view header, std::string_view what) {
    kv_output::kv_to_out('t', 0, " %% Header '", header, "' of auxiliary table file '", units::file_name(unit),
                         "': ", what, ".");
}

// The upper bound is read from the model's counts at the time of the call, so a range made before
// the counts are set would be wrong. The "or_none" forms start at 0, letting an entry refer to
// nothing.
number_range coefficients() { return {"a coefficient", 1, mrmgcom1::vars().numcs}; }
number_range coefficients_or_none() { return {"a coefficient", 0, mrmgcom1::vars().numcs}; }
number_range sets() { return {"a set", 1, mrmgcom1::vars().numst}; }
number_range sets_or_none() { return {"a set", 0, mrmgcom1::vars().numst}; }
number_range files_or_none() { return {"a file", 0, mrmgcom1::vars().numfl}; }

void check_number(std::string_view caller, int32_t unit, std::string_view header, int64_t entry, int32_t value,
                  const number_range& range) {
    if (range.holds(value)) return;
    // A range such as 1 to 0, which arises when the model has no coefficients, is worded as "there
    // is none".
    std::string allowed = range.first > range.last ? "there is none"
                                                   : std::to_string(range.first) + " to " + std::to_string(range.last);
    if (range.besides) allowed += ", or " + std::to_string(*range.besides);
    using stored = number_range::stored;
    const std::string_view sign = range.sign == stored::minus    ? "minus "
                                  : range.sign == stored::either ? "plus or minus "
                                                                 : "";
    refuse(caller, unit, header,
           "entry " + std::to_string(entry) + " is " + std::to_string(value) + ", not " + std::string(sign) +
               std::string(range.what) + " number (" + allowed + ")");
}

void check_numbers(std::string_view caller, int32_t unit, std::string_view header,
                   const mrmgcom1::column<int32_t>& c, int64_t n, const number_range& range) {
    // Entries count from 1, and the second test keeps an n larger than the column from indexing
    // past its end.
    for (int64_t i = 1; i <= n && i <= c.size(); ++i) check_number(caller, unit, header, i, c(i), range);
}

int32_t checked_sum(std::string_view caller, int32_t unit, std::string_view header,
                    const mrmgcom1::column<int32_t>& c, int32_t n, int64_t limit) {
    int64_t sum = 0;
    for (int32_t i = 1; i <= n && i <= c.size(); ++i) {
        if (c(i) < 0) {
            refuse(caller, unit, header, "entry " + std::to_string(i) + " is negative");
        }
        // The sum is 64-bit and tested after each addition, so large entries can't wrap round
        // before the limit is seen. The cast on return keeps the value as long as limit itself
        // fits 32 bits.
        sum += c(i);
        if (sum > limit) {
            refuse(caller, unit, header, "the entries add up to more than " + std::to_string(limit));
        }
    }
    return static_cast<int32_t>(sum);
}

// Turns run lengths into 1-based starting positions in a shared list. Counts 2, 0, 3 give starts
// 1, 3, 3: an empty run has the same start as the run after it, so a start means something only
// together with its count.
void run_starts(std::string_view caller, int32_t unit, std::string_view header,
                const mrmgcom1::column<int32_t>& counts, int32_t n, int32_t max_count, int64_t room,
                mrmgcom1::column<int32_t>& starts) {
    if (n < 1) return;
    for (int32_t i = 1; i <= n; ++i) {
        if (counts(i) < 0 || counts(i) > max_count) {
            refuse(caller, unit, header, "entry " + std::to_string(i) + " is outside 0.." + std::to_string(max_count));
        }
    }
    // Called for its check alone: the total must fit room. The last count enters no start, so only
    // this sum covers the end of the last run.
    checked_sum(caller, unit, header, counts, n, room);
    starts(1) = 1;
    for (int32_t i = 1; i < n; ++i) starts(i + 1) = starts(i) + counts(i);
}

// The letters are compared untrimmed, so a padded "y" is refused. Unlike check_numbers, n is not
// held to the column sizes here and must fit both columns.
void flags_of(std::string_view caller, int32_t unit, std::string_view header,
              const mrmgcom1::column<std::string>& letters, int32_t n, mrmgcom1::column<mrmgcom1::logical>& flags) {
    for (int32_t i = 1; i <= n; ++i) {
        const std::string& letter = letters(i);
        if (letter != "y" && letter != "n") {
            refuse(caller, unit, header, "entry " + std::to_string(i) + " is \"" + letter + "\", not \"y\" or \"n\"");
        }
        flags(i) = letter == "y";
    }
}

void check_distinct(std::string_view caller, int32_t unit, std::string_view header,
                    const mrmgcom1::column<std::string>& names, int32_t n) {
    std::unordered_map<std::string, int32_t> first;
    for (int32_t i = 1; i <= n; ++i) {
        std::string key(fixed::trim(names(i)));
        // Upper case makes the comparison ignore letter case: "Oil" as entry 2 and "OIL" as entry
        // 5 are reported as the same name. The cast to unsigned char is needed because toupper is
        // undefined for negative values.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // emplace leaves an existing key alone, so at->second is still the earlier entry's number
        // for the message.
        const auto [at, added] = first.emplace(key, i);
        if (!added) {
            refuse(caller, unit, header,
                   "entries " + std::to_string(at->second) + " and " + std::to_string(i) + " are the same name '" +
                       std::string(fixed::trim(names(i))) + "'");
        }
    }
}

void check_letters(std::string_view caller, int32_t unit, std::string_view header,
                   const mrmgcom1::column<std::string>& c, int32_t n, std::initializer_list<std::string_view> allowed) {
    for (int32_t i = 1; i <= n && i <= c.size(); ++i) {
        // Entries are trimmed before the comparison, so the allowed texts must be given without
        // padding.
        const std::string_view letter = fixed::trim(c(i));
        if (std::find(allowed.begin(), allowed.end(), letter) != allowed.end()) continue;
        std::string list;
        for (const std::string_view a : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
        refuse(caller, unit, header, "entry " + std::to_string(i) + " is \"" + std::string(letter) + "\", not " + list);
    }
}

// Saves the current echo setting before switching it off; in the other order "off" would be saved
// and later restored.
echo_off::echo_off() {
    std::string errmes(70, ' ');
    kveha(saved_, errmes);
    kvseha("off", errmes);
}

// Restores the saved setting when the scope ends, so nested objects work: the inner one puts back
// "off" and the outer one the first setting.
echo_off::~echo_off() {
    std::string errmes(70, ' ');
    kvseha(fixed::trim(saved_), errmes);
}

}  // namespace axt_read
