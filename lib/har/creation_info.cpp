/*
 * Records in a file which program, release and date made it, and reads that back for an echo on an
 * output unit. `wrcref` gathers the texts once and writes them as header arrays, lines, binary
 * records or printed text; `rcrepw` rewinds, recognises the form by its first record and reads the
 * same fields, treating a file without them as normal. `wrtmdt` and `rdtmdt` are a similar pair
 * for one 40-character stamp under a header name. Write errors, and read errors inside information
 * that was found, stop the program with the message in `errmes`.
 */
#include "har/creation_info.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/file_words.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/put_routines.h"
#include "har/sequential_blocks_common.h"
#include "har/write_style.h"

namespace {

constexpr std::size_t text_length = 70;
constexpr std::size_t stamp_length = 40;
constexpr std::size_t compiler_code_length = 6;
// The second binary record is four blanks followed by 70-character texts: 4 + 2 * 70 = 144 bytes
// in the older form and 4 + 3 * 70 = 214 with the date.
constexpr std::size_t older_record = 4 + 2 * text_length;  // no date
constexpr std::size_t full_record = 4 + 3 * text_length;

enum class kind { header, formatted, unformatted, print, other };

// An unknown word comes back as `other` and does not stop here, because the callers differ:
// `wrcref` treats it as an internal error and `rcrepw` as an ordinary one.
kind classify(std::string_view ftype) {
    if (is_word(ftype, "header")) return kind::header;
    if (is_word(ftype, "formatted")) return kind::formatted;
    if (is_word(ftype, "unformatted")) return kind::unformatted;
    if (is_word(ftype, "print")) return kind::print;
    return kind::other;
}

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    // The message is put in the caller's `errmes` first, and that text is the one reported.
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

// Each text starts as 70 blanks, the width it has on the file. A date that is never filled, as for
// a formatted file, therefore trims to nothing in the echo.
struct creation_texts {
    std::string program = std::string(text_length, ' ');
    std::string release = std::string(text_length, ' ');
    std::string date = std::string(text_length, ' ');
};

const std::string creation_long_name = fixed::make("CREATION INFORMATION", text_length);
const std::string compiler_long_name =
    fixed::make("Compiler used to make the program which created this file", text_length);

// Header-array form: XXCR (program and release texts), XXCD (date text), XXCP (compiler
// code), written without the echo line of each header.
void write_header_form(int32_t unit, const creation_texts& t, std::string& errmes) {
    // A reference to the shared setting, so `putcv` sees the change. It is set to true at the end
    // whatever it held before.
    bool& report = kvbas1_variables::vars().putcv_write_log_report;
    report = false;
    const std::array<std::string, 3> texts = {t.program, t.release, t.date};
    constexpr auto length = static_cast<int32_t>(text_length);
    // One array serves two headers: the numbers after it are its size, the first text and how many
    // to write. So 3, 1, 2 writes program and release, and 3, 3, 1 writes the date alone.
    putcv(unit, creation_headers[0], texts, 3, 1, 2, length, creation_long_name, errmes);
    putcv(unit, creation_headers[1], texts, 3, 3, 1, length, creation_long_name, errmes);
    std::array<std::string, 1> code = {std::string(compiler_code_length, ' ')};
    kvccmp(code[0], errmes);
    putcv(unit, creation_headers[2], code, 1, 1, 1, static_cast<int32_t>(compiler_code_length), compiler_long_name, errmes);
    report = true;
}

// One string of `width` characters from the header (blank-padded into `text`).
void read_one_string(int32_t unit, std::string_view header, std::string& text, std::size_t width,
                     std::string& errmes) {
    // The receiving string is made at full width before the call. The long name is read because
    // `getcvc` returns it, and is then dropped.
    std::array<std::string, 1> value = {std::string(width, ' ')};
    std::string lname(text_length, ' ');
    getcvc(unit, header, value, 1, 1, 1, static_cast<int32_t>(width), lname, errmes);
    fixed::assign(text, value[0]);
}

std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

void write_line_or_stop(int32_t unit, std::string_view line, std::string_view caller, std::string& errmes) {
    if (const int32_t ios = units::write_line(unit, line); ios != 0) {
        stop_on_write_failure(caller, "E-Write error", ios, unit, errmes);
    }
}

// The pieces make up one record and not one each, so the reader gets the four blanks and the texts
// back in a single read.
void write_record_or_stop(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces,
                          std::string& errmes) {
    // A header-array file open for stream access takes block records as well.
    if (const int32_t ios = sequential_blocks::write_next_record(unit, pieces); ios != 0) {
        stop_on_write_failure("WRCREF", "E-Write error", ios, unit, errmes);
    }
}

// The echo; `compiler` is the code of a header-array file that records one.
void echo(const creation_texts& t, int32_t outun, const std::optional<std::string>& compiler = std::nullopt) {
    // These are raw strings: the backslashes reach the output routine as typed, and line breaks
    // depend on it reading them. Turning them into ordinary literals would change the text passed
    // on.
    kv_output::kv_to_out('u', outun, R"(\\n !  This file was created )", fixed::trim(t.date),
                         R"( by the program\\n !    )", fixed::trim(t.program), R"(\\n )",
                         R"(!  which accesses some of the routines in the KORVINE software release\\n !    )",
                         fixed::trim(t.release));
    if (compiler) {
        kv_output::kv_to_out('u', outun, " !  [The program which created this file was compiled with ",
                             fixed::trim(*compiler), R"(.]\\n)");
    } else {
        kv_output::kv_to_out_1('u', outun, " ");
    }
}


void no_creation_info(int32_t inun, bool write, int32_t outun, std::string& errmes) {
    // The search has already read the first record or line, so the unit goes back to the start for
    // whoever reads the file next. The message appears just when an echo was asked for.
    kvrew(inun, errmes);
    if (write) kv_output::kv_to_out_1('u', outun, R"(\\n !  (There is no CREATION information on this file.)\\n)");
}

// The creation information of a header-array file, read through its index.
void read_header_form(int32_t inun, bool write, int32_t outun, std::string& errmes) {
    // The texts are used for the echo alone, so without one a rewind is all that is needed.
    if (!write) return kvrew(inun, errmes);
    if (!har_files::file_has_header(inun, "XXCR")) return no_creation_info(inun, write, outun, errmes);
    creation_texts t;
    std::array<std::string, 2> texts = {t.program, t.release};
    std::string lname(text_length, ' ');
    getcvc(inun, "XXCR", texts, 2, 1, 2, static_cast<int32_t>(text_length), lname, errmes);
    t.program = texts[0];
    t.release = texts[1];
    // Date and compiler are optional on the file. A missing date stays blank, and a missing
    // compiler leaves `compiler` empty, which makes the echo drop that line.
    if (har_files::file_has_header(inun, "XXCD")) read_one_string(inun, "XXCD", t.date, text_length, errmes);
    std::optional<std::string> compiler;
    if (har_files::file_has_header(inun, "XXCP")) {
        compiler = std::string(compiler_code_length, ' ');
        read_one_string(inun, "XXCP", *compiler, compiler_code_length, errmes);
    }
    echo(t, outun, compiler);
}

[[noreturn]] void read_failure(std::string_view ftype, int32_t iostat, int32_t unit, std::string& errmes) {
    // Called first, before the lines below do output of their own.
    keep_io_message();
    kv_output::kv_to_out_1('t', 0, R"(\\n **ERROR reading Creation Information from this file.)");
    kv_output::kv_to_out('t', 0, "    (FILE TYPE IS '", fixed::trim(ftype), "'.)");
    kv_output::kv_to_out('t', 0, " (IOSTAT value is ", m_str::str_from_int(iostat), ".)");
    fixed::assign(errmes, "E--ERROR READING CREATION INFORMATION");
    termination::error_stop("RCREPW", errmes, termination::ordinary_error, std::nullopt, unit);
}

// The first record must be "CREI"; false (and the status) when it is not readable.
int32_t read_first_record(int32_t unit, std::array<char, 4>& first) {
    std::size_t length = 0;
    const int32_t ios = units::read_record(unit, std::as_writable_bytes(std::span(first)), length);
    // A record too short to fill the four characters counts as unreadable. Comparing the word is
    // left to the caller, since `rcrepw` also accepts "XXCR" here.
    if (ios == 0 && length < first.size()) return units::iostat_bad_record;
    return ios;
}

// The second record of the unformatted form; older files have no date text.
void read_unformatted_texts(int32_t inun, std::string_view ftype, creation_texts& t, std::string& errmes) {
    std::vector<std::byte> record;
    int32_t ios = units::read_record(inun, record);
    // The end of the file right after "CREI" is a failure in either form, so a second attempt
    // would not help.
    if (ios == units::iostat_end_of_file) return read_failure(ftype, ios, inun, errmes);
    std::size_t texts = 3;
    // A record below 214 bytes may be the older form without a date. The file is rewound, "CREI"
    // read again and the record taken once more with the lower limit: 144 bytes pass and give two
    // texts, 100 bytes end in a read failure.
    if (ios != 0 || record.size() < full_record) {
        kvrew(inun, errmes);
        std::array<char, 4> first{};
        if (read_first_record(inun, first) != 0 || std::string_view(first.data(), 4) != "CREI") {
            return stop("RCREPW", "E-Expected CREI", termination::internal_error, errmes);
        }
        ios = units::read_record(inun, record);
        if (ios == 0 && record.size() < older_record) ios = units::iostat_bad_record;
        if (ios != 0) return read_failure(ftype, ios, inun, errmes);
        texts = 2;
    }
    const char* p = reinterpret_cast<const char*>(record.data());
    // The texts have no marks of their own, so the four leading blanks are the check that the
    // record is the expected one before it is cut at fixed offsets.
    if (std::string_view(p, 4) != "    ") {
        kv_output::kv_to_out('t', 0, " %% The creation record of file '", units::file_name(inun),
                             "' does not start with four blanks: the file is damaged.");
        return stop("RCREPW", "E--TYPE: 3  POSITION: 210", termination::reached_by_input, errmes);
    }
    t.program.assign(p + 4, text_length);
    t.release.assign(p + 4 + text_length, text_length);
    // The date occupies bytes 144 to 213, which the older record need not have, so it is read only
    // after the full length was seen.
    if (texts == 3) t.date.assign(p + 4 + 2 * text_length, text_length);
}

}  // namespace

