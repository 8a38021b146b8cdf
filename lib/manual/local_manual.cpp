// The reference table of a local copy of the manual, and the choice between it and the
// built-in table for each reference.
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>

#include "base/char_helpers.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/os_services.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "manual/kvmanref.h"

namespace kvmanref {
namespace {

constexpr std::size_t line_columns = 200;  // a line is read as its first 200 characters

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// The next line as its first 200 characters; nothing at the end of the file or on a
// read error.
std::optional<std::string> next_line(int32_t unit) {
    std::string line;
    if (units::read_line(unit, line) != 0) return std::nullopt;
    if (line.size() > line_columns) line.resize(line_columns);
    return line;
}

// An integer field read as an I edit descriptor: blanks ignored, an all-blank field 0.
std::optional<int32_t> integer_field(std::string_view line, std::size_t first, std::size_t width) {
    std::string digits;
    for (std::size_t i = first; i < first + width && i < line.size(); ++i)
        if (line[i] != ' ') digits += line[i];
    if (digits.empty()) return 0;
    std::size_t start = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
    if (start == digits.size() || !std::all_of(digits.begin() + static_cast<std::ptrdiff_t>(start), digits.end(),
                                               [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<int32_t>(std::stol(digits));
}

// Reads the table from the open unit; false when the file is damaged: no marker, a bad
// count line or row line, no end marker, or a read error or end of file on the way.
bool read_table(int32_t unit) {
    state& v = vars();
    std::optional<std::string> line;
    while ((line = next_line(unit)) && line->find("BeginHelpIDs") == std::string::npos) {
    }
    if (!line || !(line = next_line(unit))) return false;
    const std::optional<int32_t> count = integer_field(*line, 0, 4);
    const std::optional<int32_t> date = integer_field(*line, 6, 8);
    const std::optional<int32_t> id_width = integer_field(*line, 16, 2);
    const std::optional<int32_t> sectionno_width = integer_field(*line, 20, 2);
    const std::optional<int32_t> text_width = integer_field(*line, 24, 2);
    if (!count || !date || !id_width || !sectionno_width || !text_width) return false;
    v.htm_nmanref = *count;
    v.htm_manref_creation_date = *date;
    v.htm_manref_id_fwidth = *id_width;
    v.htm_manref_sectionno_fwidth = *sectionno_width;
    v.htm_manref_text_fwidth = *text_width;
    // A date without a printable form would end the run when the table is taken up.
    if (v.htm_nmanref > max_rows || printable_date(v.htm_manref_creation_date).empty()) return false;
    for (int32_t i = 0; i < v.htm_nmanref; ++i) {
        if (!(line = next_line(unit)) || fixed::trimmed_length(*line) < 33) return false;
        const std::string_view l = *line;
        const auto row = static_cast<std::size_t>(i);
        fixed::assign(v.htm_manref_id[row], l.substr(0, 20));
        fixed::assign(v.htm_manref_sectionno[row], l.substr(20, 12));
        fixed::assign(v.htm_manref_text[row], l.substr(32, 70));
    }
    line = next_line(unit);
    return line && line->find("EndHelpIDs") != std::string::npos;
}

void corrupt_file_warning() {
    const state& v = vars();
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n %%WARNING. Corrupt ") + m_str::str(upper(manual_file_name)) +
                               m_str::str(" file. An error occurred reading"));
    kv_output::kv_to_out('t', 0, "    ", std::string(fixed::trim(v.fullnamekvhtmmanfile)),
                         ".  To fix this please re-install the manual using the ", std::string(manual_installer_name),
                         " install\\\\n", "  program. You can download the KORVINE manual from\\\\n", "    ",
                         std::string(manual_archive_page), ".\\\\n");
}

// Opens the manual file in dir on unit; false when it is not there or does not open.
bool open_in(std::string_view dir, int32_t unit, std::string& errmes) {
    state& v = vars();
    kvflfn(dir, manual_file_name, v.fullnamekvhtmmanfile, errmes);
    bool knowresult = false;
    bool exists = false;
    kvjobs::kvfileexists(v.fullnamekvhtmmanfile, knowresult, exists, errmes);
    if (!knowresult || !exists) return false;
    int32_t acrecl = 0;
    bool openok = false;
    opseq(unit, v.fullnamekvhtmmanfile, "old", "formatted", 0, acrecl, openok, errmes);
    return openok;
}

}  // namespace

void kvreadhtmmanrefs(bool& readok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVReadHTMManRefs"};
    kv_callinfo::call_frame frame(name);
    state& v = vars();
    readok = false;
    int32_t unit = 0;
    std::string description = "MREFUN";
    kvuni2("new", unit, description, errmes);
    const kvbas1_variables::variables& b = kvbas1_variables::vars();
    // A blank package directory is no place to look: the name alone would find a file of
    // that name in the current directory.
    const bool package_dir = b.envvaluekvdirknown && !fixed::is_blank(b.envvaluekvdirasstring);
    const bool opened = (package_dir && open_in(b.envvaluekvdirasstring, unit, errmes)) ||
                        open_in(default_installation_directory, unit, errmes);
    if (!opened) {
        kvunit("end", unit, errmes);
        return;
    }
    v.lenfullnamekvhtm = static_cast<int32_t>(fixed::trimmed_length(v.fullnamekvhtmmanfile));
    readok = read_table(unit);
    if (!readok) corrupt_file_warning();
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);
}

void kvfindhtmmanrefid(std::string_view id, bool& foundid, int32_t& idaddress, std::string& /*errmes*/) {
    const state& v = vars();
    foundid = false;
    idaddress = 0;
    for (int32_t i = 0; i < v.htm_nmanref; ++i) {
        if (fixed::equal_padded(v.htm_manref_id[static_cast<std::size_t>(i)], id)) {
            foundid = true;
            idaddress = i + 1;
            return;
        }
    }
}

void kvwhichmanref(std::string_view manrefid, std::string& secno, std::string& longtext, bool& haveextramess,
                   std::vector<std::string>& extramess, bool& found, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVWHICHMANREF"};
    kv_callinfo::call_frame frame(name);
    const state& v = vars();
    haveextramess = false;
    for (std::string& slot : extramess) fixed::assign(slot, "");
    int32_t row = 0;
    kvfindmanrefid(manrefid, row, errmes);
    found = row > 0;
    if (!found) return;
    const auto builtin = static_cast<std::size_t>(row - 1);
    fixed::assign(secno, v.manref_sectionno[builtin]);
    fixed::assign(longtext, v.manref_text[builtin]);

    const std::string file = upper(manual_file_name);
    const std::string date(fixed::trim(v.mr_cd_pstring));
    const std::string local_date(fixed::trim(v.htm_mr_cd_pstring));
    const std::string archive = "    " + std::string(manual_archive_page) + ".";
    const std::string dated = "  The reference given above is for the version of " + file + " dated";
    auto put = [&](std::initializer_list<std::string> lines) {
        std::size_t slot = 0;
        for (const std::string& l : lines)
            if (slot < extramess.size()) fixed::assign(extramess[slot++], l);
        haveextramess = true;
    };
    if (!v.havehtmmanrefs) {
        put({dated, "  " + date + ". A local copy of " + file + " was not found. Download",
             "  the appropriate version at:", archive});
        return;
    }
    if (v.htm_manref_creation_date == v.manref_creation_date) {
        // The same edition: the local row at the built-in position, when the local table
        // reaches that far.
        if (row <= v.htm_nmanref) {
            fixed::assign(secno, v.htm_manref_sectionno[builtin]);
            fixed::assign(longtext, v.htm_manref_text[builtin]);
        }
        return;
    }
    bool foundid = false;
    int32_t local = 0;
    kvfindhtmmanrefid(manrefid, foundid, local, errmes);
    const std::string local_file = "    " + std::string(fixed::trim(v.fullnamekvhtmmanfile));
    if (!foundid) {
        put({dated, "  " + date + ". The local file", local_file,
             "  is dated " + local_date + " and does not contain the reference given above.",
             "  Download the appropriate version at:", archive});
        return;
    }
    bool same_title = false;
    icceq2(v.htm_manref_text[static_cast<std::size_t>(local - 1)], v.manref_text[builtin], same_title, errmes);
    if (same_title) {
        fixed::assign(secno, v.htm_manref_sectionno[static_cast<std::size_t>(local - 1)]);
        return;
    }
    put({dated, "  " + date + ". The local file", local_file,
         "  is dated " + local_date + " and may be significantly different at the",
         "  given reference. Download the appropriate version at:", archive});
}

}  // namespace kvmanref
