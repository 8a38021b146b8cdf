/*
 * Refills the model's set, subset and element tables from the header-array file of an earlier run,
 * and stops the run when the file contradicts the model or itself. mgrtb1 goes first: it checks
 * the release, compares the counts, reads sizes, names and subset maps, and checks the maps before
 * they serve as positions. mgrtb2 then hands those tables to rdste2 for the element names, and
 * read_set_descriptions adds the texts that a file may lack. The three share the tables of
 * mrmgcom1, pvinc3 and pvinc6; they switch the header-array echo off on entry and set it from
 * echo1 when they return.
 */
#include "simfiles/bcv_file.h"

#include <initializer_list>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "model/axt_reader_io.h"
#include "simfiles/set_elements_read.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

// Stops inside the helpers report this name, so a damaged header met by read_set_descriptions is
// reported under it too.
constexpr std::string_view caller = "MGRTB1";
constexpr int32_t bcv_version = 6;

[[noreturn]] void stop(std::string_view routine, std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(routine, text, type, errmes);
}

// Asks hahmd1 for the entry count alone, so that a caller can compare it with the expected length
// before any data go into a table.
int32_t header_size(int32_t unit, std::string_view header, std::string& errmes) {
    int32_t ndata = 0;
    hahmd1(unit, header, ndata, errmes);
    return ndata;
}

void check_release(int32_t bcvun, std::string& errmes) {
    // The version is read only when its header exists, so a file without "VRNO" ends with the same
    // message as one with another version number.
    if (har_files::file_has_header(bcvun, "VRNO") && axt_read::scalar(caller, bcvun, "VRNO") == bcv_version) return;
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n %% This BCV file cannot be used. It must have been\\\\n  written "
                                              "by a different release of KORVINE."));
    kv_output::kv_to_out_1('t', 0, m_str::str(" Rerun this program and create new Equations/BCV files.\\\\n"));
    stop(caller, "E-Not current BCV file", termination::ordinary_error, errmes);
}

// 64-bit table entries from the file's 32-bit integers.
void read_wide(int32_t bcvun, std::string_view header, mrmgcom1::column<int64_t>& target, int64_t count) {
    std::vector<int32_t> narrow(static_cast<std::size_t>(std::max<int64_t>(count, 0)));
    axt_read::ints(caller, bcvun, header, narrow, static_cast<int32_t>(count));
    // The store counts from 0 and the column's parentheses from 1, so the first integer on the
    // file becomes target(1). The loop assigns and does not grow the table, which must already
    // have count entries.
    for (std::size_t k = 0; k < narrow.size(); ++k) target.store().at(k) = narrow[k];
}

// The subset tables must describe subsets of the file's sets, and every map placed must lie in
// "SSMP" and point into its big set, before anything uses them as positions.
void check_subsets(int32_t bcvun, int32_t numstf, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& maps = pvinc6::vars();
    std::string problem;
    for (int32_t q = 1; q <= m.numss && problem.empty(); ++q) {
        const int32_t small = m.ssltsn(q);
        const int32_t big = m.ssbgsn(q);
        // The set numbers come first because the tests below use them as subscripts of ssz.
        if (small < 1 || small > numstf || big < 1 || big > numstf) {
            problem = "subset " + std::to_string(q) + " names a set that is not on the file";
            break;
        }
        const int64_t start = m.ssmpst(q);
        if (start == 0) continue;  // a map not placed yet
        // A map takes ssz(small) consecutive entries from start, so its last one is start +
        // ssz(small) - 1. With start 7 and a small set of 4 elements it takes 7 to 10, and nssmp
        // must be at least 10.
        if (start < 0 || start + m.ssz(small) - 1 > maps.nssmp) {
            problem = "the map of subset " + std::to_string(q) + " lies outside header \"SSMP\"";
            break;
        }
        // An entry is the position in the big set of one element of the small set; with a big set
        // of 5 elements, 0 and 6 are both refused. The break leaves this inner loop, and the outer
        // one then ends because problem is no longer empty.
        for (int64_t k = start; k < start + m.ssz(small); ++k) {
            if (maps.ssmp(k) >= 1 && maps.ssmp(k) <= m.ssz(big)) continue;
            problem = "the map of subset " + std::to_string(q) + " holds a position outside its big set";
            break;
        }
    }
    if (problem.empty()) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% BCV file ", units::file_name(bcvun), ": ", problem, ".");
    stop(caller, "E-BCV file does not fit the model", termination::ordinary_error, errmes);
}

