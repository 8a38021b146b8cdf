// The input line reader: one line from the terminal, the Stored-input file or a text file.
#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "base/char_helpers.h"
#include "base/compiler_stubs.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/os_services.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "terminal/input_line_source.h"
#include "terminal/prompted_input.h"

namespace input_lines {

// Made on the first call and shared by all callers; it holds the line counts and remembered
// Control-Z marks that kvstil manages.
state& vars() {
    static run_state::registered<state> s;
    return s;
}

}  // namespace input_lines

namespace {

constexpr std::size_t route_record_length = 512;  // characters read from the input route
// Counted after the comment is removed: a 512-character line whose comment starts at column 400
// passes, one with 501 characters of data does not.
constexpr std::size_t most_route_characters = 500;  // non-comment characters accepted there

using m_str::str_from_int;

enum class read_outcome { line, end_of_file, failure };

// Reads one line from standard input: the line end (and a CR before it) is not part of it.
read_outcome read_standard_input(std::string& line) {
    std::fflush(stdout);  // the prompt must be seen before the program waits
    line.clear();
    for (;;) {
        const int c = std::fgetc(stdin);
        if (c == EOF) {
            if (std::ferror(stdin)) {
                std::clearerr(stdin);  // so that asking again reads again
                return read_outcome::failure;
            }
            // A last line without a line end is still delivered; end of file is reported only when
            // nothing at all was read.
            if (line.empty()) return read_outcome::end_of_file;
            break;
        }
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return read_outcome::line;
}

// Maps the unit's status onto the same three outcomes as standard input, so read_from_route can
// treat both sources alike.
read_outcome read_unit(int32_t unit, std::string& line) {
    const int32_t ios = units::read_line(unit, line);
    if (ios == 0) return read_outcome::line;
    return ios == units::iostat_end_of_file ? read_outcome::end_of_file : read_outcome::failure;
}

// The line up to its "!" comment, from the first `length` characters of `record`.
std::string strip_comment(const std::string& record, std::size_t length, std::string& errmes) {
    std::string text = record.substr(0, length);
    int32_t newlen = 0;
    // kvisex sets newlen to the length before the comment. Zero gives an empty text, which both
    // readers take as a line to skip.
    kvisex(text, newlen, errmes);
    text.resize(static_cast<std::size_t>(newlen));
    return text;
}

int32_t installation_code(std::string_view key, std::string& errmes) {
    int32_t value = 0;
    kvbnf1(key, value, errmes);
    return value;
}

const char* source_text(char issti) {
    return issti == 'n' ? "terminal data (or input file)" : "Stored-input file";
}

// The control-character reports. Each ends the run.
[[noreturn]] void control_z_report(char issti, int32_t position, int32_t line_number, const std::string* cleaned,
                                   std::string& errmes) {
    const m_str::str head = m_str::str("\\\\n %% Found a Control-Z character in the ") + source_text(issti) +
                            "\\\\n   at character position " + str_from_int(position) + " in line " +
                            str_from_int(line_number);
    const m_str::str tail = "\\\\n   Please remove this character and try again.\\\\n";
    // cleaned is null when the Control-Z was remembered from an earlier line, whose text is no
    // longer at hand; only its position can then be reported.
    if (cleaned != nullptr) {
        kv_output::kv_to_out('t', 0, head, " \\\\n", std::string(fixed::trim(*cleaned)), tail);
    } else {
        kv_output::kv_to_out('t', 0, head, ".", tail);
    }
    kv_output::kv_to_out_1(
        't', 0, "[Having such a character before the end of the file will  confuse some compilers and editors.]\\\\n");
    error_text::stop_with_errmes("KVINC2", "E-Control character in Stored-input file/terminal input",
                                 termination::ordinary_error, errmes);
}

// Prints the character's code as well as the cleaned line, since the character itself no longer
// shows there. The code arrives as unsigned char, so values above 127 do not print as negative.
[[noreturn]] void control_character_report(char issti, int32_t position, int32_t line_number,
                                           const std::string& cleaned, unsigned char code, std::string& errmes) {
    kv_output::kv_to_out('t', 0, "\\\\n %% Found a Control Character in the ", source_text(issti),
                         "\\\\n   at character position ", str_from_int(position), " in line ",
                         str_from_int(line_number), "\\\\n", std::string(fixed::trim(cleaned)),
                         "\\\\n   Please remove this character and try again.\\\\n");
    kv_output::kv_to_out('t', 0, "   [The offending character has ICHAR value ", str_from_int(code), ".]\\\\n");
    error_text::stop_with_errmes("KVINC2", "E-Control character in Stored-input file/terminal input",
                                 termination::ordinary_error, errmes);
}

// Checks the first `length` characters of an input-route line for control characters.
// Tabs become blanks; a Control-Z as the last character is remembered for the source and
// becomes a blank. False when the run was ended.
bool check_control_characters(std::string& line, std::size_t length, char issti, int32_t line_number,
                              std::string& errmes) {
    const char tab = static_cast<char>(installation_code("tab", errmes));
    const char ctrlz = static_cast<char>(installation_code("ctrlz", errmes));
    std::string remembered(1, ' ');
    int32_t remembered_line = 0;
    int32_t remembered_position = 0;
    int32_t count = 0;
    kvstil("?", issti, remembered, remembered_line, remembered_position, count, errmes);
    // This is a view into line, so line must not change until the checks are done; the cleaned
    // text is written back only at the end.
    const std::string_view text = std::string_view(line).substr(0, length);
    if (remembered[0] == ctrlz && !fixed::is_blank(text)) {
        control_z_report(issti, remembered_position, remembered_line, nullptr, errmes);
    }
    std::string cleaned(length, ' ');
    bool any = false;
    int32_t first = 0;
    kvrmcc(text, std::string_view(&tab, 1), "", cleaned, any, first, errmes);
    if (any) {
        // first counts from 1, hence the shift to a string index.
        const char found = text[static_cast<std::size_t>(first - 1)];
        // The one control character let through is a Control-Z in the last significant position.
        // As first is the earliest one found, being last also means there is no other.
        if (found != ctrlz || static_cast<std::size_t>(first) != length) {
            if (found == ctrlz) {
                control_z_report(issti, first, line_number, &cleaned, errmes);
            } else {
                control_character_report(issti, first, line_number, cleaned, static_cast<unsigned char>(found),
                                         errmes);
            }
        }
        std::string mark(1, ctrlz);
        int32_t unused = 0;
        // Stored with its line and position, so that the check of the next line from this source
        // can report where it stood.
        kvstil("s", issti, mark, line_number, first, unused, errmes);
    }
    line.replace(0, length, cleaned);
    return true;
}

// At the end of an incomplete Stored-input file the terminal takes over, and its answers
// are appended to that file.
void finish_incomplete_file(int32_t stiun, std::string& errmes) {
    // Makes the terminal the source, so the next kvsti in read_from_route gives 'n' and the lines
    // come from standard input.
    kvssti("n", stiun, errmes);
    // The same unit now receives the answers: the echo step in read_from_route writes each
    // accepted line to it.
    kvssif(true, stiun, errmes);
    char logch = 'n';
    int32_t logun = 0;
    kvlog(logch, logun, errmes);
    if (logch != 'n') kvslog(true, logun, "b", errmes);
    bool endok = false;
    // The unit has just been read to its end and is now to be written, so it must be positioned
    // for appending before the first answer arrives.
    endseq(stiun, "formatted", endok, errmes);
    if (!endok) fixed::assign(errmes, "E-ENDSEQ failed");
    kviefn(0, stiun, "Finished reading incomplete Stored-input file", errmes);
    kv_output::kv_to_out_1('t', 0,
                           "\\\\n  Please respond to the previous prompt and to all that follow.\\\\n  "
                           "Your answers will be added to this Stored-input file.");
}

// One line from a text file, comment lines skipped. False when none was delivered.
bool read_from_unit(int32_t readun, bool isrec, std::string& text, std::string& errmes) {
    std::string record;
    for (;;) {
        // End of file and a read error are treated alike here: the caller expected a line. The run
        // stops, or in recovery mode the caller gets false.
        if (read_unit(readun, record) != read_outcome::line) {
            kv_output::kv_to_out_1('t', 0, "\\\\n Error reading from file.");
            if (!isrec) termination::error_stop("KVINC2", errmes, termination::unexpected_input);
            return false;
        }
        const std::size_t length = fixed::significant_length(record);
        // Pads a record shorter than the significant length, so that the first `length` characters
        // all exist.
        record.resize(std::max(record.size(), length), ' ');
        text = strip_comment(record, length, errmes);
        if (!text.empty()) return true;
    }
}

// One line from the input route. False when the run was ended.
bool read_from_route(bool isrec, std::string& text, std::string& errmes) {
    // Loops until a line with content arrives. Each turn asks for the source again, because the
    // turn before may have switched from an incomplete file to the terminal.
    std::string record;
    bool failed_last = false;
    for (;;) {
        kvcpmt(errmes);
        char issti = 'n';
        int32_t stiun = 0;
        kvsti(issti, stiun, errmes);
        std::string unused(1, ' ');
        int32_t unused_line = 0;
        int32_t unused_position = 0;
        int32_t line_number = 0;
        // Counted before the read and on every turn, so comment lines and failed attempts count
        // towards the line number that the control-character reports give.
        kvstil("i", issti, unused, unused_line, unused_position, line_number, errmes);

        const read_outcome got = issti == 'n' ? read_standard_input(record) : read_unit(stiun, record);
        if (got == read_outcome::failure) {
            kv_output::kv_to_out_1('t', 0, "\\\\n Error reading your input.");
            // Outside recovery mode the first read error ends the run; in recovery mode the user
            // gets one more try.
            if (!isrec) {
                termination::error_stop("KVINC2", errmes, termination::unexpected_input);
            }
            // An input that fails again at once (a folder, a closed descriptor) cannot be
            // answered again: asking without end would fill the terminal and the log.
            if (failed_last) {
                error_text::stop_with_errmes("KVINC2", "E--READ ERROR", termination::ordinary_error, errmes);
            }
            failed_last = true;
            kv_output::kv_to_out_1('t', 0, "\\\\n Please input it again.");
            continue;
        }
        // Only failures in direct succession count, so a later error after a good read again gets
        // its retry.
        failed_last = false;
        // What the end means depends on the source: for 'n' and 'u' the run stops, and for 'a',
        // the incomplete file, the terminal carries on from there.
        if (got == read_outcome::end_of_file) {
            if (issti == 'n') {
                kv_output::kv_to_out_1('t', 0,
                                       "\\\\n  **STOP since end of file reached during\\\\n    a read statement "
                                       "from default input unit *.");
                error_text::stop_with_errmes("KVINC2", "E--END OF FILE DURING READ", termination::ordinary_error,
                                             errmes);
            }
            if (issti == 'u') {
                fixed::assign(errmes, "E--END OF FILE DURING READ");
                termination::error_stop("KVINC2", errmes, termination::end_of_file_error, std::nullopt, stiun);
            }
            if (issti != 'a') {
                error_text::stop_with_errmes("KVINC2", "E-Unexpected ISSTI", termination::internal_error, errmes);
            }
            finish_incomplete_file(stiun, errmes);
            continue;
        }

        // The cut comes before all checks, so anything past character 512, control characters
        // included, is dropped without a message.
        if (record.size() > route_record_length) record.resize(route_record_length);
        const std::size_t length = fixed::significant_length(record);
        record.resize(std::max(record.size(), length), ' ');
        if (!check_control_characters(record, length, issti, line_number, errmes)) return false;

        // Taken before the comment is stripped, so the log and the stored file keep comments and
        // whole comment lines; tabs are already blanks.
        const std::string echo(fixed::trim(std::string_view(record).substr(0, length)));
        kv_output::kv_to_out_1('t', 0, echo);
        bool sif = false;
        int32_t sifun = 0;
        kvsif(sif, sifun, errmes);
        if (sif) kv_output::kv_to_out_1('f', sifun, echo);

        text = strip_comment(record, length, errmes);
        // Comment lines have been echoed and counted by now; they are just not handed to the
        // caller.
        if (text.empty()) continue;  // a comment line
        if (text.size() > most_route_characters) {
            kv_output::kv_to_out('t', 0,
                                 "\\\\n %% Problem reading input from terminal (or STI file).\\\\n  Maximum number of "
                                 "characters accepted is ",
                                 str_from_int(static_cast<int32_t>(most_route_characters)),
                                 " but\\\\n   input line has at least ", str_from_int(static_cast<int32_t>(text.size())),
                                 " non-comment characters.\\\\n");
            error_text::stop_with_errmes("KVINC2", "E-Terminal input too long", termination::ordinary_error, errmes);
        }
        return true;
    }
}

}  // namespace

namespace input_lines {

bool read_whole_line(int32_t readun, std::string& text, std::string& errmes) {
    bool isrec = false;
    kvrec(isrec, errmes);
    return readun == 0 ? read_from_route(isrec, text, errmes) : read_from_unit(readun, isrec, text, errmes);
}

}  // namespace input_lines

// Delivers one line in the caller's text. chstr must already have its intended width, because the
// assignment fits the line to it; on failure chstr is untouched and doneok stays false.
void kvinc2(int32_t readun, std::string& chstr, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINC2"};
    kv_callinfo::call_frame frame(name);
    doneok = false;
    std::string text;
    if (!input_lines::read_whole_line(readun, text, errmes)) return;
    fixed::assign(chstr, text);
    doneok = true;
}

void kvincs(std::string& chstr, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVINCS"};
    kv_callinfo::call_frame frame(name);
    bool doneok = false;
    kvinc2(0, chstr, doneok, errmes);
    // In recovery mode a failed read comes back as doneok false. This caller has no way to pass
    // that on, so it stops.
    if (!doneok) error_text::stop_with_errmes("KVINCS", "E-DONEOK problem", termination::internal_error, errmes);
}

void kvpaus(std::string& ans, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVPAUS"};
    kv_callinfo::call_frame frame(name);
    kvincs(ans, errmes);
}

void debug_pause(std::string_view message, int32_t chars, std::string& errmes) {
    kv_output::kv_to_out_1('t', 0, message);
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    // Waits only with a real terminal on standard input. With redirected input the pause would
    // swallow a line meant for the next prompt.
    if (iscmdf || ::isatty(STDIN_FILENO) != 1) return;
    // The width must be set before the call, since kvincs fits the answer to the text it is given.
    std::string line = fixed::blanks(static_cast<std::size_t>(chars));
    kvincs(line, errmes);
}

void kvcpmt(std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCPMT"};
    kv_callinfo::call_frame frame(name);
    std::string opsystem = fixed::blanks(7);
    kvwopsys(opsystem, errmes);
    // On other systems nothing is written, so calling this before each read costs no extra output
    // there.
    if (opsystem == "windows") kv_output::kv_to_out_1('t', 0, "\\\\n ");
}

// Keeps a separate slot for the terminal ('n') and for Stored-input files (any other letter), so
// line numbers and marks of the two do not mix. Which arguments are read or set depends on the
// action: "s" reads the three err values, "?" sets them and curlno, and "i" sets only curlno.
void kvstil(std::string_view action, char issti, std::string& errch, int32_t& errlno, int32_t& errcno,
            int32_t& curlno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVSTIL"};
    kv_callinfo::call_frame frame(name);
    auto& s = input_lines::vars();
    input_lines::slot& slot = s.slots[issti == 'n' ? 0 : 1];
    const std::string_view act = fixed::trim(action);
    if (act == "b") {
        // Resets the whole state, whichever source issti names.
        s.reset();
    } else if (act == "i") {
        // Raised before it is returned, so curlno is the number of the line about to be read.
        curlno = ++slot.svecur;
    } else if (act == "s") {
        // An empty text is stored as a blank, which the Control-Z check takes as nothing
        // remembered.
        slot.svech = errch.empty() ? ' ' : errch[0];
        slot.svelno = errlno;
        slot.svecno = errcno;
    } else if (act == "?") {
        fixed::assign(errch, std::string_view(&slot.svech, 1));
        errlno = slot.svelno;
        errcno = slot.svecno;
        curlno = slot.svecur;
    } else {
        error_text::stop_with_errmes("KVSTIL", "E-Unexpected ACTION=" + std::string(action),
                                     termination::internal_error, errmes);
    }
}