void wrcref(int32_t unit, std::string_view prognv, std::string_view ftype, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRCREF"};
    kv_callinfo::call_frame frame(name);
    const kind k = classify(ftype);
    // Checked before anything is gathered or written, so an unknown type leaves the file as it
    // was.
    if (k == kind::other) return stop("WRCREF", "E-UNEXPECTED FILE TYPE", termination::internal_error, errmes);
    creation_texts t;
    fixed::assign(t.program, prognv);
    relinf(t.release, errmes);
    kvtdc(t.date, errmes);
    switch (k) {
        case kind::header: return write_header_form(unit, t, errmes);
        case kind::formatted:
            // The formatted form has no date line. `rcrepw` reads exactly two lines after "CREI",
            // so a line added here would have to be read there as well.
            write_line_or_stop(unit, "CREI", "WRCREF", errmes);
            write_line_or_stop(unit, t.program, "WRCREF", errmes);
            write_line_or_stop(unit, t.release, "WRCREF", errmes);
            return;
        case kind::unformatted:
            write_record_or_stop(unit, {bytes_of("CREI")}, errmes);
            // The order and widths of the pieces are those that `read_unformatted_texts` cuts by:
            // 4 + 70 + 70 + 70 = 214 bytes.
            write_record_or_stop(unit, {bytes_of("    "), bytes_of(t.program), bytes_of(t.release), bytes_of(t.date)},
                                 errmes);
            return;
        case kind::print:
            // Meant for people to read; `rcrepw` refuses this file type.
            kv_output::kv_to_out('f', unit, R"(\\n ! This file was created )", fixed::trim(t.date),
                                 R"( by the program\\n !  )", fixed::trim(t.program), R"(\\n )",
                                 R"(! which accesses some of the routines in the KORVINE software release\\n !  )",
                                 fixed::trim(t.release), R"(\\n)");
            return;
        // Stopped above already; the case keeps the switch complete over the enumeration.
        case kind::other: return;
    }
}

