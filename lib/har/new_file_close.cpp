/*
 * Closes a newly written header file after checking it for headers of the same name. The names are
 * collected while the file is still open, duphd compares them and prints a warning, and the
 * duplicate policy then decides whether the close goes ahead as asked or the run has an error with
 * the file kept or deleted. clnwhf is the entry for header-array files: it requires the unit to be
 * marked as one and clears the mark after a close without error. A file that is to be deleted, or
 * a policy of "i", skips the check.
 */
#include "har/new_file_close.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "har/duplicate_headers.h"
#include "har/har_files.h"
#include "har/har_records.h"
#include "har/header_index_types.h"
#include "har/metadata_queries.h"
#include "har/read_header_methods.h"

namespace {

// One width for names gathered and names compared; it also meets the minimum of 40 that lsthd2
// sets for its entries.
constexpr std::size_t name_width = 40;

// Blanks around the word and letter case do not matter: "DELETE  " counts as delete. The cast to
// unsigned char is needed because tolower is undefined for negative values.
bool is_delete(std::string_view status) {
    const std::string_view s = fixed::trim(status);
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "delete";
}

// The names of the headers of a header-array file as they stand in the file, in file
// order. The index cannot give them: it holds one header per name, letter case aside, so
// a name written twice is listed once there.
std::vector<std::string> names_on_file(int32_t unit) {
    std::vector<std::string> names;
    const int64_t size = har_records::file_size(unit);
    har_records::seek(unit, 1);
    // An empty file has no header to parse, so the loop must not start; it then gives an empty
    // list.
    bool at_end = size == 0;
    while (!at_end) {
        header_index_types::header_index_ref h;
        header_index_types::header_index_init(h);
        // The end flag is set by the same call that delivers a header, so the name is stored
        // before the flag is tested. Testing first would lose the last header.
        read_header_methods::parse_next_header(unit, h, at_end);
        names.push_back(fixed::make(h->header_name.chars(), name_width));
    }
    return names;
}

// The header names of a sequential header file.
std::vector<std::string> names_on_sequential_file(int32_t unit, std::string& errmes) {
    std::vector<std::string> one(1, std::string(name_width, ' '));
    int32_t nhead = 0;
    // A first pass only counts, so the single entry is enough; the second pass then gets a table
    // of exactly that size.
    lsthd2(unit, true, false, 1, "MMHEAD", one, nhead, errmes);
    // At least one entry is passed even when the count is 0; the final resize removes it again.
    std::vector<std::string> names(static_cast<std::size_t>(std::max(nhead, 1)), std::string(name_width, ' '));
    lsthd2(unit, false, false, static_cast<int32_t>(names.size()), "MMHEAD", names, nhead, errmes);
    names.resize(static_cast<std::size_t>(std::clamp<int32_t>(nhead, 0, static_cast<int32_t>(names.size()))));
    return names;
}

// Asks for the policy in force with "?"; the occurrence letter that comes back with it is not
// needed here.
char duplicate_policy(std::string& errmes) {
    char policy = ' ';
    char occurrence = ' ';
    kvdphs("?", policy, occurrence, 0, errmes);
    return policy;
}

// Both names are brought to 40 characters, so a difference in trailing blanks does not count. The
// comparison gets its own message text, leaving the caller's errmes untouched.
bool same_name(std::string_view a, std::string_view b) {
    bool answer = false;
    std::string local(70, ' ');
    iccheq(fixed::make(a, name_width), fixed::make(b, name_width), answer, local);
    return answer;
}

void position_line(int32_t position, std::string_view name) {
    kv_output::kv_to_out('t', 0, std::string(7, ' '), std::to_string(position), std::string(18, ' '),
                         std::string(fixed::trim(name)));
}

}  // namespace

