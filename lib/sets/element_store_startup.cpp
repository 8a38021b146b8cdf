/*
 * Carries the element names of sets from the auxiliary table file through a direct-access scratch
 * file into the names held in memory. mgrfe creates the scratch file, checks the set blocks
 * against the names and writes one record per name, numbered by its store position. mgtem later
 * reads the records by the same numbers and deletes the file; the unit el2un and the count tpstel
 * link the two. mgmels then rewrites the set statuses, and has to come after mgtem, which still
 * looks for "f".
 */
#include "sets/element_store_startup.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/direct_files.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/get_routines.h"
#include "har/metadata_queries.h"
#include "model/axt_reader_io.h"
#include "sets/set_statement_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

// A record is the short name in characters 1 to 12 followed by the long name in the other 40.
// mgrfe joins them and mgtem splits them at this same length.
constexpr std::size_t short_length = 12;
constexpr std::size_t record_length = 52;

// The Command file's root + ".el2" when the run has such a root and nothing of that name
// exists (not even a link to a missing file); otherwise a fresh temporary name, so that no
// file of the user is replaced.
std::string scratch_name(std::string& errmes) {
    bool cmrtok = false;
    // mgcmrt fills this buffer and reports the used length in lcmroot; the blanks after it must
    // not enter the name.
    std::string cmroot(512, ' ');
    int32_t lcmroot = 0;
    mgcmrt(cmrtok, cmroot, lcmroot, errmes);
    if (cmrtok) {
        const std::string name = cmroot.substr(0, static_cast<std::size_t>(lcmroot)) + ".el2";
        std::error_code ec;
        namespace fs = std::filesystem;
        // A failed query gives a type other than not_found, so it also ends in a temporary name.
        if (fs::symlink_status(name, ec).type() == fs::file_type::not_found) return name;
    }
    return fresh_temporary_name(".el2", errmes);
}

constexpr std::string_view mismatch = "E-Element names on table file do not match their sets";

// The names the listed sets' counts (SZUB) add up to. The table file's reader holds each count
// within the names STEL holds, but not their sum, which many sets can take past 4 bytes.
int64_t listed_names(int32_t numst, const mrmgcom1::column<std::string>& stelst,
                     const mrmgcom1::column<int32_t>& szub) {
    int64_t sum = 0;
    for (int32_t i = 1; i <= numst; ++i)
        if (stelst(i) == "f") sum += szub(i);
    return sum;
}

// The names of a header of the table file must be the `listed` the sets' counts add up to.
void check_names(int32_t axtun, std::string_view header, int64_t listed, std::string& errmes) {
    int32_t ndata = 0;
    hahmd1(axtun, header, ndata, errmes);
    // ndata is a 4-byte count, so a sum that passes this test fits in 4 bytes as well. mgrfe
    // relies on that when it narrows the sum to tpstel.
    if (ndata == listed) return;
    axt_read::name_header(axtun, "SZUB",
                          "the counts of the sets with listed names add up to " + std::to_string(listed) + "; " +
                              std::string(header) + " holds " + std::to_string(ndata) + " names");
    termination::error_stop("MGRFE", mismatch, termination::ordinary_error);
}

// The store positions some set's block covers must lie within the names read.
void check_blocks(int32_t axtun, int32_t numst, const mrmgcom1::column<int32_t>& elad,
                  const mrmgcom1::column<int32_t>& szub, int32_t tpstel) {
    for (int32_t i = 1; i <= numst; ++i) {
        // Sets without a block or without elements are passed over. A block at 8 with 3 names ends
        // at 10 and stops the run if 9 names were read. The sum is taken in 8 bytes because both
        // values come from the file and could overflow 4. Sets of every status are tested, since
        // mgrfe writes records for all of them.
        if (elad(i) <= 0 || szub(i) <= 0 || static_cast<int64_t>(elad(i)) + szub(i) - 1 <= tpstel) continue;
        axt_read::name_header(axtun, "ELAD",
                              "entry " + std::to_string(i) + " starts set " + std::to_string(i) + "'s block of " +
                                  std::to_string(szub(i)) + " at position " + std::to_string(elad(i)) +
                                  ", past the " + std::to_string(tpstel) + " names of STEL");
        termination::error_stop("MGRFE", mismatch, termination::ordinary_error);
    }
}

