/*
 * Writes set element names and data arrays to an output unit, reading the set tables from the
 * shared state of mrmgcom1 and the names from pvinc3. A single-set write goes through mgwse, which
 * confirms that the names are known and then picks the writer for the format letter. mgwase walks
 * the whole set table and gives each set it writes a header of its own. mgwrig checks its sets
 * first, then writes any set declarations, the heading, the values and the closing mark in that
 * order, because the text goes straight to the unit. The caller's setdn string carries from call
 * to call which sets are already declared.
 */
#include "rwd/set_writes.h"

#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "rwd/gams_names.h"
#include "rwd/item_tables.h"
#include "rwd/text_lines.h"
#include "tables/mrmgcom1.h"
#include "textdata/strings_text.h"

namespace {

using text_lines::nl;
using text_lines::trimmed;

// Stops unless the names of set setno are known: a set given only its size has none to write,
// and the WRITE statement must change.
bool names_known(std::string_view caller, int32_t setno) {
    const auto& m = mrmgcom1::vars();
    const std::string& st = m.stelst(setno);
    if (st == "k") return true;
    kv_output::kv_to_out('t', 0, " The elements of set '", std::string(trimmed(m.stnam(setno))),
                         "' have no names, so they cannot be written: the WRITE must name a set whose elements are"
                         " listed or read.");
    termination::error_stop(caller, "E-Unexpected STELST " + st, termination::reached_by_input);
}

void put_names(int32_t actun, int32_t setno, std::string_view header, std::string_view lname, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The store holds the names of many sets together; stadd gives where this set's names start
    // and ssz how many there are.
    const auto& store = pvinc3::vars();
    putcv(actun, header, store.stel.store(), store.mmel, m.stadd(setno), m.ssz(setno), lengths::llstel, lname,
          errmes);
}

// "(I4.4)" of n; a number of more than four digits cannot be written.
std::string four_digits(std::string_view caller, int32_t n) {
    // The format pads with zeros, so 7 becomes "0007" and the result has exactly four characters,
    // the longest header unique_header accepts.
    if (n > 9999) termination::error_stop(caller, "E-INTERNAL WRITE ERROR", termination::internal_write_error);
    return fortran_format::format_int("I4.4", n);
}

// The header of set setno in mgwase: its element header, else its number, moved on by numst
// while it equals another set's element header.
std::string unique_header(int32_t setno) {
    const auto& m = mrmgcom1::vars();
    std::string header = m.stelhd(setno);
    if (fixed::trimmed_length(header) > 4)
        termination::error_stop("MGWASE", "E-Cannot write header longer than 4 here", termination::internal_error);
    bool numbered = fixed::is_blank(header);
    int32_t tried = setno;
    if (numbered) header = four_digits("MGWASE", tried);
    for (;;) {
        bool clash = false;
        // A set's own element header must not count as a clash with itself, so j == setno is
        // skipped while that header is in use. Once a number is in use it is compared with every
        // set's header, this set's included.
        for (int32_t j = 1; j <= m.numst && !clash; ++j)
            clash = (numbered || j != setno) && rwd_tables::same_name(header, m.stelhd(j));
        if (!clash) return header;
        // Stepping by numst keeps generated numbers of different sets apart, since each stays
        // equal to its set number modulo numst. With 12 sets, set 3 without a header tries "0003";
        // if another set has that as its element header, it takes "0015". If sets 2 and 4 share a
        // header, they move to "0014" and "0016".
        tried += m.numst;
        header = four_digits("MGWASE", tried);
        numbered = true;
    }
}

}  // namespace

void mgwse(char flform, int32_t actun, int32_t setno, std::string_view header, std::string_view lname,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWSE"};
    kv_callinfo::call_frame frame(name);
    if (!names_known("MGWSE", setno)) return;
    switch (flform) {
        case 'h': put_names(actun, setno, header, lname, errmes); return;
        case 't': {
            const auto& m = mrmgcom1::vars();
            txwcar(actun, pvinc3::vars().stel.store(), lengths::llstel, m.stadd(setno), m.ssz(setno),
                   lengths::llstel, false, "", "", errmes);
            return;
        }
        case 'g': mgwseg(actun, setno, errmes); return;
        default:
            termination::error_stop("MGWSE", "E-Unexpected FLFORM: " + std::string(1, flform),
                                    termination::internal_error);
    }
}

