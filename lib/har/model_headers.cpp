// Model identification and variable list headers of simulation files in both styles.
#include "har/model_headers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/get_routines.h"
#include "har/put_routines.h"
#include "har/read_write_error_handler.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"
#include "har/write_style.h"

namespace {

using read_write_error_handler::refuse_header_fault;

// Four blanks stand at the head of each untagged "4b" record. Reading MODL skips fill.size() bytes
// before the name, so writer and reader must share this one constant.
constexpr std::string_view fill = "    ";
constexpr std::size_t long_name_length = 70;
constexpr std::size_t modl_length = 60;
constexpr int32_t name_length = 15;

// Being noreturn, this can end the default case of description() and the unknown-style branches
// with no value to return after it.
[[noreturn]] void internal_stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// The run ends here in the caller's name when the lookup reports an error, so the value can be
// passed straight on as an argument without a test.
int32_t installation_constant(std::string_view caller, std::string_view key, std::string& errmes) {
    int32_t value = 0;
    kvbnf1(key, value, errmes);
    if (error_text::is_error(errmes)) termination::error_stop(caller, errmes, termination::ordinary_error);
    return value;
}

// A view, not a copy: the text must outlive the write that uses it. A literal such as "MODL" gives
// its 4 characters without the terminating null.
std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

// The pieces go out in the order given as one record. A nonzero status is a write failure reported
// under the caller's name, so callers test nothing.
void write_4b_record(std::string_view caller, int32_t unit, std::initializer_list<std::span<const std::byte>> pieces,
                     std::string& errmes) {
    if (const int32_t ios = sequential_blocks::write_next_record(unit, pieces); ios != 0) {
        stop_on_write_failure(caller, "E-Write error", ios, unit, errmes);
    }
}

// The style to read in: the file's own, or the caller's padded to two characters.
std::string style_of(int32_t unit, bool knowreadtype, std::string_view readtype, std::string& errmes) {
    // Two characters are both the room kvflwt gets for its answer and the length of the codes "4b"
    // and "ha" that callers compare with.
    std::string style = fixed::make(readtype, 2);
    if (!knowreadtype) kvflwt("rd", unit, style, errmes);
    return style;
}

// The record carries no lengths of its own, so the sizes of model and modeli on entry define its
// layout and must equal those used in writing. With 8 and 20 characters the name starts at byte 4,
// the version at 12 and the identifier at 16, and at least 36 bytes are needed.
void read_modl_4b(int32_t unit, std::string& model, int32_t& versio, std::string& modeli, std::string& errmes) {
    std::string tempch(4, ' ');
    posfil(unit, "MODL", tempch, errmes);
    std::vector<std::byte> record;
    const int32_t ios = sequential_blocks::read_next_record(unit, record);
    if (ios != 0) stop_on_read_failure("RMODEL", "E-Read error", ios, unit, errmes);
    // A record too short for that layout is refused before any byte is taken from it, since the
    // copies below would otherwise run past its end. A longer one is accepted and its tail
    // ignored.
    if (record.size() < fill.size() + model.size() + 4 + modeli.size()) {
        stop_on_read_failure("RMODEL", "E-Read error", units::iostat_bad_record, unit, errmes);
    }
    const char* at = reinterpret_cast<const char*>(record.data()) + fill.size();
    model.assign(at, model.size());
    at += model.size();
    // Copied bytewise because the version follows a text of any length and need not lie on a
    // 4-byte boundary.
    std::memcpy(&versio, at, 4);
    modeli.assign(at + 4, modeli.size());
}

// The three strings come back 60 characters wide in the order wmodel puts them: name, version,
// identifier. Name and identifier are then fitted to the caller's lengths, and the version is
// turned from text back into a number.
void read_modl_ha(int32_t unit, std::string& model, int32_t& versio, std::string& modeli, std::string& errmes) {
    std::array<std::string, 3> texts;
    texts.fill(std::string(modl_length, ' '));
    std::string lname(long_name_length, ' ');
    getcvc(unit, "MODL", texts, 3, 1, 3, static_cast<int32_t>(modl_length), lname, errmes);
    fixed::assign(model, texts[0]);
    fixed::assign(modeli, texts[2]);
    bool isint = false;
    // Two outcomes are told apart: an error from the conversion itself ends the run at once, while
    // text that is merely not a whole number is refused as a fault of the file, quoting what was
    // found.
    kvctai(fixed::trim(texts[1]), isint, versio, errmes);
    if (error_text::is_error(errmes)) termination::error_stop("RMODEL", errmes, termination::ordinary_error);
    if (!isint) {
        refuse_header_fault("RMODEL", unit, "MODL",
                      "gives the model version \"" + std::string(fixed::trim(texts[1])) + "\", not a whole number",
                      "E-Problem getting model version number", errmes);
    }
}

// The suffix for the long name of VARS. A '?' gives an empty text, which leaves the long name as
// plain "Names of the variables"; a letter outside the three is an internal error.
std::string_view description(char whichvar, std::string& errmes) {
    switch (whichvar) {
        case 'c': return "(condensed only)";
        case 'b': return "(condensed+backsolved)";
        case '?': return "";
        default: internal_stop("WRVARS", "E-Unexpected WhichVar:" + std::string(1, whichvar), errmes);
    }
}

}  // namespace