void echo_after(bool echo1, std::string& errmes) { kvseha(echo1 ? "on" : "off", errmes); }

}  // namespace

// m.numss and the nssmp of pvinc6 must be set before the call: they say how much to read and are
// not taken from the file here. A count that differs from "SSZ " or "SSIO" ends as an internal
// error.
void mgrtb1(int32_t bcvun, int32_t numstf, std::span<int32_t> tempszub, bool echo1, int32_t& neltf,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRTB1"};
    kv_callinfo::call_frame frame(name);
    kvseha("off", errmes);
    check_release(bcvun, errmes);
    auto& m = mrmgcom1::vars();
    const int32_t nmstf = header_size(bcvun, "SSZ ", errmes);
    const int32_t numssf = header_size(bcvun, "SSIO", errmes);
    if (numstf != nmstf || m.numss != numssf) stop(caller, "E-NMSTF/NUMSSF problem", termination::internal_error, errmes);
    if (numstf > 0) {
        // Must precede the call of first() below, which is undefined for more entries than the
        // span has.
        if (static_cast<int32_t>(tempszub.size()) < numstf) stop(caller, "E-TEMPSZUB too small", termination::internal_error, errmes);
        axt_read::ints(caller, bcvun, "SZUB", tempszub.first(static_cast<std::size_t>(numstf)), numstf);
        axt_read::ints(caller, bcvun, "SSZ ", m.ssz, numstf);
        axt_read::ints(caller, bcvun, "SIST", m.stist, numstf);
        axt_read::texts(caller, bcvun, "STNM", m.stnam, numstf);
        axt_read::texts(caller, bcvun, "STTP", m.sttp, numstf);
        // A size must lie between 0 and its bound. Size 12 with bound 12 passes, as does an empty
        // set, while size 12 with bound 10 stops the run with the set's name.
        for (int32_t s = 1; s <= numstf; ++s) {
            const int32_t bound = tempszub[static_cast<std::size_t>(s - 1)];
            if (m.ssz(s) >= 0 && bound >= m.ssz(s)) continue;
            const std::string set(fixed::trim(m.stnam(s)));
            const std::string problem =
                m.ssz(s) < 0 ? " has a negative size."
                             : " has a size (" + std::to_string(m.ssz(s)) + ") above its upper bound (" +
                                   std::to_string(bound) + ").";
            kv_output::kv_to_out('t', 0, "\\\\n %% BCV file ", units::file_name(bcvun), ": set ", set, problem);
            stop(caller, "E-BCV file does not fit the model", termination::ordinary_error, errmes);
        }
    }
    auto& maps = pvinc6::vars();
    read_wide(bcvun, "SSMP", maps.ssmp, maps.nssmp);
    read_wide(bcvun, "SSIO", m.ssios, m.numss);
    // There is one start more than there are subsets: 3 subsets make 4 entries.
    read_wide(bcvun, "SSMS", m.ssmpst, int64_t{m.numss} + 1);
    axt_read::ints(caller, bcvun, "SSLS", m.ssltsn, m.numss);
    axt_read::ints(caller, bcvun, "SSBS", m.ssbgsn, m.numss);
    // A count of the file against another of the same file: a damaged file, not the program's fault.
    const int32_t n1 = header_size(bcvun, "ELST", errmes);
    if (n1 != numstf) {
        kv_output::kv_to_out('t', 0, "\\\\n %% BCV file ", units::file_name(bcvun), ": header \"ELST\" holds ",
                             std::to_string(n1), " entries for its ", std::to_string(numstf), " sets.");
        stop(caller, "E-N1/NUMSTF problem", termination::ordinary_error, errmes);
    }
    if (numstf > 0) axt_read::texts(caller, bcvun, "ELST", m.stelst, numstf);
    // Has to wait until the sizes, the maps, their starts and both lists of set numbers have been
    // read, since it uses them together.
    check_subsets(bcvun, numstf, errmes);
    neltf = 0;
    // Sets with another status than "k" add nothing: sizes 3, 5 and 2 with only the second not "k"
    // give 5.
    for (int32_t s = 1; s <= numstf; ++s)
        if (fixed::trim(m.stelst(s)) == "k") neltf += m.ssz(s);
    echo_after(echo1, errmes);
}

