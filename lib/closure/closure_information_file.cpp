// Writing the closure information and set and variable information files.
#include "closure/closure_information_file.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"

namespace {

// The widest record sets this length: a variable's label starts at column 41 and takes 160
// characters, so it ends exactly at column 200. A wider field would be cut by columns::at without
// a message.
constexpr std::size_t line_length = 200;
// Also the width of each element name, which is written on a line of its own. In a set's record
// the name fills columns 7 to 18, right up to the size at column 19.
constexpr std::size_t set_name_length = 12;
constexpr std::size_t set_label_length = 80;
constexpr std::size_t variable_name_length = 15;
constexpr std::size_t variable_label_length = 160;
constexpr std::size_t characters_a_line = 40;

using fortran_format::format_int;
using fortran_format::format_items;

// Binds the unit to the error text so that each write is checked in one place. It neither opens
// nor closes the unit, and it keeps a reference to errmes, which must outlive it.
class text_file {
public:
    text_file(int32_t unit, std::string& errmes) : unit_(unit), errmes_(errmes) {}

    void line(std::string_view text) const {
        if (const int32_t ios = units::write_line(unit_, text); ios != 0) {
            stop_on_write_failure("ENWCLI", "E-Write error", ios, unit_, errmes_);
        }
    }
    // The records of a formatted write, one line each.
    void lines(std::string_view records) const {
        // Cuts at each newline without keeping it: "12\n34" gives two lines, a text without a
        // newline gives one. A newline at the very end would add an empty last line.
        std::size_t from = 0;
        for (std::size_t nl = records.find('\n');; nl = records.find('\n', from)) {
            line(records.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from));
            if (nl == std::string_view::npos) return;
            from = nl + 1;
        }
    }

private:
    int32_t unit_;
    std::string& errmes_;
};

// A line of columns: pieces placed at their first column (from 1) in a blank buffer, then
// cut after the last non-blank character.
class columns {
public:
    // Overwrites part of the blank buffer and returns the object so that calls can be chained.
    // Text that runs past the buffer is cut, and a start beyond it is ignored. Where pieces
    // overlap, the later call wins.
    columns& at(std::size_t column, std::string_view text) {
        const std::size_t from = column - 1;
        if (from >= buffer_.size()) return *this;
        const std::size_t n = std::min(text.size(), buffer_.size() - from);
        buffer_.replace(from, n, text.substr(0, n));
        return *this;
    }
    // A view into the buffer, so it must be used while the object lives. In
    // f.line(columns()...text()) the temporary lasts until the call has returned.
    std::string_view text() const { return fixed::trim(buffer_); }

private:
    std::string buffer_ = std::string(line_length, ' ');
};

// Pads to a fixed width, so even an empty text yields a character that can be read at index 0.
std::string field(std::string_view text, std::size_t width) { return fixed::make(text, width); }

void write_sets(const text_file& f, const closure_information::enwcli_args& a, std::string& errmes) {
    f.line("#SETS");
    f.line(format_int("I5", a.numst));
    for (int32_t s = 1; s <= a.numst; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        // Every negative size is written as the same -1, whatever value the table holds.
        const int32_t size = a.ssz[i] < 0 ? -1 : a.ssz[i];
        const std::string status = field(a.stelst[i], 1);
        f.line(columns()
                   .at(1, format_int("I5", s))
                   .at(7, field(a.stnam[i], set_name_length))
                   .at(19, format_int("I10", size))
                   .at(31, status)
                   .at(32, field(a.stlb[i], set_label_length))
                   .text());
        // Element names follow only for a set whose names are known and that has elements; for the
        // others elad is not read at all.
        if (status != "k" || size <= 0) continue;
        const int64_t first = a.elad[i];
        // The position is 64 bits wide but the check takes 32, so it is clamped first. A plain
        // cast could wrap: 4294967301 would become 5 and look like a valid start.
        tstlei(1, static_cast<int32_t>(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX)), "E 1 110", errmes);
        tstlei(static_cast<int32_t>(std::min<int64_t>(first + size - 1, INT32_MAX)),
               static_cast<int32_t>(std::min<std::size_t>(a.stel.size(), INT32_MAX)), "E 1 120", errmes);
        // Turns 1-based positions into indexes: first 5 and size 3 read stel[4] to stel[6].
        for (int64_t k = first - 1; k < first - 1 + size; ++k) {
            f.line(field(a.stel[static_cast<std::size_t>(k)], set_name_length));
        }
    }
}

// Capitals mean the whole variable, 'x' a mixture, and '?' that this kind of file does not tell.
// The test for all comes before the test for none, so a variable with size 0 and no exogenous
// components gets 'X'.
char closure_status(std::string_view action, int32_t size, int32_t exogenous) {
    if (action == "svi") return '?';
    if (exogenous == size) return 'X';
    return exogenous == 0 ? 'N' : 'x';
}

