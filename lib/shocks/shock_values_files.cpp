// The values of a shock statement from a file: "file <name> [header "XXXX" [slice "element"]]".
#include <array>
#include <numeric>

#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/cmf_parameters.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/creation_info.h"
#include "har/har_files.h"
#include "har/labelled_reads.h"
#include "har/metadata_queries.h"
#include "har/slice_reads.h"
#include "base/word_scanning.h"
#include "manual/kvmanref.h"
#include "shocks/shock_values_sources.h"
#include "tables/mrmgcom1.h"
#include "textdata/hmd_parser.h"
#include "textdata/text_array_single.h"

using namespace shock_sources;

namespace {

// What the file statement names.
struct file_request {
    // As typed in the statement, quotes and "<cmf>" included; prepared_name turns it into the name
    // that is opened.
    std::string name;
    std::string header;  // 4 characters; empty: a text file
    std::string slice;   // element; empty: the whole header
};

// What was found on the file.
struct file_values {
    // Filled in even when the values were not read, so that a wrong count can still be reported
    // with its number.
    int64_t ntemp = 0;  // values on the file (or in the slice)
    size_array4 sizes{};
    bool read = false;  // the values were read into the shock array
};

// Points at the last word taken with next, so the faulty word must have been consumed, not just
// peeked at, before this is called.
[[noreturn]] void syntax(value_context& c, std::string_view what, std::string_view word) {
    c.words.show(c.errmes);
    say(" Incorrect syntax for " + std::string(what) + " [" + std::string(word) + "]");
    shock_stop("E - Syntax error reading CMF shock statement", termination::ordinary_error, c.errmes);
}

// The text between double quotes, of 1 to `longest` characters; empty when the word is not that.
std::string between_quotes(std::string_view word, std::size_t longest) {
    // The shortest word accepted is one character in quotes, 3 in all; with longest 4, "ABCD" in
    // its quotes has 6 characters and is the longest. An empty pair of quotes gives an empty
    // result too, which the callers treat as a syntax error.
    if (word.size() < 3 || word.size() > longest + 2 || word.front() != '"' || word.back() != '"') return {};
    return std::string(word.substr(1, word.size() - 2));
}

// Looks at each optional keyword with peek and takes it only when it matches. A word that belongs
// to neither keyword therefore stays in the statement and is refused when read_file_values expects
// the ";".
file_request read_request(value_context& c) {
    file_request r;
    r.name = c.words.next(c.errmes);
    if (r.name == ";") c.words.refuse_missing(c.errmes);
    const std::string word = c.words.peek(c.errmes);
    // Only the first six letters are compared because the name may follow without a blank:
    // header"ABCD" arrives as one word of 12 characters, and its part from index 6 is the quoted
    // name. A bare "header" has size 6 and takes the name from the next word.
    if (word.size() < 6 || !shock_text::same_word(word.substr(0, 6), "header")) return r;
    c.words.next(c.errmes);
    const std::string header_word = word.size() == 6 ? c.words.next(c.errmes) : word.substr(6);
    const std::string header = between_quotes(header_word, 4);
    if (header.empty()) syntax(c, "header name", header_word);
    r.header = fixed::make(header, 4);
    // A slice is looked for only behind a header, so "slice" straight after the file name is not
    // taken as a keyword.
    if (!shock_text::same_word(c.words.peek(c.errmes), "slice")) return r;
    c.words.next(c.errmes);
    const std::string element_word = c.words.next(c.errmes);
    r.slice = between_quotes(element_word, 12);
    if (r.slice.empty()) syntax(c, "slice element name", element_word);
    return r;
}

// The name as the file is opened: no quotes, "<cmf>" replaced by the Command file's root.
std::string prepared_name(std::string name, std::string& errmes) {
    std::string text = fixed::make(name, 512);
    kvomq(text, errmes);
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    bool cmrtok = false;
    std::string root(512, ' ');
    int32_t lroot = 0;
    // The root is asked for only when there is a Command file; otherwise cmrtok stays false and
    // kvreps gets an empty root.
    if (iscmdf) mgcmrt(cmrtok, root, lroot, errmes);
    kvreps("cmf", cmrtok, iscmdf ? root : std::string(), text, errmes);
    return std::string(fixed::trim(text));
}

// The flag and the stored name are set only after the open has succeeded, since shock_stop does
// not return. Callers close the previous file first, as the same unit shkun is used again.
void open_shock_file(value_context& c, const std::string& name, std::string_view type) {
    file_conflicts::read_unless_written(name, "shock file");
    bool openok = false;
    opflpn(c.file.shkun, name, "old", type, openok, c.errmes);
    if (!openok) shock_stop("E-Shock file not opened", termination::ordinary_error, c.errmes);
    c.file.shkop = true;
    fixed::assign(c.file.shfile, name);
}

// The last value would land at tshock + ncsh + ntemp, which may equal the size but not pass it.
// With tshock 40, ncsh 10 and ntemp 50 the values take positions 51 to 100, so a shock array of
// 100 is just enough. Starting the sum with the 64-bit ntemp keeps a large count from overflowing.
bool has_room(const value_context& c, int64_t ntemp) {
    return static_cast<int64_t>(c.lists.shock.size()) >= ntemp + c.s.ncsh + c.lists.tshock;
}

// A header-array file stays open after its statement, and a following statement that names the
// same file, in any case of letters, uses it again. Reads the sizes first and the values only if
// they fit, so the result may carry a count with read still false.
file_values read_header_array(value_context& c, const file_request& r, const std::string& name) {
    shock_file& f = c.file;
    const bool same = f.header_file_open && shock_text::same_word(fixed::trim(f.shflol), name);
    if (!same) {
        close_shock_file(f, c.errmes);
        open_shock_file(c, name, "header");
        fixed::assign(f.shflol, name);
        f.header_file_open = true;
    }
    if (!har_files::file_has_header(f.shkun, r.header)) {
        say(" Header " + quoted(r.header) + " not found on shock file \\\\n " + quoted(name));
        shock_stop("E - Header not found on shock file", termination::ordinary_error, c.errmes);
    }
    file_values found;
    // The slice branch fills only the first seven sizes; the rest must be 1 so that they count as
    // absent dimensions.
    found.sizes.fill(1);
    if (!r.slice.empty()) {
        int32_t slicedim = 0;
        std::string lname(70, ' ');
        std::string mes(256, ' ');
        bool sliceok = false;
        bool noroom = false;
        std::array<int32_t, 7> nels{};
        gtrslc(f.shkun, r.header, r.slice, slicedim, false, c.lists.shock, "MMSHK", c.first(), nels, lname, false,
               sliceok, noroom, mes, c.errmes);
        // Lack of room is no error at this point: nels still gives the count, and read_file_values
        // decides from it whether the statement or the program is at fault.
        if (!sliceok && !noroom) {
            c.words.show(c.errmes);
            say(std::string(fixed::trim(mes)));
            shock_stop("E - error reading slice of header array", termination::ordinary_error, c.errmes);
        }
        std::copy(nels.begin(), nels.end(), found.sizes.begin());
        // The 64-bit starting value makes the whole product 64-bit. Sizes 3, 4 and five times 1
        // give 12 values.
        found.ntemp = std::accumulate(nels.begin(), nels.end(), int64_t{1}, std::multiplies<>());
        found.read = sliceok;
        return found;
    }
    char type = 'r';
    int32_t numdim = 0;
    int32_t total = 0;
    hahmd7(f.shkun, r.header, true, false, true, 'r', type, numdim, found.sizes, total, c.errmes);
    found.ntemp = total;
    if (!has_room(c, found.ntemp)) {
        // Too little room is expected only when the file holds more than the statement needs, for
        // example 12 values for 10; that goes back unread and is reported as a wrong count. If
        // even nextra values or fewer do not fit, the shock array itself is too small, which is an
        // internal error.
        if (found.ntemp <= c.nextra) shock_stop("E-MMSHK/NTEMP/NEXTRA problem 1", termination::internal_error, c.errmes);
        return found;
    }
    block_target target;
    target.readintosingle = true;
    target.singlearr = c.lists.shock;
    target.singlearrstpos = c.first();
    block_shape shape;
    // Start 1 and the full size in each dimension ask for the complete array, laid out as one
    // vector from c.first() on.
    for (std::size_t k = 0; k < 15; ++k) {
        shape.dimarray[k] = found.sizes[k];
        shape.stposarray[k] = 1;
        shape.hmtoreadarray[k] = found.sizes[k];
    }
    std::string lname(70, ' ');
    int32_t numdimonfile = 0;
    kvbas1_procedures::tphasetandeltinfo labels;
    kvbas1_procedures::tphabasicinfo basic;
    getv3hace(f.shkun, r.header, target, shape, false, lname, numdimonfile, false, labels, basic, c.errmes);
    found.read = true;
    return found;
}

// Closes whatever shock file is open, a header-array file included, before the text file takes the
// unit. The file is passed over twice: once for its sizes, then from the values' start for the
// values.
file_values read_text(value_context& c, const std::string& name) {
    close_shock_file(c.file, c.errmes);
    open_shock_file(c, name, "formatted");
    file_values found;
    char type = 'r';
    int32_t numdim = 0;
    txhmd2(c.file.shkun, true, type, numdim, found.sizes, c.errmes);
    // The clamp keeps the end iterator within the first 15 sizes whatever numdim comes back. With
    // numdim 0 the range is empty and the product is 1.
    found.ntemp = std::accumulate(found.sizes.begin(), found.sizes.begin() + std::clamp(numdim, 0, 15), int64_t{1},
                                  std::multiplies<>());
    if (!has_room(c, found.ntemp)) return found;
    // Back to the values' first line, past the creation lines a file written here begins with.
    rcrepw(c.file.shkun, "formatted", false, 0, c.errmes);
    single_text_array::args a;
    a.acttp = "r";
    a.actun = c.file.shkun;
    a.vect = c.lists.shock;
    a.vectst = c.first();
    a.dvname = "MMSHK";
    bool doneok = false;
    rwr7tx(a, doneok, c.errmes);
    if (!doneok) shock_stop("E-Error reading shocks (text file case)", termination::ordinary_error, c.errmes);
    found.read = true;
    return found;
}

// Step 8's shape test: data for the whole variable over two or more real dimensions must have
// the sizes of the variable's argument sets.
void check_shape(value_context& c, const file_values& found, bool slice) {
    // Sizes of 1 do not count as dimensions: 5 x 1 x 3 has two and is checked, while 1 x 15 has
    // one and passes as a plain vector whatever the variable's sets are.
    const auto dimensions = std::count_if(found.sizes.begin(), found.sizes.end(), [](int32_t n) { return n > 1; });
    if (!c.whole_variable() || dimensions < 2) return;
    size_array4 required{};
    required.fill(1);
    const auto sets = c.variable_sets();
    // Positions behind the last argument set keep size 1, so extra dimensions on the file are
    // compared with 1.
    for (std::size_t k = 0; k < sets.size() && k < required.size(); ++k) required[k] = mrmgcom1::vars().ssz(sets[k]);
    bool szok = false;
    bool perfm = false;
    kvchmd2(required, 7, found.sizes, slice ? "slice" : "data ", szok, perfm, c.errmes);
    if (szok) return;
    kvmanref::manreftt("kvd3.5.8", " [See section 5.8 of REZ-3.]\\\\n", c.errmes);
    shock_stop("E-Error reading shocks", termination::ordinary_error, c.errmes);
}

}  // namespace