// Does no check of stelst itself: a new caller must first make sure it is "k", as mgwse and mgwrig
// do.
void mgwseg(int32_t actun, int32_t setno, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGWSEG"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    text_lines::put(actun, std::string(nl) + "SET " + trimmed(m.stnam(setno)) + " /" + std::string(nl));
    for (int32_t k = 1; k <= m.ssz(setno); ++k) text_lines::put(actun, trimmed(rwd_tables::element_name(setno, k)));
    text_lines::put(actun, std::string(nl) + "/;");
}

void mgwase(char flform, int32_t actun, bool fstpas, bool postsimpass3, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWASE"};
    kv_callinfo::call_frame frame(name);
    if (!fstpas && !postsimpass3) {
        termination::error_stop("MGWASE", "E-Expect FSTPAS or PostsimPass3 to be true here",
                                termination::internal_error);
    }
    kv_output::kv_to_out_1('t', 0, std::string(nl) + " (Writing all sets with known elements.)");
    if (flform != 'h') {
        termination::error_stop("MGWASE", "E-Unexpected FLFORM", termination::internal_error);
    }
    const auto& m = mrmgcom1::vars();
    for (int32_t s = 1; s <= m.numst; ++s) {
        if (m.stelst(s) != "k") continue;
        // When both flags are true, fstpas decides and the sets marked "n" are written.
        if (!(fstpas ? m.stpostsim(s) == "n" : m.stpostsim(s) == "y")) continue;
        const std::string header = unique_header(s);
        const std::string lname = fixed::make("Set " + m.stnam(s) + " " + m.stlb(s), 70);
        kv_output::kv_to_out_1('t', 0, " (Set '" + trimmed(m.stnam(s)) + "')");
        put_names(actun, s, header, lname, errmes);
        // An errmes that begins with 'E' ends the loop, so the sets after this one are not written
        // and the caller receives the message.
        if (fixed::begins_with(errmes, 'E')) return;
    }
}