void wmodel(int32_t thisunit, std::string_view writetype, std::string_view model, int32_t modelversion,
            std::string_view modelidentifier, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WMODEL"};
    kv_callinfo::call_frame frame(name);
    if (writetype == "4b") {
        // The tag is a record by itself because rmodel positions on it with posfil and then takes
        // the record after it as the data.
        write_4b_record("WMODEL", thisunit, {bytes_of("MODL")}, errmes);
        // Name and identifier are written at full length, trailing blanks included, and the
        // version as its 4 bytes in memory, the form read_modl_4b copies back.
        write_4b_record("WMODEL", thisunit,
                        {bytes_of(fill), bytes_of(model), std::as_bytes(std::span(&modelversion, 1)),
                         bytes_of(modelidentifier)},
                        errmes);
        return;
    }
    if (writetype != "ha") internal_stop("WMODEL", "E-Unexpected WriteType:" + std::string(writetype), errmes);
    // The version becomes text because this header is a table of strings of one width. It gets the
    // same 60 characters as its neighbours, blank padded.
    std::string version(modl_length, ' ');
    int32_t length = 0;
    kvpitc(modelversion, version, length, errmes);
    const std::array<std::string, 3> texts{fixed::make(model, modl_length), version,
                                           fixed::make(modelidentifier, modl_length)};
    putcv(thisunit, "MODL", texts, 3, 1, 3, static_cast<int32_t>(modl_length),
          fixed::make("Model name, version number and model identifier", long_name_length), errmes);
}

void rmodel(int32_t unit, bool knowreadtype, std::string_view readtype, std::string& model, int32_t& versio,
            std::string& modeli, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RMODEL"};
    kv_callinfo::call_frame frame(name);
    const std::string style = style_of(unit, knowreadtype, readtype, errmes);
    if (style == "4b") return read_modl_4b(unit, model, versio, modeli, errmes);
    // Only the two known codes get past this point, whether the style came from the file or from
    // the caller.
    if (style != "ha") internal_stop("RMODEL", "E-Unexpected ReadType:" + style, errmes);
    read_modl_ha(unit, model, versio, modeli, errmes);
}

void tmodel(int32_t unit, std::string_view model, int32_t versio, std::string_view modeli, std::string& errmes) {
    static const kv_callinfo::routine_name name{"TMODEL"};
    kv_callinfo::call_frame frame(name);
    tstlei(0, unit, "E 1 110", errmes);
    // Trailing blanks are trimmed so that each closing quote follows the text directly, however
    // long the caller's fixed-length strings are.
    kv_output::kv_to_out('u', unit, "\\\\n THE UNDERLYING MODEL IS '", fixed::trim(model),
                         "'.\\\\n  VERSION NUMBER IS ", m_str::str_from_int(versio), "\\\\n   IDENTIFIER IS \\\\b'",
                         fixed::trim(modeli), "'");
}

