/*
 * Prints the log line that tells of an array read or written, and answers whether the put routines
 * should echo and which headers they must leave out. The setting is fetched through kveha each
 * time it is needed. rprwhs widens its sizes to 8 bytes and hands over to rprwhsv3, which builds
 * the line from action, type, sizes and header. The two uses of the setting differ: echo_on wants
 * "on" or "local", whereas rprwhsv3 is silent only for "off".
 */
#include "har/put_echo.h"

#include <array>
#include <cctype>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "tables/element_names.h"

namespace put_echo {

bool echo_on() {
    std::string eha(5, ' ');
    // A message text of its own, as echo_on has no errmes to pass on.
    std::string local(70, ' ');
    kveha(eha, local);
    const std::string_view e = fixed::trim(eha);
    return e == "on" || e == "local";
}

bool is_bookkeeping(std::string_view header) {
    // The length is tested first, so a name shorter than two characters is never indexed beyond
    // its end. The casts matter because toupper is undefined for negative values.
    return header.size() >= 2 && std::toupper(static_cast<unsigned char>(header[0])) == 'X' &&
           std::toupper(static_cast<unsigned char>(header[1])) == 'X';
}

}  // namespace put_echo

namespace {

constexpr std::size_t longest_line = 200;

[[noreturn]] void internal_stop(std::string_view text) {
    termination::error_stop("RPRWHSV3", text, termination::internal_error);
}

}  // namespace

void rprwhsv3(std::string_view act, std::string_view type, int32_t nsize, std::span<const int64_t> size,
              int32_t stringlength, bool rphead, std::string_view header, int32_t linwid, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RPRWHSV3"};
    kv_callinfo::call_frame frame(name);
    std::string eha(5, ' ');
    kveha(eha, errmes);
    if (fixed::trim(eha) == "off") return;
    if (act.size() != 1 || type.size() != 1) return internal_stop("E-length error");
    std::string line;
    if (act == "r") line = "(Read ";
    if (act == "w") line = "(Written ";
    switch (type[0]) {
        case 'r': line += "real array, size "; break;
        case 's': line += "real (single) array, size "; break;
        case 'd': line += "real (double) array, size "; break;
        case 'i': line += "integer array, size "; break;
        case 'c': line += "array of strings, each of length " + std::to_string(stringlength) + ", size "; break;
        default: return internal_stop("E-ACT or TYPE incorrect");
    }
    // An unknown action has left the line without its opening words, so the run stops before
    // anything is printed.
    if (act != "r" && act != "w") return internal_stop("E-ACT or TYPE incorrect");

    std::array<int64_t, 15> sizes;
    sizes.fill(1);
    int32_t last = 0;  // the last position whose size is not 1
    // Bounded by nsize, by the 15 places and by the span itself; places not filled stay 1.
    for (int32_t k = 0; k < nsize && k < 15 && static_cast<std::size_t>(k) < size.size(); ++k) {
        sizes[static_cast<std::size_t>(k)] = size[static_cast<std::size_t>(k)];
        // Trailing sizes of 1 are left out of the report: 3, 1, 4, 1 gives last = 3, and all ones
        // give 0.
        if (sizes[static_cast<std::size_t>(k)] != 1) last = k + 1;
    }
    std::string text(200, ' ');
    int32_t length = 0;
    kvcxsz2i8(last, sizes, text, length, errmes);
    line += fixed::trim(text);

    if (rphead) {
        const std::size_t h = fixed::significant_length(header);
        // Tested before the header is added. With linwid 80 and a header of 4 characters, a line
        // of 74 passes (79) and one of 75 stops the run (80).
        if (line.size() + 1 + h >= static_cast<std::size_t>(std::max(linwid, 0))) {
            // The string length and the sizes are the array's, from the user's files.
            kv_output::kv_to_out('t', 0, "\\\\n %% The report of header \"", std::string(header.substr(0, h)),
                                 "\" does not fit a line of ", std::to_string(linwid), " characters:\\\\n  ",
                                 fixed::trim(line.substr(0, longest_line)),
                                 "\\\\n  Give the array shorter strings or fewer or smaller sets.");
            termination::error_stop("RPRWHSV3", "E-LINWID too small", termination::reached_by_input);
        }
        line += ", header \"" + std::string(header.substr(0, h)) + "\"";
    }
    line += ".)";
    kv_output::kv_to_out_1('t', 0, fixed::trim(line.substr(0, longest_line)));
}

void rprwhs(std::string_view act, std::string_view type, int32_t nsize, std::span<const int32_t> size, bool rphead,
            std::string_view header, int32_t linwid, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RPRWHS"};
    kv_callinfo::call_frame frame(name);
    if (type != "r" && type != "i") {
        termination::error_stop("RPRWHS", "E-Unexpected TYPE: " + std::string(type), termination::internal_error);
    }
    std::array<int64_t, 15> sizes;
    sizes.fill(1);
    for (int32_t k = 0; k < nsize && k < 15 && static_cast<std::size_t>(k) < size.size(); ++k) {
        sizes[static_cast<std::size_t>(k)] = size[static_cast<std::size_t>(k)];
    }
    // The string length of 1 is only a filler, since type 'c' has been refused above.
    rprwhsv3(act, type, nsize, sizes, 1, rphead, header, linwid, errmes);
}