// Compares each name with those after it and lists every group once. For AAA, BBB, aaa, AAA the
// pass for position 1 lists 1, 3 and 4, and position 3 is skipped because it matches position 1.
// disthd comes back true, and errmes unchanged, when all names differ.
void duphd(int32_t mmhead, int32_t nhead, std::span<const std::string> head, bool& disthd, std::string& errmes) {
    static const kv_callinfo::routine_name name{"DUPHD"};
    kv_callinfo::call_frame frame(name);
    disthd = true;
    // The smallest of the three bounds keeps the loops inside the table. Fewer than two names
    // cannot clash.
    const int32_t n = std::min({nhead, mmhead, static_cast<int32_t>(head.size())});
    if (n < 2) return;
    auto at = [&](int32_t k) { return std::string_view(head[static_cast<std::size_t>(k - 1)]); };
    for (int32_t i = 1; i < n; ++i) {
        bool reported = false;
        // A match with an earlier name means this group has already been listed in full.
        for (int32_t k = 1; k < i && !reported; ++k) reported = same_name(at(k), at(i));
        if (reported) continue;
        bool first_of_i = true;
        for (int32_t j = i + 1; j <= n; ++j) {
            if (!same_name(at(i), at(j))) continue;
            // disthd doubles as the mark that the general warning is still to be printed, so it
            // appears once, before the first group. The message set here starts with W: duplicates
            // alone are not yet an error.
            if (disthd) {
                kv_output::kv_to_out_1('t', 0,
                                       "\\\\n %%WARNING.   This Header Array file contains two or more\\\\n  different "
                                       "arrays with headers which are identical (apart");
                kv_output::kv_to_out_1('t', 0, "   from possible differences between upper and lower case\\\\n    letters).");
                kv_output::kv_to_out_1('t', 0,
                                       "\\\\n NOTE that a Header Array file should not contain two such\\\\n  headers "
                                       "because results of reading data from such a file");
                kv_output::kv_to_out_1('t', 0,
                                       "   are unpredictable.\\\\n\\\\n Details of such duplicate headers are displayed below.");
                termination::kvwrn("in", 1);
                fixed::assign(errmes, "W-Duplicate headers");
                disthd = false;
            }
            // The heading and the group's first position wait for an actual match, so unique names
            // print nothing.
            if (first_of_i) {
                kv_output::kv_to_out_1('t', 0, "\\\\n\\\\n **** Below are details of two (or more) identical headers. ***");
                kv_output::kv_to_out_1('t', 0, "\\\\n   POSITION ON FILE        HEADER\\\\n");
                position_line(i, at(i));
                first_of_i = false;
            }
            position_line(j, at(j));
        }
    }
    if (!disthd) kv_output::kv_to_out_1('t', 0, "**** END OF WARNING about duplicate headers.  ********\\\\n");
}

void clnw4bh4(int32_t unit, std::string_view status, bool ishafile, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLNW4BH4"};
    kv_callinfo::call_frame frame(name);
    // A file being deleted is not examined (the status word in the form the close takes);
    // under policy "i" duplicates are not even a warning, as the Command-file statement
    // promises.
    if (is_delete(status)) return clseq(unit, "delete", errmes);
    if (duplicate_policy(errmes) == 'i') return clseq(unit, status, errmes);

    const std::vector<std::string> names = ishafile ? names_on_file(unit) : names_on_sequential_file(unit, errmes);
    bool disthd = true;
    const auto nhead = static_cast<int32_t>(names.size());
    // The table size is passed as at least 1 even for a file without headers; duphd then returns
    // at once, with disthd true.
    duphd(std::max(nhead, 1), nhead, names, disthd, errmes);
    if (!disthd) {
        kviefn(0, unit, "Headers above are on file", errmes);
        char dupfat = ' ';
        char dupocc = 'y';
        // The answer on policy goes into its own text so that it can be told from the warning
        // duphd left in errmes.
        std::string e2(70, ' ');
        kvdphs("o", dupfat, dupocc, unit, e2);
        if (fixed::trim(e2) == "E-Duplicate headers") {
            fixed::assign(errmes, e2);
            if (dupfat == 'k') {
                // Kept as asked: the file takes its name now, so that the failed run's clean-up,
                // which removes only its staged results, leaves it.
                // A close or rename that fails is the run's error, and nothing is said kept.
                const std::string file = units::file_name(unit);
                // The file name is taken before the close, while the unit still has it. The close
                // reports into its own text so that errmes keeps the duplicate error unless
                // closing or publishing fails.
                std::string closing = fixed::blanks(70);
                clseq(unit, "keep", closing);
                if (!error_text::is_error(closing)) publish_result(file, closing);
                if (error_text::is_error(closing)) {
                    fixed::assign(errmes, closing);
                } else {
                    kv_output::kv_to_out_1('t', 0, "This new Header Array file kept despite the above errors.");
                }
            } else {
                kv_output::kv_to_out_1('t', 0, "This new Header Array file deleted because of the above errors.");
                clseq(unit, "delete", errmes);
            }
            // The file is already closed on both branches, so the return keeps the ordinary close
            // at the end from running a second time.
            peret("CLNW4BH4");
            return;
        }
        // Another error from the policy call replaces a warning or blank in errmes, but an error
        // already there stays.
        if (fixed::begins_with(e2, 'E') && !fixed::begins_with(errmes, 'E')) fixed::assign(errmes, e2);
    }
    clseq(unit, status, errmes);
}

void clnwhf(int32_t unit, std::string_view status, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLNWHF"};
    kv_callinfo::call_frame frame(name);
    bool ishafile = false;
    kvbas1_procedures::getkvishafile(unit, ishafile, errmes);
    if (!ishafile) {
        termination::error_stop("CLNWHF", "E-Expect IsHAFile to be true", termination::internal_error);
    }
    clnw4bh4(unit, status, true, errmes);
    // A warning about duplicates still counts as a successful close and clears the mark; with an
    // error in errmes the unit stays marked.
    if (!fixed::begins_with(errmes, 'E')) kvbas1_procedures::setkvishafile(unit, false, errmes);
}
