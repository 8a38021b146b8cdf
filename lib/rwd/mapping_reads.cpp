/*
 * Fills a set mapping from element names, storing for each domain element the position its image
 * has in the codomain. Control enters at mgrmpe, which picks one of three name readers according
 * to the READ's file number, the pass and whether its header is blank; each leaves the names, in
 * order, in one vector. That vector is sized before the reader runs, and the header and text
 * readers refuse data whose count differs from it. After that, mgrmpe works out how the READ's set
 * lies in the domain, looks up each name in the codomain and stores its position. Names typed in
 * the preliminary pass are written out for the first pass to read back.
 */
#include "rwd/mapping_reads.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/positioning.h"
#include "har/get_routines.h"
#include "har/metadata_queries.h"
#include "har/put_routines.h"
#include "har/read_write_error_handler.h"
#include "rwd/item_tables.h"
#include "rwd/subset_relation.h"
#include "rwd/text_lines.h"
#include "rwd/values_by_index.h"
#include "statements/coefficient_views.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "terminal/prompted_input.h"
#include "textdata/hmd_parser.h"

namespace {

using text_lines::nl;
using text_lines::trimmed;
// The longest chain of subset steps that can be held; it is also passed to mrsmis as the limit for
// the array it fills.
constexpr int32_t max_steps = 60;
// Width to which element names are brought before they are looked up; text data with longer
// strings is refused.
constexpr std::size_t name_length = 12;

std::string nls() { return std::string(nl); }

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, text); }

[[noreturn]] void stop(std::string_view text, int32_t type) { termination::error_stop("MGRMPE", text, type); }

// A failed read of the file on unit: its report names the unit.
[[noreturn]] void stop_reading(std::string_view text, int32_t type, int32_t unit, std::optional<int32_t> iostat = {}) {
    // The optional iostat goes into the report only where a line read gave one; failures found by
    // txhmdf come without it.
    termination::error_stop("MGRMPE", text, type, iostat, unit);
}

// Opening line shared by the reports of a wrong count or a wrong string length, so that each of
// them names the mapping.
void count_error(const std::string& mapping) {
    say(nls() + " %% Error reading elements for set mapping '" + mapping + "'.");
}

// The names of the header, after the checks of their type and number.
void names_from_header(int32_t unit, const std::string& header, const std::string& mapping, int32_t count,
                       std::vector<std::string>& names, std::string& errmes) {
    // The type is checked before the number, and both before getcvn touches the data, so a wrong
    // header ends the run with names still blank.
    char found = ' ';
    int32_t numdim = 0;
    size_array4 dimsz{};
    int32_t total = 0;
    hahmd7(unit, header, true, false, false, 'c', found, numdim, dimsz, total, errmes);
    if (found == 'r' || found == 'i') {
        // Real and integer data get their own messages and an ordinary error; the remaining wrong
        // types are handled below.
        const std::string kind = found == 'r' ? "real" : "integer";
        say(nls() + " Expected character data, found " + kind + " data");
        say("  at header '" + header + "'.");
        return stop(found == 'r' ? "E-Expected character data, found real data"
                                 : "E-Expected character data, found integer data",
                    termination::ordinary_error);
    }
    if (found != 'c') {
        // A new-style header of logical or 64-bit integers: the file is the user's to mend.
        say(nls() + " Unexpected data type at header '" + header + "'.");
        const std::string kind = found == 'l' ? "logical" : found == 'q' ? "64-bit integer" : "unknown";
        read_write_error_handler::say_header_fault(
            unit, header, "holds " + kind + " data where the names of set mapping '" + mapping + "' are read");
        return stop("E-Unexpected data type: " + std::string(1, found), termination::reached_by_input);
    }
    // The count must match exactly: with 5 elements to fill, a header of 4 or of 6 strings is
    // refused rather than read in part.
    if (total != count) {
        count_error(mapping);
        say(nls() + "  Expected " + std::to_string(count) + " strings at header '" + header + "' but found " +
            std::to_string(total) + ".");
        return stop("E-Unexpected number of strings", termination::ordinary_error);
    }
    int32_t nsread = 0;
    int32_t chl = 0;
    std::string lname(70, ' ');
    // The total was matched to count above, so this read fills the whole vector.
    getcvn(unit, header, names, count, 1, nsread, chl, lname, errmes);
}