// The exogenous components as runs of consecutive numbers, one (first, last) line each.
void write_runs(const text_file& f, std::span<const int32_t> entries) {
    f.line(format_int("I9", static_cast<int64_t>(entries.size())));
    for (std::size_t j = 0; j < entries.size();) {
        std::size_t last = j;
        while (last + 1 < entries.size() && entries[last + 1] == entries[last] + 1) ++last;
        f.line(format_items("(2I9)", {entries[j], entries[last]}));
        j = last + 1;
    }
}

void write_variables(const text_file& f, const closure_information::enwcli_args& a, std::string& errmes) {
    f.line("#VARIABLES");
    f.line(format_int("I10", a.numvc));
    // Running offsets into vcstn and orexli, where the variables' entries lie one after another
    // without pointers. The variables must be taken in order from 1, and each step must add
    // exactly what that variable occupies.
    int32_t argument_at = 0;
    int32_t list_at = 0;
    const auto capacity = [](auto s) { return static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)); };
    for (int32_t v = 1; v <= a.numvc; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        const int32_t size = a.vectle[i];
        const int32_t exogenous = a.orexco[i];
        const int32_t nargs = a.vcnind[i];
        f.line(columns()
                   .at(1, format_int("I5", v))
                   .at(7, field(a.vcnam[i], variable_name_length))
                   .at(23, format_int("I10", size))
                   .at(34, format_int("I5", nargs))
                   .at(40, std::string(1, closure_status(a.action, size, exogenous)))
                   .at(41, field(a.vclb[i], variable_label_length))
                   .text());
        if (nargs > 0) {
            // The check has to come before subspan, which is undefined beyond the end. With
            // argument counts 2 and 3, the second variable needs 5 entries and reads indexes 2 to
            // 4.
            tstlei(argument_at + nargs, capacity(a.vcstn), "E 2 110", errmes);
            const auto sets = a.vcstn.subspan(static_cast<std::size_t>(argument_at), static_cast<std::size_t>(nargs));
            // The format holds seven numbers a record, so nine sets make a line of seven and a
            // line of two.
            f.lines(format_items("(7I5)", std::vector<fortran_format::item>(sets.begin(), sets.end())));
            argument_at += nargs;
        }
        // A variable wholly of one type has no entries in orexli, its status letter says enough,
        // so list_at must not move for it.
        if (exogenous == 0 || exogenous == size) continue;
        tstlei(list_at + exogenous, capacity(a.orexli), "E 2 120", errmes);
        const auto entries = a.orexli.subspan(static_cast<std::size_t>(list_at), static_cast<std::size_t>(exogenous));
        // For "svi" the entries are checked and stepped over but not written.
        if (a.action == "cli") write_runs(f, entries);
        list_at += exogenous;
    }
}

// One character of each variable, 40 to a line.
void write_characters(const text_file& f, std::string_view tag, std::span<const std::string> texts, int32_t n,
                      bool status) {
    f.line(tag);
    std::string line;
    for (int32_t v = 0; v < n; ++v) {
        char c = field(texts[static_cast<std::size_t>(v)], 1)[0];
        if (status && c == 'B') c = 's';
        line += c;
        // Writes when the line is full or the last variable is reached: 41 variables give lines of
        // 40 and 1, while 80 give two full lines and no empty third.
        if (line.size() == characters_a_line || v + 1 == n) {
            f.line(line);
            line.clear();
        }
    }
}

}  // namespace

// Refuses an unknown action before anything is written, then writes the sections in a fixed order.
void enwcli(const closure_information::enwcli_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENWCLI"};
    kv_callinfo::call_frame frame(name);
    if (a.action != "cli" && a.action != "svi") {
        error_text::stop_with_errmes("ENWCLI", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    const text_file f(a.cliun, errmes);
    write_sets(f, a, errmes);
    write_variables(f, a, errmes);
    // Without variables both sections are left out; the count test also protects the read of
    // vcstat[0].
    if (a.wrstat && a.numvc > 0) {
        // The first variable's status speaks for all: "?" there drops the whole status section,
        // while the type section is still written.
        if (field(a.vcstat[0], 1) != "?") write_characters(f, "#VCSTAT", a.vcstat, a.numvc, true);
        write_characters(f, "#VCTP", a.vctp, a.numvc, false);
    }
    // With no subsets the tag and a count of 0 are still written.
    if (a.wrss) {
        f.line("#SUBSETS");
        f.line(format_int("I6", a.numss));
        for (int32_t s = 1; s <= a.numss; ++s) {
            const auto i = static_cast<std::size_t>(s - 1);
            f.line(format_items("(3I6)", {s, a.ssltsn[i], a.ssbgsn[i]}));
        }
    }
}