void mgwrig(int32_t actun, const gams_array& a, bool report, bool wrsets, std::string& setdn, bool gmshsa,
            std::string_view gmdesc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWRIG"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    auto stop = [](std::string_view text) { termination::error_stop("MGWRIG", text, termination::internal_error); };
    if (a.dattp != 'r' && a.dattp != 'i') return stop("E-Unexpected DATTP");
    const int32_t csdim = a.csdim;
    // Every set's names before any set is written (MGWSEG takes them as known).
    for (int32_t k = 0; k < csdim; ++k) {
        // Set numbers count from 1, so this test has to come before stn[k] is used as an index
        // into the set tables.
        if (a.stn[k] < 1) return stop("E-SETNO problem");
        if (m.stelst(a.stn[k]) != "k") {
            kv_output::kv_to_out('t', 0, " Coefficient '", trimmed(a.csname), "' is written over set '",
                                 trimmed(m.stnam(a.stn[k])),
                                 "', whose elements have no names: a g file names every element, so the WRITE"
                                 " must be of a coefficient whose sets are listed or read.");
            termination::error_stop("MGWRIG", "E-The elements of one of the sets have not been specified",
                                    termination::reached_by_input);
        }
    }
    if (wrsets) {
        if (static_cast<int32_t>(setdn.size()) != m.mmnst) return stop("E-MMNST2 problem");
        for (int32_t k = 0; k < csdim; ++k) {
            // Marking the set at once also covers a coefficient with the same set twice: for sets
            // (4,4) the first argument writes set 4 and changes its letter from 'n' to 'w', and
            // the second finds 'w' and writes nothing.
            char& done = setdn.at(static_cast<std::size_t>(a.stn[k] - 1));
            if (done == 'n') {
                mgwseg(actun, a.stn[k], errmes);
                done = 'w';
            } else if (done != 'w') {
                return stop("E-SETDN problem");
            }
        }
    }
    std::string line = csdim > 0 ? "PARAMETER " : "SCALAR ";
    const std::string declared = gams_names::declared(a.csname);
    line += declared;
    if (declared != trimmed(a.csname)) {
        kv_output::kv_to_out('t', 0, R"(\\n %%WARNING. ')", trimmed(a.csname), "' is declared as '", declared,
                             "' in the GAMS file (a name there has at most ", std::to_string(gams_names::length),
                             " characters).");
        termination::kvwrn("in", 1);
    }
    for (int32_t k = 0; k < csdim; ++k) {
        if (gmshsa) line += (k == 0 ? "(" : ",") + trimmed(m.stnam(a.stn[k])) + (k == csdim - 1 ? ")" : "");
    }
    const std::string desc = trimmed(gmdesc);
    line += " " + (desc.empty() ? std::string(" ") : desc) + " /";
    text_lines::put(actun, std::string(nl) + line + std::string(nl));

    std::array<int32_t, 7> size{1, 1, 1, 1, 1, 1, 1};
    std::array<int32_t, 7> count{1, 1, 1, 1, 1, 1, 1};
    int64_t total = 1;
    for (int32_t k = 0; k < csdim; ++k) {
        size[k] = std::max(m.ssz(a.stn[k]), 0);
        // An empty picks[k] means the whole set, not an empty selection. A set of size zero makes
        // total zero, so the value loop below does not run at all.
        count[k] = a.picks[k].empty() ? size[k] : static_cast<int32_t>(a.picks[k].size());
        total *= count[k];
    }
    // The position in set stn[k] of the at'th element written.
    const auto position = [&a](int32_t k, int32_t at) { return a.picks[k].empty() ? at : a.picks[k][at - 1]; };
    // Strides come from the declared extents, which may be larger than the sets or the selection;
    // using count here would read the wrong cells.
    const std::array<int32_t, 7>& ext = a.dattp == 'r' ? a.d : a.id;
    std::array<int32_t, 7> at{1, 1, 1, 1, 1, 1, 1};
    bool written = false;
    for (int64_t n = 1; n <= total; ++n) {
        // Zero-based column-major offset. With extents 3 and 4, positions (2,3) give (2-1)*1 +
        // (3-1)*3 = 7. Dimensions from csdim on stay at 1 and add nothing.
        int64_t pos = 0;
        int64_t stride = 1;
        for (int32_t k = 0; k < 7; ++k) {
            pos += ((k < csdim ? position(k, at[k]) : at[k]) - 1) * stride;
            stride *= ext[k];
        }
        const float value = a.dattp == 'r' ? a.arr[static_cast<std::size_t>(pos)]
                                            : static_cast<float>(a.iarr[static_cast<std::size_t>(pos)]);
        // Zeros are left out, since GAMS takes an unlisted parameter entry as zero. If every value
        // is zero, the last one is still written, so the data between the slashes is not empty.
        if (value != 0.0f || (n == total && !written)) {
            std::string out;
            for (int32_t k = 0; k < csdim; ++k)
                out += (k > 0 ? "." : "") + ("\"" + trimmed(rwd_tables::element_name(a.stn[k], position(k, at[k]))) + "\"");
            if (csdim > 0) out += "  ";
            text_lines::put(actun, out + " " + fortran_format::format_real("E20.12", value));
            written = true;
        }
        // Advances the first argument fastest: for counts 2 and 3 the order is (1,1), (2,1), (1,2)
        // and so on. An index that passes its count returns to 1 and carries into the next; the
        // first that does not ends the loop.
        for (int32_t k = 0; k < csdim && ++at[k] > count[k]; ++k) at[k] = 1;
    }
    text_lines::put(actun, std::string(nl) + "/;");
    // The sizes echoed are the counts selected for writing, so a subset shows its own size and not
    // that of the full set.
    if (report) rprwhs("w", "r", csdim, std::span<const int32_t>(count.data(), csdim), false, "    ", 78, errmes);
}