// The names of a text data array of strings: its "how much data" line (whose layout code
// comes back in dftopt), then one name a line.
void names_from_text(int32_t unit, const std::string& mapping, int32_t count, std::vector<std::string>& names,
                     std::string& dftopt, std::string& errmes) {
    char dattp = 'c';
    hmd_found found(4, 70, 12);
    txhmdf(unit, true, dattp, dftopt, found, false, errmes);
    // End of file is tested before isok, so that a file with no more data is reported as such and
    // not as a read error.
    if (found.imeof) {
        return stop_reading("E-End of file reading the how much data line", termination::end_of_file_error, unit);
    }
    if (!found.isok) return stop_reading("E-Error reading the how much data line", termination::read_error, unit);
    // A line without dimensions stands for a single string, which suits a READ of one element or
    // of a set of size 1.
    const int32_t total = found.numdim >= 1 ? found.dimsz[0] : 1;
    if (total != count) {
        count_error(mapping);
        say(nls() + "  Expected " + std::to_string(count) + " strings at header '' but found " +
            std::to_string(total) + ".");
        return stop("E-Unexpected number of strings", termination::ordinary_error);
    }
    // A longer string could not be held in 12 characters, and cutting it might make it match a
    // different element, so the read stops before any name is taken.
    if (found.lengthstrings > static_cast<int32_t>(name_length)) {
        count_error(mapping);
        say(nls() + " Found strings of length " + std::to_string(found.lengthstrings) +
            " but expect strings of length 12 or less.");
        return stop("E-Unexpected length of strings", termination::ordinary_error);
    }
    // One line is one name; the vector has count entries, so the loop leaves the unit just after
    // the last name of this array.
    for (auto& name : names) {
        std::string line;
        const int32_t iostat = units::read_line(unit, line);
        if (iostat == units::iostat_end_of_file) {
            return stop_reading("E-End of file reading set mapping names", termination::end_of_file_error, unit,
                                iostat);
        }
        if (iostat != 0) {
            return stop_reading("E-Error reading set mapping names", termination::read_error, unit, iostat);
        }
        // A file with carriage return and line feed endings leaves the return on the line; kept,
        // it would become part of the name and the lookup in the codomain would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        name = fixed::make(line, name_length);
    }
}

void names_from_terminal(int32_t cs, int32_t dom, int32_t cod, int32_t set, int32_t elt, int32_t count,
                         std::vector<std::string>& names, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    say(nls() + " Reading the set mapping '" + trimmed(m.csnam(cs)) + "' which maps");
    say("  the set '" + trimmed(m.stnam(dom)) + "' into the set '" + trimmed(m.stnam(cod)) + "'.");
    // The prompt narrows with the READ: one element, a proper subset of the domain, or nothing
    // extra for the whole domain.
    if (elt > 0)
        say("Just reading where the mapping maps the element \"" + trimmed(rwd_tables::element_name(set, elt)) +
            "\".");
    else if (set != dom)
        say("Just reading where the mapping maps the elements of " + nls() + " the subset " +
            trimmed(m.stnam(set)) + ".");
    say(nls() + " Expecting " + std::to_string(count) + " character strings, all elements of" + nls() +
        "  the set '" + trimmed(m.stnam(cod)) + "'. Please input them one per line.");
    // Nothing typed is checked here; a name that is not in the codomain is found only by the
    // lookup in mgrmpe, after all names have been entered.
    for (auto& name : names) kvincs(name, errmes);
}

}  // namespace

