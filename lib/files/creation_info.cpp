#include "files/creation_info.h"

#include <array>
#include <span>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/release_info.h"
#include "base/termination.h"
#include "files/file_words.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "files/units.h"
#include "har/har_files.h"
#include "startup/kvbas1_variables.h"

namespace {

constexpr std::size_t text_length = 70;
constexpr std::size_t stamp_length = 40;
constexpr std::size_t older_record = 4 + 2 * text_length;  // no date
constexpr std::size_t full_record = 4 + 3 * text_length;

enum class kind { header, formatted, unformatted, print, other };

kind classify(std::string_view ftype) {
    if (is_word(ftype, "header")) return kind::header;
    if (is_word(ftype, "formatted")) return kind::formatted;
    if (is_word(ftype, "unformatted")) return kind::unformatted;
    if (is_word(ftype, "print")) return kind::print;
    return kind::other;
}

void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

// The header-array forms need the header put and get routines, which this build does not
// provide yet; reaching them is an internal error rather than a silent omission.
void header_form_missing(std::string_view caller, std::string& errmes) {
    stop(caller, "E-Header-array form not available", termination::internal_error, errmes);
}

struct creation_texts {
    std::string program = std::string(text_length, ' ');
    std::string release = std::string(text_length, ' ');
    std::string date = std::string(text_length, ' ');
};

std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

void write_line_or_stop(int32_t unit, std::string_view line, std::string_view caller, std::string& errmes) {
    if (const int32_t ios = units::write_line(unit, line); ios != 0) {
        stop_on_write_failure(caller, "E-Write error", ios, unit, errmes);
    }
}

void write_record_or_stop(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces,
                          std::string& errmes) {
    if (const int32_t ios = units::write_record(unit, pieces); ios != 0) {
        stop_on_write_failure("WRCREF", "E-Write error", ios, unit, errmes);
    }
}

void echo(const creation_texts& t, int32_t outun) {
    kv_output::kv_to_out('u', outun, R"(\\n !  This file was created )", fixed::trim(t.date),
                         R"( by the program\\n !    )", fixed::trim(t.program), R"(\\n )",
                         R"(!  which accesses some of the routines in the KORVINE software release\\n !    )",
                         fixed::trim(t.release));
    kv_output::kv_to_out_1('u', outun, " ");
}

void no_creation_info(int32_t inun, bool write, int32_t outun, std::string& errmes) {
    kvrew(inun, errmes);
    if (write) kv_output::kv_to_out_1('u', outun, R"(\\n !  (There is no CREATION information on this file.)\\n)");
}

void read_failure(std::string_view ftype, int32_t iostat, int32_t unit, std::string& errmes) {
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
    if (ios == 0 && length < first.size()) return units::iostat_bad_record;
    return ios;
}

// The second record of the unformatted form; older files have no date text.
void read_unformatted_texts(int32_t inun, std::string_view ftype, creation_texts& t, std::string& errmes) {
    std::vector<std::byte> record;
    int32_t ios = units::read_record(inun, record);
    if (ios == units::iostat_end_of_file) return read_failure(ftype, ios, inun, errmes);
    std::size_t texts = 3;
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
    tsteqc(std::string_view(p, 4), "    ", "E 3 210", errmes);
    t.program.assign(p + 4, text_length);
    t.release.assign(p + 4 + text_length, text_length);
    if (texts == 3) t.date.assign(p + 4 + 2 * text_length, text_length);
}

}  // namespace

