/*
 * Builds the comment block that goes ahead of a labelled array: heading, underline, size and
 * optional label. The two public routines turn the argument sets and the dimensions into two
 * texts, then hand them to write_block, which lays out the lines and sends them to the unit. Both
 * texts stay empty for a scalar, and it is the empty size text that selects the scalar note. The
 * routines differ in how many arguments they take and in the wording they pass on.
 */
#include "statements/array_headings.h"

#include <vector>

#include "base/kv_callinfo.h"
#include "statements/statement_text.h"
#include "tables/element_names.h"

namespace {

using statement_text::nl;

constexpr std::size_t line_width = 128;

// How the two routines word the scalar note and the size.
struct wording {
    std::string scalar_note;     // after the name of a scalar
    std::string size_on_heading; // before the sizes on the heading
    std::string size_line;       // before the sizes on a line of their own
};

// Text beyond 128 characters is dropped without a message; shorter text is not padded.
std::string cut(std::string s) {
    if (s.size() > line_width) s.resize(line_width);
    return s;
}

std::string trimmed(const std::string& s) { return std::string(fixed::trim(s)); }

void write(int32_t txun, const std::string& text) { kv_output::kv_to_out_1('u', txun, text); }

// Writes the block; argtext and sizetext are empty for a scalar.
void write_block(int32_t txun, std::string_view csname, const std::string& argtext, const std::string& sizetext,
                 std::string_view wrlabel, const wording& w) {
    std::string heading = cut(" ! Values of " + statement_text::name_of(csname) + argtext);
    // Length of name and arguments alone, taken before a note or size is added; it decides the
    // size's place and the underline's length.
    const std::size_t l = heading.size();
    bool size_fits = true;
    if (sizetext.empty()) {
        heading = cut(heading + w.scalar_note);
    } else {
        // 20 is the length of mghwct's phrase " - an array of size ". With l = 27 and a size text
        // of 7 the sum is 54, so the size joins the heading; with l = 60 it is 87, over 78, and
        // the size gets its own line below.
        size_fits = l + sizetext.size() + 20 <= 78;
        if (size_fits) heading = cut(heading + w.size_on_heading + sizetext);
    }
    // The dashes stop at l, so a size or scalar note on the heading is not underlined.
    const std::string underline = cut(" !" + std::string(line_width - 2, '-')).substr(0, l);
    write(txun, std::string(nl) + " !" + std::string(nl) + trimmed(heading) + std::string(nl) + trimmed(underline) +
                    std::string(nl) + " !");
    if (!size_fits) write(txun, trimmed(cut(w.size_line + sizetext)) + std::string(nl) + " !");
    if (fixed::is_blank(wrlabel)) return;
    // The blank test above must come first: for an all-blank label find_first_not_of gives npos
    // and substr would throw.
    std::string label(wrlabel.substr(wrlabel.find_first_not_of(' ')));
    label = cut(label);
    // Brackets add 5 characters, so a label of 74 makes a line of 79. A longer one goes without
    // brackets, and the second cut leaves at most 125 of its characters after " ! ".
    const std::string line =
        fixed::trimmed_length(label) <= 74 ? " ! [" + trimmed(label) + "]" : cut(" ! " + label);
    write(txun, trimmed(line) + std::string(nl) + " !");
}

std::string separator(std::string_view setsep) { return setsep.empty() ? " " : std::string(setsep.substr(0, 1)); }

// Room left on the line for the argument text after the name.
std::size_t room_after(std::string_view csname) {
    // The fixed text takes 13 characters, so a name of 5 leaves 128 - 18 = 110. A name that fills
    // the line gives 0, since the unsigned subtraction would otherwise wrap to a huge size.
    const std::size_t used = std::string(" ! Values of ").size() + statement_text::name_of(csname).size();
    return used < line_width ? line_width - used : 0;
}

const wording mghwct_wording{"  (a single number)", " - an array of size ", " ! This array is of size "};

}  // namespace

void mghwct(int32_t txun, std::string_view csname, int32_t nind, const std::array<int32_t, 7>& num,
            std::string_view setsep, std::string_view wrlabel, const std::array<int32_t, 7>& stn,
            const std::array<int32_t, 7>& eln, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGHWCT"};
    kv_callinfo::call_frame frame(name);
    // stn, eln and num hold 7 entries, so a larger nind has to be caught before the helpers use
    // it.
    if (nind > 7) {
        statement_text::fatal("MGHWCT", "E-Cannot handle NIND>7. Use MGHWCT2 instead?", termination::internal_error,
                              errmes);
    }
    std::string argtext;
    std::string sizetext;
    if (nind >= 1) {
        // The buffer is exactly as long as the room left, which keeps name and arguments together
        // within one line.
        std::string sech(room_after(csname), ' ');
        int32_t lsech = 0;
        kvses2(nind, separator(setsep), stn, eln, mrmgcom1::vars(), pvinc3::vars(), sech, lsech, errmes);
        argtext = sech.substr(0, static_cast<std::size_t>(lsech));
        std::string size(line_width, ' ');
        int32_t lsize = 0;
        kvcxsz(nind, num, size, lsize, errmes);
        sizetext = size.substr(0, static_cast<std::size_t>(lsize));
    }
    write_block(txun, csname, argtext, sizetext, wrlabel, mghwct_wording);
}

void mghwct2(int32_t txun, std::string_view csname, std::string_view csvcdatatype, int32_t nind,
             const std::array<int32_t, 15>& num, std::string_view setsep, std::string_view wrlabel,
             const std::array<int32_t, 15>& setnoarray, const std::array<int32_t, 15>& eltnoarray,
             std::string& errmes) {
    std::string word;
    std::string with_article;
    // The match is exact, so an upper-case "R" ends in the fatal branch, before any line has been
    // written.
    if (csvcdatatype == "r") {
        word = "real", with_article = "a real";
    } else if (csvcdatatype == "i") {
        word = "integer", with_article = "an integer";
    } else if (csvcdatatype == "s") {
        word = "string", with_article = "a string";
    } else {
        statement_text::fatal("MGHWCT", "E-Unexpected type: " + std::string(csvcdatatype),
                              termination::internal_error, errmes);
    }
    const wording w{"  (a single " + word + ")", " - " + with_article + " array of size ",
                    " ! This " + with_article + " array is of size "};
    std::string argtext;
    std::string sizetext;
    if (nind >= 1) {
        // Limits the sizes copied from num below to the 15 it holds.
        const std::size_t n = static_cast<std::size_t>(std::min(nind, 15));
        std::string sech(room_after(csname), ' ');
        int32_t lsech = 0;
        kvses3(nind, separator(setsep), std::vector<int32_t>(setnoarray.begin(), setnoarray.end()),
               std::vector<int32_t>(eltnoarray.begin(), eltnoarray.end()), mrmgcom1::vars(), pvinc3::vars(), sech,
               lsech, errmes);
        argtext = sech.substr(0, static_cast<std::size_t>(lsech));
        std::string size(line_width, ' ');
        int32_t lsize = 0;
        int32_t acdim = nind;
        kvcxsz3(acdim, std::vector<int32_t>(num.begin(), num.begin() + static_cast<std::ptrdiff_t>(n)), size, lsize,
                errmes);
        sizetext = size.substr(0, static_cast<std::size_t>(lsize));
    }
    write_block(txun, csname, argtext, sizetext, wrlabel, w);
}