// Reads the request, then the file, and only then the closing ";". The count is compared before
// found.read is looked at, because an unread file with a wrong count is the user's error and one
// with the right count is not.
void shock_sources::read_file_values(value_context& c) {
    const file_request r = read_request(c);
    bool echo = false;
    kveci(echo, c.errmes);
    // The setting fetched by kveci is kept and put back after the file has been read, so the
    // change to false covers only the opening and reading.
    kvseci(false, c.errmes);
    const std::string name = prepared_name(r.name, c.errmes);
    const file_values found = r.header.empty() ? read_text(c, name) : read_header_array(c, r, name);
    kvseci(echo, c.errmes);
    c.words.expect(";", c.errmes);
    if (found.ntemp != c.nextra) {
        c.words.show(c.errmes);
        const std::string expected = "\\\\n Expected " + std::to_string(c.nextra);
        const std::string count = std::to_string(found.ntemp);
        if (!r.slice.empty()) {
            say(expected + " values in slice " + quoted(r.slice) + " at header " + quoted(r.header));
            say("    on file " + quoted(name) + " but found " + count + ".");
        } else if (!r.header.empty()) {
            say(expected + " values at header " + quoted(r.header) + " on file " + quoted(name) + " but found " +
                count + ".");
        } else {
            say(expected + " values on shock file " + quoted(name) + " but found " + count + ".");
        }
        // Runs before the general stop so that a wrong shape, when there is one to report, ends
        // the run with its own message.
        check_shape(c, found, !r.slice.empty());
        shock_stop("E-Error reading shocks", termination::ordinary_error, c.errmes);
    }
    // Reached when the count is right but the values were not read, as for a slice with nextra
    // values that found no room.
    if (!found.read) shock_stop("E-Expect DONEOK or OkButNotRoomToRead true", termination::internal_error, c.errmes);
    // Equal counts do not prove equal shapes: 3 x 4 and 4 x 3 both hold 12 values.
    check_shape(c, found, !r.slice.empty());
    // Only a text file is closed; a header-array file is left open for the next statement that
    // names it.
    if (r.header.empty()) close_shock_file(c.file, c.errmes);
}