void rcrepw(int32_t inun, std::string_view ftype, bool write, int32_t outun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RCREPW"};
    kv_callinfo::call_frame frame(name);
    const kind k = classify(ftype);
    if (k == kind::print) return stop("RCREPW", "E-Print file creation read error", termination::internal_error, errmes);
    if (k == kind::other) {
        return stop("RCREPW", "E-UNEXPECTED FILE TYPE " + std::string(ftype), termination::ordinary_error, errmes);
    }
    kvrew(inun, errmes);
    creation_texts t;
    if (k == kind::header) return read_header_form(inun, write, outun, errmes);
    if (k == kind::formatted) {
        std::string line;
        // A file that does not begin with "CREI" simply has no creation information, and that is
        // no error. Once the word is found, though, a missing program or release line is a read
        // failure.
        if (units::read_line(inun, line) != 0 || line.substr(0, 4) != "CREI") {
            return no_creation_info(inun, write, outun, errmes);
        }
        for (std::string* text : {&t.program, &t.release}) {
            if (const int32_t ios = units::read_line(inun, line); ios != 0) {
                return read_failure(ftype, ios, inun, errmes);
            }
            fixed::assign(*text, line);
        }
    } else {
        std::array<char, 4> first{};
        // An unreadable first record, an empty file's included, counts as no information.
        // Otherwise the word decides: "XXCR" leads to the header-array form, "CREI" to the binary
        // texts, and any other word to no information.
        if (read_first_record(inun, first) != 0) return no_creation_info(inun, write, outun, errmes);
        const std::string_view word(first.data(), first.size());
        if (word == "XXCR") {
            // Header-array records on a file whose header XXWT did not say it is one.
            if (!har_files::is_indexed(inun)) {
                kv_output::kv_to_out('t', 0, " %% File '", units::file_name(inun),
                                     "' holds header-array records, but no header XXWT says it is written so.");
                return stop("RCREPW", "E-Damaged file: header XXWT missing", termination::ordinary_error, errmes);
            }
            // The first record was used up by the test, and reading through the index starts again
            // from a rewound unit.
            kvrew(inun, errmes);
            return read_header_form(inun, write, outun, errmes);
        }
        if (word != "CREI") return no_creation_info(inun, write, outun, errmes);
        read_unformatted_texts(inun, ftype, t, errmes);
    }
    // The unit now stands after the creation records, and it does so without an echo too, because
    // the texts are read in either case. The paths without information rewind instead.
    if (write) echo(t, outun);
}

