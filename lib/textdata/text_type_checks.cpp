/*
 * Checks type letters, asks for the input order, and formats the comment, expression and position
 * texts that label matrices in text output. The three kvcpsz routines differ mainly in how they
 * bring their arrays to 64-bit spans; position_text does the shared checks and formatting. txsmhd
 * gets named arguments from kvses3 through argument_text and numeric ones from kvcpsz2, steering
 * both by the marks it puts in meln. An error is reported through stop_with_errmes and followed by
 * a return, so outputs not yet assigned keep their values.
 */
#include "textdata/text_type_checks.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/data_type_check.h"
#include "tables/element_names.h"
#include "terminal/prompted_input.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

constexpr int32_t line_width = 78;

// The match is on lower-case letters only, so 'R' is not a known type.
bool known_type(char tp) { return tp == 'r' || tp == 'i' || tp == 'c' || tp == 'd'; }

// The trimmed text, or one blank when it is blank.
std::string at_least_one(std::string_view s) {
    const std::string_view t = fixed::trim(s);
    return t.empty() ? std::string(" ") : std::string(t);
}

// text followed by gap blanks and "+" characters up to the end of the comment line.
std::string pad_with_plus(std::string text, std::size_t gap) {
    // This test also guards the unsigned subtraction below, which would wrap round for a longer
    // text. A text of 70 characters with gap 1 gets one blank and 7 plus signs, 78 in all; one of
    // 77 comes back unchanged.
    if (text.size() + gap >= static_cast<std::size_t>(line_width)) return text;
    text.append(gap, ' ');
    text.append(static_cast<std::size_t>(line_width) - text.size(), '+');
    return text;
}

void put_line(int32_t actun, std::string_view line) { kv_output::kv_to_out_1('u', actun, m_str::str(fixed::trim(line))); }

// The argument text of kvses3 for dimensions 1..csdim.
std::string argument_text(int32_t csdim, std::string_view sep, const dimension_slots& stn, const dimension_slots& meln,
                          const mrmgcom1::variables& model, const pvinc3::variables& store, std::string& errmes) {
    // Slot 0 is dropped here, so that dimension 1 becomes the first entry of each vector handed to
    // kvses3.
    const std::vector<int32_t> sets(stn.begin() + 1, stn.end());
    const std::vector<int32_t> elements(meln.begin() + 1, meln.end());
    std::string text(1024, ' ');
    int32_t length = 0;
    kvses3(csdim, sep, sets, elements, model, store, text, length, errmes);
    // A negative length gives an empty text, where the plain cast to an unsigned size would have
    // returned the whole blank buffer.
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

// A number outside 1..numst, such as the 0 of a dimension without a set, gives one blank and never
// reaches stnam.
std::string set_name(const mrmgcom1::variables& model, int32_t set) {
    if (set < 1 || set > model.numst) return " ";
    return at_least_one(model.stnam(set));
}

void write_labelled_comment(int32_t actun, std::string_view head, std::string_view tail) {
    std::string line = std::string(head) + " " + std::string(tail);
    // A head of 50 and a tail of 30 join to 81 characters, so the head goes out alone, cut at 78,
    // and the tail follows on a line of its own. That line needs its own "!" to remain a comment.
    if (line.size() > 72) {
        put_line(actun, fixed::trim(head).substr(0, line_width));
        line = "!  " + std::string(tail);
    }
    put_line(actun, pad_with_plus(line, 1));
}

// The position text shared by the kvcpsz family; bad_size is the family member's message
// for a negative size.
void position_text(std::string_view caller, std::string_view bad_size, int32_t acdim, std::span<const int64_t> starts,
                   std::span<const int64_t> sizes, std::string& chr, int32_t& lchar, std::string& errmes) {
    // Both checks on acdim come before the loop, which indexes the two spans without further
    // bounds tests.
    if (acdim < 1)
        return error_text::stop_with_errmes(caller, "E-Expected ACDIM at least 1", termination::internal_error, errmes);
    if (static_cast<std::size_t>(acdim) > std::min(starts.size(), sizes.size()))
        return error_text::stop_with_errmes(caller, "E-ACDIM larger than DIMARRAYS", termination::internal_error,
                                            errmes);
    std::string text = "(";
    int32_t placeholders = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(acdim); ++i) {
        const int64_t s = starts[i];
        const int64_t n = sizes[i];
        if (i > 0) text += ", ";
        // The sign of the start is tested first, so the size of a placeholder is never looked at.
        // Placeholders are numbered in order of appearance, not by dimension: starts 3, 1, -1 with
        // sizes 1, 5, 1 give "(3, 1-5, %1)".
        if (s < 0) {
            text += "%" + std::to_string(++placeholders);
        } else if (n == 1) {
            text += std::to_string(s);
        } else if (n == 0) {
            text += "0";
        } else if (n >= 2) {
            // The end is inclusive: start 4 with size 3 gives "4-6". In 64 bits the sum cannot
            // overflow for values that came from 32-bit arrays.
            text += std::to_string(s) + "-" + std::to_string(s + n - 1);
        } else {
            return error_text::stop_with_errmes(caller, bad_size, termination::internal_error, errmes);
        }
    }
    text += ")";
    // The room is checked before anything is stored, so a text that does not fit leaves chr and
    // lchar as they were.
    if (text.size() > chr.size())
        return error_text::stop_with_errmes(caller, "E-CHAR not long enough", termination::ordinary_error, errmes);
    fixed::assign(chr, text);
    lchar = static_cast<int32_t>(text.size());
}

}  // namespace