void mgrtb2(int32_t bcvun, bool echo1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRTB2"};
    kv_callinfo::call_frame frame(name);
    kvseha("off", errmes);
    auto& m = mrmgcom1::vars();
    // A model without sets has no element names to read.
    if (m.numst == 0) return echo_after(echo1, errmes);
    set_element_tables t;
    t.numst = m.numst;
    t.stsz = m.ssz.store();
    t.elad = m.stadd.store();
    t.stelst = m.stelst.store();
    t.stel = pvinc3::vars().stel.store();
    bool eladfound = false;
    bool avail = false;
    int32_t sizestel = 0;
    rdste2(bcvun, "ha", t, eladfound, avail, sizestel, errmes);
    // rdste2 can come back without an error and still report through avail that there are no
    // names. That case gets an error text of its own so that both end in the stop below; an error
    // that rdste2 set itself is kept.
    if (!fixed::begins_with(errmes, 'E') && !avail) fixed::assign(errmes, "E-RDSTE2:Elements not on BCV file");
    if (fixed::begins_with(errmes, 'E')) termination::error_stop("MGRTB2", errmes, termination::ordinary_error);
    echo_after(echo1, errmes);
}

namespace {

// Entries from..n of c from the texts of `header` when the file has the header; a header of
// another count than n is a damaged file.
void optional_texts(int32_t bcvun, std::string_view header, mrmgcom1::column<std::string>& c, int32_t from, int32_t n,
                    std::initializer_list<std::string_view> letters, std::string& errmes) {
    // An empty range returns before the file is asked: with 5 sets and from 6 there is nothing to
    // fill.
    if (n < from || !har_files::file_has_header(bcvun, header)) return;
    const int32_t found = header_size(bcvun, header, errmes);
    if (found != n) {
        kv_output::kv_to_out('t', 0, "\\\\n %% BCV file ", units::file_name(bcvun), ": header \"", header, "\" holds ",
                             std::to_string(found), " entries where ", std::to_string(n), " were expected.");
        stop(caller, "E-BCV file does not fit the model", termination::ordinary_error, errmes);
    }
    // The header holds entries 1..n, but those before from must keep what the model has, so the
    // texts go to a separate column first. With from 4 and n 6, entries 4, 5 and 6 of c change.
    mrmgcom1::column<std::string> texts = mrmgcom1::text_column(static_cast<int32_t>(c.fill().size()));
    texts.assign(n, c.fill());
    axt_read::texts(caller, bcvun, header, texts, n);
    // An empty letter list means free text. The check stands before the copy so that c does not
    // take over a letter outside the list.
    if (letters.size() > 0) axt_read::check_letters(caller, bcvun, header, texts, n, letters);
    for (int32_t k = from; k <= n; ++k) c(k) = texts(k);
}

}  // namespace

void read_set_descriptions(int32_t bcvun, int32_t first_set, int32_t first_subset, bool echo1, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    kvseha("off", errmes);
    optional_texts(bcvun, "STLB", m.stlb, first_set, m.numst, {}, errmes);
    optional_texts(bcvun, "STIM", m.stistm, first_set, m.numst, {}, errmes);
    optional_texts(bcvun, "STPS", m.stpostsim, first_set, m.numst, {"y", "n"}, errmes);
    optional_texts(bcvun, "SSPS", m.sspostsim, first_subset, m.numss, {"y", "n"}, errmes);
    // The file's own "STEL" count sets how many long names there must be. Without that header it
    // is 0, and the call below returns at once because 0 is less than its from of 1.
    const int32_t names = har_files::file_has_header(bcvun, "STEL") ? header_size(bcvun, "STEL", errmes) : 0;
    optional_texts(bcvun, "LSTL", pvinc3::vars().longstel, 1, names, {}, errmes);
    echo_after(echo1, errmes);
}