void mgrmpe(int32_t igno, int32_t& actun, std::span<const int32_t> fullargsetno, std::span<const int32_t> argsetno,
            std::span<const int32_t> argeltno, int32_t numsstouse, bool ignorepostsimss, const stored_strings& stored,
            std::string& dftopt, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRMPE"};
    kv_callinfo::call_frame frame(name);
    // Blanked first, because only the text branch sets it and the caller must not see a layout
    // code left from an earlier read.
    fixed::assign(dftopt, "");
    const auto& m = mrmgcom1::vars();
    const int32_t rd = m.igtbn(igno);
    const int32_t cs = m.rdcsn(rd);
    const int32_t dom = m.csmpdm(cs);
    const int32_t cod = m.csmpcd(cs);
    // A mapping must have a domain and be of integer type, since what is stored are positions in
    // the codomain.
    if (dom <= 0 || m.cstp(cs) != "i") return stop("E-Expect set mapping here", termination::internal_error);
    const int32_t set = argsetno[0];
    const int32_t elt = argeltno[0];
    // The number of names expected from whichever source is used: 1 for a single element,
    // otherwise the size of the READ's set.
    const int32_t count = elt > 0 ? 1 : m.ssz(set);
    const std::string mapping = trimmed(m.csnam(cs));
    std::string label = mapping;
    if (elt > 0)
        label += "(\"" + trimmed(rwd_tables::element_name(set, elt)) + "\")";
    else if (set != dom)
        label += "(" + trimmed(m.stnam(set)) + ")";
    say(nls() + " Reading the values of set mapping '" + label.substr(0, 80) + "'");

    // A negative size gives an empty vector instead of a huge one after the cast.
    std::vector<std::string> names(static_cast<std::size_t>(std::max(count, 0)), std::string(name_length, ' '));
    // The READ's number in four digits, such as 0007 for 7, serves as the header of its stored
    // answers; the same text is used to write them at the end and to read them back here.
    const std::string number = fortran_format::format_int("I4.4", rd);
    bool typed = false;
    // The stored-answers test has to come before the plain terminal test, as both have file number
    // -1; the other way round the user would be asked again in the first pass.
    if (m.rdfln(rd) == -1 && stored.fstpas) {
        actun = stored.rdtun;
        // The unit is rewound so that the header can be found wherever earlier reads left the
        // file.
        kvrew(actun, errmes);
        names_from_header(actun, number, mapping, count, names, errmes);
    } else if (m.rdfln(rd) == -1) {
        names_from_terminal(cs, dom, cod, set, elt, count, names, errmes);
        // Marks answers that really came from the terminal; those read back from the stored file
        // must not be written to it again.
        typed = true;
    } else if (fixed::is_blank(m.rdhd(rd))) {
        names_from_text(actun, mapping, count, names, dftopt, errmes);
    } else {
        names_from_header(actun, m.rdhd(rd), mapping, count, names, errmes);
    }

    // The chain from the READ's set up to the domain.
    std::array<int32_t, max_steps> ssdecn{};
    int32_t steps = 0;
    // The chain is needed only for a set other than the full domain; otherwise steps stays 0 and
    // the chain is empty.
    if (elt <= 0 && set != fullargsetno[0]) {
        bool answer = false;
        // The search sees at most numsstouse subset statements, and never more than the table
        // holds.
        mrsmis(set, fullargsetno[0], ignorepostsimss, std::min(m.numss, numsstouse), answer, steps, max_steps,
               "DSSDECN local to MGRMPE", 0, ssdecn, subset_search::single_statements, errmes);
        if (!answer) {
            say("ArgSetNo(1)=" + std::to_string(set) + ", FullArgSetNo(1)=" + std::to_string(fullargsetno[0]));
            // The READ's set comes from the table file (RDAG), unchecked against the domain.
            say(" %% This read of the mapping '" + mapping + "' ranges over set '" + trimmed(m.stnam(set)) +
                "', which is no subset of its domain '" + trimmed(m.stnam(fullargsetno[0])) +
                "' (for a READ of the model: header RDAG of the auxiliary table file).");
            return stop("E-Not a subset", termination::reached_by_input);
        }
    }
    // The set type decides what the chain holds: statement numbers for "i", offsets into the
    // stored subset mappings for "n". The type matters only when there are steps, so others are
    // refused only then.
    const std::string& kind = m.sttp(set);
    if (steps > 0 && kind != "n" && kind != "i")
        return stop("E-Unexpected SSTP: " + kind, termination::internal_error);
    std::array<int64_t, max_steps> chain{};
    // Taking 1 from the start of a subset's mapping gives an offset to which a position from 1 can
    // be added: start 41 gives 40, and element 3 is then entry 43.
    for (int32_t k = 0; k < steps; ++k)
        chain[static_cast<std::size_t>(k)] = kind == "i" ? ssdecn[k] : m.ssmpst(ssdecn[k]) - 1;

    mgal1c(cs, errmes);
    coefficient_views::flat_values views;
    coefficient_views::fetch("cs", cs, views, errmes);
    for (int32_t i = 1; i <= count; ++i) {
        const std::string& nm = names[static_cast<std::size_t>(i - 1)];
        bool found = false;
        int32_t pos = 0;
        // The search covers just the codomain's stretch of the element store, from stadd(cod) for
        // ssz(cod) names, so the same name in another set does not count.
        gicfd(nm, pvinc3::vars().stel.store(), m.stadd(cod), m.ssz(cod), found, pos, errmes);
        if (!found) {
            say(nls() + " %% The element '" + trimmed(nm) + "' is not in the codomain of" + nls() +
                "     the set mapping '" + mapping + "'.");
            return stop("E-Element not in codomain", termination::ordinary_error);
        }
        // The sign of the step count tells through_chain which kind of chain it gets: negative for
        // statement numbers, positive for offsets.
        const int64_t target = elt > 0 ? elt : through_chain(i, kind == "i" ? -steps : steps, chain.data());
        // Positions count from 1; this test keeps the write below inside the mapping's storage.
        if (target < 1 || target > static_cast<int64_t>(views.integers.size()))
            return stop("E-Domain position outside the mapping", termination::internal_error);
        // pos counts from the start of the whole element store. With the codomain starting at 101,
        // a name found at 103 is stored as position 3.
        views.integers[static_cast<std::size_t>(target - 1)] = pos - m.stadd(cod) + 1;
    }
    // Written only once every name has been found in the codomain, so the first pass never reads
    // back answers that this pass refused.
    if (typed && stored.prelim)
        putcv(stored.rdtun, number, names, count, 1, count, static_cast<int32_t>(name_length),
              "Strings for MGRMPE: Read number " + number + " from terminal", errmes);
}