void kvcdt(char extp, char newtp, bool& dtok, std::string& errmes) {
    static const routine_name name{"KVCDT"};
    call_frame frame(name);
    // Only extp is checked here; newtp goes on to kvcdt2 as it came.
    if (!known_type(extp))
        return error_text::stop_with_errmes("KVCDT", "E-Unexpected EXTP: " + std::string(1, extp),
                                            termination::internal_error, errmes);
    kvcdt2(true, extp, newtp, dtok, errmes);
}

void txortr(int32_t rqdim, std::string& dftopt, std::string& errmes) {
    static const routine_name name{"TXORTR"};
    call_frame frame(name);
    std::string order = "col";
    // The question is put even when dftopt has no room for the answer, which is then dropped.
    if (rqdim > 1) {
        kv_output::kv_to_out_1('t', 0,
                               "\\\\n Are you going to input the data in row order [R]   (the default)                "
                               "       or in column order     [c] ?");
        std::string answer(1, ' ');
        ansck(answer, "rc ", errmes);
        if (answer[0] == 'r' || answer[0] == ' ') order = "row";
    }
    if (!dftopt.empty()) fixed::assign(dftopt, order);
}

// The caller's meln changes too: the row and column slots end at 0 with usesei, at -1 after
// dowrite alone, and stay untouched when both flags are false. Without usesei, csexp and lcsexp
// are not assigned.
void txsmhd(bool dowrite, int32_t actun, int32_t csdim, bool usesei, std::string_view csname, std::string_view sep,
            const dimension_slots& stn, dimension_slots& meln, const size_array4& rqmap, const size_array4& rqsz,
            const mrmgcom1::variables& model, const pvinc3::variables& store, std::string& csexp,
            int32_t& lcsexp, std::string& errmes) {
    static const routine_name name{"TXSMHD"};
    call_frame frame(name);
    // rqmap entries 0 (no dimension) land on the spare slot 0.
    auto& row = meln.at(static_cast<std::size_t>(rqmap[0]));
    // These are references into meln, so setting row or col changes what argument_text and kvcpsz2
    // see. When both rqmap entries are 0 they name the same spare slot, which neither of those
    // calls reads.
    auto& col = meln.at(static_cast<std::size_t>(rqmap[1]));
    if (dowrite) {
        row = -1;
        col = -1;
        if (usesei) {
            const std::string head =
                "! The matrix " + at_least_one(csname) + argument_text(csdim, sep, stn, meln, model, store, errmes);
            const std::string tail = " with %1 in " + set_name(model, stn.at(static_cast<std::size_t>(rqmap[0]))) +
                                     " and %2 in " + set_name(model, stn.at(static_cast<std::size_t>(rqmap[1]))) + ".";
            write_labelled_comment(actun, head, tail);
        } else {
            // With every size 1, position_text prints each fixed element as its bare number and
            // the two dimensions marked -1 as placeholders: row 1, column 2 and element 4 in
            // dimension 3 give "(%1, %2, 4)".
            const std::vector<int32_t> ones(15, 1);
            std::string position(512, ' ');
            int32_t length = 0;
            kvcpsz2(csdim, 15, std::span<const int32_t>(meln).subspan(1), ones, position, length, errmes);
            const std::string line = "! The " + position.substr(0, static_cast<std::size_t>(length)) +
                                     " submatrix with %1=1-" + std::to_string(rqsz[0]) + ", %2=1-" +
                                     std::to_string(rqsz[1]) + ".";
            // At 70 characters or fewer, the gap of 2 still leaves room for at least 6 plus signs.
            if (line.size() > 70)
                return error_text::stop_with_errmes("TXSMHD", "E-Line too long", termination::internal_error, errmes);
            put_line(actun, pad_with_plus(line, 2));
        }
    }
    if (!usesei) return;
    // The marks go from -1 to 0 only after the comment is written, because the comment needs %1
    // and %2 while the expression shows whole sets. Swapping the steps would lose the
    // placeholders.
    row = 0;
    col = 0;
    const std::string expression = at_least_one(csname) + argument_text(csdim, sep, stn, meln, model, store, errmes);
    // The length is stored before the room is checked, so after "E-CSEXP too short" lcsexp tells
    // how much room was needed.
    lcsexp = static_cast<int32_t>(expression.size());
    if (csexp.size() < expression.size())
        return error_text::stop_with_errmes("TXSMHD", "E-CSEXP too short", termination::internal_error, errmes);
    fixed::assign(csexp, expression);
}