// The blocks of the sets with listed names tile the names read, since their counts add up to
// them: two that overlap leave a gap that no name fills.
void check_no_overlap(int32_t axtun, int32_t numst, const mrmgcom1::column<std::string>& stelst,
                      const mrmgcom1::column<int32_t>& elad, const mrmgcom1::column<int32_t>& szub) {
    std::vector<int32_t> listed;
    for (int32_t i = 1; i <= numst; ++i)
        if (stelst(i) == "f" && elad(i) > 0 && szub(i) > 0) listed.push_back(i);
    // Once sorted by start, comparing neighbours is enough: if each block ends before the next
    // begins, no two can overlap.
    std::sort(listed.begin(), listed.end(), [&](int32_t a, int32_t b) { return elad(a) < elad(b); });
    for (std::size_t k = 1; k < listed.size(); ++k) {
        const int32_t before = listed[k - 1];
        // A block at 1 with 4 names ends at 4, so a next start of 5 passes and 4 is an overlap.
        // Two blocks with the same start fail as well, because each holds at least one name.
        if (static_cast<int64_t>(elad(before)) + szub(before) <= elad(listed[k])) continue;
        // The sort may have put the higher set number first; the message names the lower one
        // first.
        const int32_t a = std::min(before, listed[k]), b = std::max(before, listed[k]);
        const auto named = [&](int32_t i) {
            return "set " + std::to_string(i) + " ('" + std::string(fixed::trim(mrmgcom1::vars().stnam(i))) + "')";
        };
        axt_read::name_header(axtun, "ELAD",
                              "entries " + std::to_string(a) + " and " + std::to_string(b) + " start the blocks of " +
                                  named(a) + " and " + named(b) + " at positions " + std::to_string(elad(a)) +
                                  " and " + std::to_string(elad(b)) +
                                  ", which overlap, where each set's names have a block of their own");
        termination::error_stop("MGRFE", mismatch, termination::ordinary_error);
    }
}

// The width asked for is that of the first string, so names must not be empty and its strings must
// already have their full length. The long name of the header is read into lname and dropped.
void read_names(int32_t axtun, std::string_view header, std::vector<std::string>& names, int32_t tpstel,
                std::string& errmes) {
    std::string lname(70, ' ');
    getcvc(axtun, header, names, static_cast<int32_t>(names.size()), 1, tpstel, static_cast<int32_t>(names[0].size()),
           lname, errmes);
}

}  // namespace

void mgrfe(int32_t axtun, int32_t /*mmnst*/, int32_t numst, const mrmgcom1::column<std::string>& stelst,
           mrmgcom1::column<int32_t>& elad, const mrmgcom1::column<int32_t>& szub, int32_t& el2un,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRFE", 1};
    kv_callinfo::call_frame frame(name);
    std::string desc = "EL2UN ";
    kvuni2("new", el2un, desc, errmes);
    const std::string fname = scratch_name(errmes);
    bool openok = false;
    kvsefo(false, errmes);
    opdpfn(el2un, fname, "new", "unformatted", static_cast<int32_t>(record_length), 0, 0, openok, errmes);
    kvsefo(true, errmes);
    // A failed open is reported through errmes without a stop, and elad has not been changed yet.
    // The caller has to look at errmes before going on to mgtem.
    if (!openok) {
        fixed::assign(errmes, "E-EL2UN not open");
        return;
    }

    // At least one entry, so the read has a buffer even when there are no sets. The header fills
    // it from index 0, while elad counts from 1.
    std::vector<int32_t> positions(static_cast<std::size_t>(std::max(numst, 1)), 0);
    int32_t nrread = 0, ncread = 0;
    std::string lname(70, ' ');
    getivn(axtun, "ELAD", positions, std::max(numst, 1), 1, nrread, ncread, lname, errmes);
    for (int32_t i = 1; i <= numst; ++i) elad(i) = positions[static_cast<std::size_t>(i - 1)];

    const int64_t listed = listed_names(numst, stelst, szub);
    // Without listed names the two headers are neither counted nor read.
    if (listed > 0) {
        check_names(axtun, "STEL", listed, errmes);
        check_names(axtun, "LSTL", listed, errmes);
    }
    const auto tpstel = static_cast<int32_t>(std::max<int64_t>(listed, 0));
    // Kept in the shared state because mgtem takes the number of names from there and not as an
    // argument.
    set_statement::vars().tpstel = tpstel;
    // Both checks must come before the write loop, which uses elad to index the names without
    // testing it again.
    check_blocks(axtun, numst, elad, szub, tpstel);
    check_no_overlap(axtun, numst, stelst, elad, szub);
    // One blank entry remains when there are no names, since read_names takes the width from the
    // first string. The strings are made 12 and 40 characters long so that each pair joins to a
    // full record.
    const std::size_t n = static_cast<std::size_t>(std::max(tpstel, 1));
    std::vector<std::string> stel(n, std::string(short_length, ' '));
    std::vector<std::string> lstl(n, std::string(record_length - short_length, ' '));
    if (tpstel > 0) {
        read_names(axtun, "STEL", stel, tpstel, errmes);
        read_names(axtun, "LSTL", lstl, tpstel, errmes);
    }

    for (int32_t i = 1; i <= numst; ++i) {
        if (elad(i) <= 0 || szub(i) <= 0) continue;
        for (int32_t j = 1; j <= szub(i); ++j) {
            // The store position is also the record number. A set with elad = 5 and szub = 3
            // writes records 5, 6 and 7 from entries 4 to 6 of the vectors.
            const int32_t r = elad(i) + j - 1;
            const std::string record = stel[static_cast<std::size_t>(r - 1)] + lstl[static_cast<std::size_t>(r - 1)];
            const int32_t ios = units::write_direct(el2un, r, std::as_bytes(std::span(record.data(), record.size())));
            if (ios != 0)
                return termination::error_stop("MGRFE", "E-Write error on element file", termination::write_error,
                                               ios, el2un);
        }
    }
}