void wrcref(int32_t unit, std::string_view prognv, std::string_view ftype, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRCREF"};
    kv_callinfo::call_frame frame(name);
    const kind k = classify(ftype);
    if (k == kind::other) return stop("WRCREF", "E-UNEXPECTED FILE TYPE", termination::internal_error, errmes);
    creation_texts t;
    fixed::assign(t.program, prognv);
    relinf(t.release, errmes);
    kvtdc(t.date, errmes);
    switch (k) {
        case kind::header: return header_form_missing("WRCREF", errmes);
        case kind::formatted:
            write_line_or_stop(unit, "CREI", "WRCREF", errmes);
            write_line_or_stop(unit, t.program, "WRCREF", errmes);
            write_line_or_stop(unit, t.release, "WRCREF", errmes);
            return;
        case kind::unformatted:
            write_record_or_stop(unit, {bytes_of("CREI")}, errmes);
            write_record_or_stop(unit, {bytes_of("    "), bytes_of(t.program), bytes_of(t.release), bytes_of(t.date)},
                                 errmes);
            return;
        case kind::print:
            kv_output::kv_to_out('f', unit, R"(\\n ! This file was created )", fixed::trim(t.date),
                                 R"( by the program\\n !  )", fixed::trim(t.program), R"(\\n )",
                                 R"(! which accesses some of the routines in the KORVINE software release\\n !  )",
                                 fixed::trim(t.release), R"(\\n)");
            return;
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
    if (k == kind::header) {
        if (!write) return kvrew(inun, errmes);
        if (!har_files::file_has_header(inun, "XXCR")) return no_creation_info(inun, write, outun, errmes);
        return header_form_missing("RCREPW", errmes);
    }
    if (k == kind::formatted) {
        std::string line;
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
        if (read_first_record(inun, first) != 0) return no_creation_info(inun, write, outun, errmes);
        const std::string_view word(first.data(), first.size());
        if (word == "XXCR") {
            kvrew(inun, errmes);
            return header_form_missing("RCREPW", errmes);
        }
        if (word != "CREI") return no_creation_info(inun, write, outun, errmes);
        read_unformatted_texts(inun, ftype, t, errmes);
    }
    if (write) echo(t, outun);
}

void wrtmdt(int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRTMDT"};
    kv_callinfo::call_frame frame(name);
    (void)lname;
    if (tmdate.size() != stamp_length) {
        return stop("WRTMDT", "E-Unexpected TMDATE length", termination::internal_error, errmes);
    }
    const std::string_view type = fixed::trim(filtyp);
    if (type == "unformatted") return header_form_missing("WRTMDT", errmes);
    if (type != "formatted") return stop("WRTMDT", "E-Unexpected FILTYP", termination::internal_error, errmes);
    write_line_or_stop(outun, header, "WRTMDT", errmes);
    write_line_or_stop(outun, tmdate, "WRTMDT", errmes);
}

void rdtmdt(int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found, std::string& tmdate,
            std::string& lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDTMDT"};
    kv_callinfo::call_frame frame(name);
    found = false;
    if (tmdate.size() != stamp_length) {
        return stop("RDTMDT", "E-Unexpected TMDATE length", termination::internal_error, errmes);
    }
    fixed::assign(tmdate, "??");
    fixed::assign(lname, "?");
    const std::string_view type = fixed::trim(filtyp);
    if (type == "unformatted") return header_form_missing("RDTMDT", errmes);
    if (type != "formatted") return stop("RDTMDT", "E-Unexpected FILTYP", termination::internal_error, errmes);
    kvrew(rdunit, errmes);
    constexpr std::size_t line_field = 80;
    if (header.size() >= line_field) return stop("RDTMDT", "E-TEMPLN too short", termination::internal_error, errmes);
    std::string line;
    for (;;) {
        const int32_t ios = units::read_line(rdunit, line);
        if (ios == units::iostat_end_of_file) return;
        if (ios != 0) return stop_on_read_failure("RDTMDT", "E-Read error", ios, rdunit, errmes);
        // The line is read into an 80-character field and compared blank-padded.
        if (fixed::equal_padded(std::string_view(line).substr(0, line_field), header)) break;
    }
    found = true;
    if (const int32_t ios = units::read_line(rdunit, line); ios != 0) {
        return stop_on_read_failure("RDTMDT", "E-Read error", ios, rdunit, errmes);
    }
    fixed::assign(tmdate, line);
}