void kvcpsz(int32_t acdim, const std::array<int32_t, 7>& s, const std::array<int32_t, 7>& n, std::string& chr,
            int32_t& lchar, std::string& errmes) {
    static const routine_name name{"KVCPSZ"};
    call_frame frame(name);
    // Since the arrays hold exactly 7 entries, this test catches a larger acdim before the general
    // one in position_text and gives a message that names the alternative.
    if (acdim > 7)
        return error_text::stop_with_errmes("KVCPSZ", "E-Cannot handle ACDIM>7. Use KVCPSZ2 instead?",
                                            termination::internal_error, errmes);
    const std::vector<int64_t> starts(s.begin(), s.end());
    const std::vector<int64_t> sizes(n.begin(), n.end());
    position_text("KVCPSZ", "E-Unexpected N value", acdim, starts, sizes, chr, lchar, errmes);
}

void kvcpsz2(int32_t acdim, int32_t dimarrays, std::span<const int32_t> startposarray,
             std::span<const int32_t> sizearray, std::string& chr, int32_t& lchar, std::string& errmes) {
    static const routine_name name{"KVCPSZ2"};
    call_frame frame(name);
    // The clamp keeps the copy within the span whatever dimarrays says: 15 over a span of 10 takes
    // 10 entries, and a negative value takes none. An acdim beyond what is left is then stopped in
    // position_text. The widened copies are temporaries that live until that call returns.
    const auto used = [dimarrays](std::span<const int32_t> a) {
        return std::vector<int64_t>(a.begin(), a.begin() + std::clamp<std::ptrdiff_t>(dimarrays, 0, std::ssize(a)));
    };
    position_text("KVCPSZ2", "E-Unexpected SizeArray value", acdim, used(startposarray), used(sizearray), chr, lchar,
                  errmes);
}

void kvcpsz3(int32_t acdim, int32_t dimarrays, std::span<const int64_t> startposarray,
             std::span<const int64_t> sizearray, std::string& chr, int32_t& lchar, std::string& errmes) {
    static const routine_name name{"KVCPSZ3"};
    call_frame frame(name);
    // The values are 64-bit already, so this clamps to a view of the caller's data instead of
    // copying it.
    const auto used = [dimarrays](std::span<const int64_t> a) {
        return a.first(static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(dimarrays, 0, std::ssize(a))));
    };
    position_text("KVCPSZ3", "E-Unexpected SizeArray value", acdim, used(startposarray), used(sizearray), chr, lchar,
                  errmes);
}