// Names come first and counts second in both styles, the order in which rdvars reads them. The
// letter whichvar affects only the "ha" style, whose long name carries the description.
void wrvars(int32_t unit, std::string_view writetype, char whichvar, int32_t nvar, std::span<const std::string> var,
            std::span<const int32_t> vectle, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRVARS"};
    kv_callinfo::call_frame frame(name);
    if (writetype == "4b") {
        write_4b_record("WRVARS", unit, {bytes_of("VARS")}, errmes);
        // The block length comes from the installation constant mmrlch for characters and, below,
        // mmrli for integers.
        wr1c1b(unit, var, name_length, 1, nvar, installation_constant("WRVARS", "mmrlch", errmes), fill, errmes);
        wr1i1b(unit, vectle, 1, nvar, installation_constant("WRVARS", "mmrli", errmes), fill, errmes);
        return;
    }
    if (writetype != "ha") internal_stop("WRVARS", "E-Unexpected WriteType:" + std::string(writetype), errmes);
    // The longest description gives 23 + 22 = 45 characters, so none is cut at 70.
    const std::string lname = fixed::make("Names of the variables " + std::string(description(whichvar, errmes)),
                                          long_name_length);
    // The names as 15-character strings, whatever their length in the caller's table.
    std::vector<std::string> names(var.begin(), var.end());
    // A 12-character name gains three blanks and a longer one is cut at 15. rdvars refuses a VARS
    // header of a different width.
    for (std::string& n : names) n = fixed::make(n, name_length);
    putcv(unit, "VARS", names, static_cast<int32_t>(names.size()), 1, nvar, name_length, lname, errmes);
    putiv(unit, "VNCP", vectle, static_cast<int32_t>(vectle.size()), 1, nvar, 1,
          fixed::make("Number of components of variables at header VARS", long_name_length), errmes);
}

// Both styles fill the same four results: the names, nvar from the names, the counts, and ncounts
// from the counts. The checks after the branches therefore serve both.
void rdvars(int32_t unit, bool knowreadtype, std::string_view readtype, std::string_view name1, int32_t& mmaxle,
            int32_t& nvar, std::span<std::string> var, std::span<int32_t> vectle, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDVARS"};
    kv_callinfo::call_frame frame(name);
    const std::string style = style_of(unit, knowreadtype, readtype, errmes);
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    int32_t ncounts = 0;
    if (style == "4b") {
        std::string tempch(4, ' ');
        posfil(unit, "VARS", tempch, errmes);
        // The two runs are read in file order with no repositioning between them, so the names
        // must be taken before the counts.
        r1c1bd(unit, name1, var, name_length, 1, nvar, fill, tfilpb, errmes);
        r1i1bd(unit, name1, vectle, 1, ncounts, fill, tfilpb, errmes);
    } else if (style == "ha") {
        std::string lname(long_name_length, ' ');
        int32_t chl = 0;
        getcvn(unit, "VARS", var, static_cast<int32_t>(var.size()), 1, nvar, chl, lname, errmes);
        // The width is known only after the read. Another width means a header not laid out as
        // wrvars does it, and the run ends rather than going on with such names.
        if (chl != name_length) {
            refuse_header_fault("RDVARS", unit, "VARS",
                          "holds names of " + std::to_string(chl) + " characters where " +
                              std::to_string(name_length) + " are expected",
                          "E-NCRead/LLVC problem", errmes);
        }
        int32_t ncread = 0;
        getivn(unit, "VNCP", vectle, static_cast<int32_t>(vectle.size()), 1, ncounts, ncread, lname, errmes);
        // One count for each name means a single column; more would make the entries of vectle
        // something other than a plain list by variable.
        if (ncread != 1) {
            refuse_header_fault("RDVARS", unit, "VNCP",
                          "holds " + std::to_string(ncread) + " columns where 1 is expected",
                          "E--TYPE: 2  POSITION: 120", errmes);
        }
    } else {
        internal_stop("RDVARS", "E-Unexpected ReadType:" + style, errmes);
    }
    // Every name needs its count: a file with fewer would leave counts unset.
    if (ncounts != nvar) {
        refuse_header_fault("RDVARS", unit, "VNCP",
                      "holds " + std::to_string(ncounts) + " counts for the " + std::to_string(nvar) +
                          " names of header VARS",
                      "E--TYPE: 2  POSITION: 110", errmes);
    }
    // Only the first nvar entries belong to this file; the rest of the caller's array may hold old
    // values and must not reach the maximum.
    const auto counts = vectle.first(static_cast<std::size_t>(std::max(nvar, 0)));
    // Counts 5, 12 and 7 give 12. With no variables the result is 0, since max_element on an empty
    // range returns its end, which may not be dereferenced.
    mmaxle = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}