void wrtmdt(int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRTMDT"};
    kv_callinfo::call_frame frame(name);
    if (tmdate.size() != stamp_length) {
        return stop("WRTMDT", "E-Unexpected TMDATE length", termination::internal_error, errmes);
    }
    const std::string_view type = fixed::trim(filtyp);
    // Here "unformatted" means the header-array form, written with `putcv`; `rdtmdt` uses the word
    // in the same sense.
    if (type == "unformatted") {
        bool& report = kvbas1_variables::vars().putcv_write_log_report;
        // A header whose name starts with "XX" is written without its echo line, as the creation
        // headers are. The setting is true again afterwards.
        if (is_word(header.substr(0, std::min<std::size_t>(header.size(), 2)), "XX")) report = false;
        const std::array<std::string, 1> stamp = {std::string(tmdate)};
        putcv(outun, header, stamp, 1, 1, 1, static_cast<int32_t>(stamp_length), lname, errmes);
        report = true;
        return;
    }
    if (type != "formatted") return stop("WRTMDT", "E-Unexpected FILTYP", termination::internal_error, errmes);
    // The header name and the stamp take a line each, the pair that `rdtmdt` looks for. The long
    // name is not written in this form.
    write_line_or_stop(outun, header, "WRTMDT", errmes);
    write_line_or_stop(outun, tmdate, "WRTMDT", errmes);
}

void setishaifmaybe(int32_t thisunit, std::string_view thisfilename, std::string& errmes) {
    static const kv_callinfo::routine_name name{"SETISHAIFMAYBE"};
    kv_callinfo::call_frame frame(name);
    (void)thisfilename;  // the style on the file decides, not its name
    std::string style(2, ' ');
    // The style is read from the file into the two characters. Any value but "ha" leaves the
    // unit's marking alone.
    kvflwt("rd", thisunit, style, errmes);
    if (style == "ha") kvbas1_procedures::setkvishafile(thisunit, true, errmes);
}

void rdtmdt(int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found, std::string& tmdate,
            std::string& lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDTMDT"};
    kv_callinfo::call_frame frame(name);
    // Set before the checks, so a caller sees false on each path that does not reach the header.
    found = false;
    if (tmdate.size() != stamp_length) {
        return stop("RDTMDT", "E-Unexpected TMDATE length", termination::internal_error, errmes);
    }
    // These marks are what the caller gets when the header is absent. In the formatted form
    // `lname` stays "?" even when the stamp is found, as no long name is on the file.
    fixed::assign(tmdate, "??");
    fixed::assign(lname, "?");
    const std::string_view type = fixed::trim(filtyp);
    if (type == "unformatted") {
        found = har_files::file_has_header(rdunit, header);
        if (found) getcvc(rdunit, header, std::span<std::string>(&tmdate, 1), 1, 1, 1,
                          static_cast<int32_t>(stamp_length), lname, errmes);
        return;
    }
    if (type != "formatted") return stop("RDTMDT", "E-Unexpected FILTYP", termination::internal_error, errmes);
    kvrew(rdunit, errmes);
    constexpr std::size_t line_field = 80;
    // The name must be shorter than the 80-character field it is compared in: 79 characters pass,
    // 80 stop.
    if (header.size() >= line_field) return stop("RDTMDT", "E-TEMPLN too short", termination::internal_error, errmes);
    std::string line;
    for (;;) {
        const int32_t ios = units::read_line(rdunit, line);
        // Reaching the end means that the header is not there, which is a normal result with
        // `found` false; other read errors stop.
        if (ios == units::iostat_end_of_file) return;
        if (ios != 0) return stop_on_read_failure("RDTMDT", "E-Read error", ios, rdunit, errmes);
        // The line is read into an 80-character field and compared blank-padded.
        if (fixed::equal_padded(std::string_view(line).substr(0, line_field), header)) break;
    }
    found = true;
    // The stamp is the line right after the name. Its absence, even through the end of the file,
    // is an error here because the name promised it.
    if (const int32_t ios = units::read_line(rdunit, line); ios != 0) {
        return stop_on_read_failure("RDTMDT", "E-Read error", ios, rdunit, errmes);
    }
    fixed::assign(tmdate, line);
}