void mgtem(int32_t /*mmnst*/, int32_t numst, const mrmgcom1::column<std::string>& stelst,
           const mrmgcom1::column<int32_t>& elad, const mrmgcom1::column<int32_t>& szub, int32_t el2un,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTEM", 1};
    kv_callinfo::call_frame frame(name);
    const auto& st = set_statement::vars();
    // Called with the number of names before the first load, which stores into stel and longstel.
    pvinc3::allel("p", st.tpstel, errmes);
    auto& el = pvinc3::vars();
    // Reads one record and splits it into the short and the long name. False tells the loops to
    // leave, so the file is not deleted after a failed read.
    auto load = [&](int32_t r) {
        std::string record(record_length, ' ');
        const int32_t ios = units::read_direct(el2un, r, std::as_writable_bytes(std::span(record.data(), record.size())));
        if (ios != 0) {
            termination::error_stop("MGTEM", "E-Read error on element file", termination::read_error, ios, el2un);
        }
        el.stel(r) = record.substr(0, short_length);
        el.longstel(r) = record.substr(short_length);
        return true;
    };
    // With both flags set, positions 1 to tpstel are read straight through, which relies on mgrfe
    // having written each of them. Otherwise just the blocks of sets with status "f" are loaded.
    if (st.dopre && st.runtel) {
        for (int32_t r = 1; r <= st.tpstel; ++r)
            if (!load(r)) return;
    } else {
        for (int32_t b = 1; b <= numst; ++b) {
            if (stelst(b) != "f" || szub(b) < 1) continue;
            // The last position of the block is held against the capacity mmel before any of its
            // names is stored: elad = 5 and szub = 3 need room for 7. The sum is formed in 8
            // bytes.
            incpar(static_cast<int64_t>(elad(b)) + szub(b) - 1, el.mmel, "MMEL", errmes);
            for (int32_t r = elad(b); r <= elad(b) + szub(b) - 1; ++r)
                if (!load(r)) return;
        }
    }
    // The scratch file goes once the names are in memory, so mgtem can run once per mgrfe.
    clfile(el2un, "delete", errmes);
}

void mgmels(int32_t /*mmnst*/, int32_t numst, mrmgcom1::column<std::string>& stelst, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"MGMELS", 1};
    kv_callinfo::call_frame frame(name);
    // Status "u" is kept and any other, "f" included, becomes "k". After this the sets that had
    // listed names can no longer be told from the rest by status.
    for (int32_t i = 1; i <= numst; ++i)
        if (stelst(i) != "u") stelst(i).assign(1, 'k');
}
