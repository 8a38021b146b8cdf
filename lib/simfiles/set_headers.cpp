/*
 * Writes the set, element and subset tables of a simulation to a file in one of two styles, header
 * arrays ("ha") or tags followed by block records ("4b"), and reads set tables and array sizes
 * back. The writers first turn the post-simulation flags into a numbering of the sets to be
 * written, then apply it to the tables they write, so that the headers of one file agree. A helper
 * class carries the style through each writer. The last functions feed the writers from the run's
 * shared tables. Arguments found to contradict each other end the run.
 */
#include "simfiles/set_headers.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/element_lists.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/model_headers.h"
#include "har/put_routines.h"
#include "har/read_write_error_handler.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"
#include "har/write_style.h"
#include "simfiles/model_info_headers.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

using read_write_error_handler::refuse_file_header;

namespace {

// The same four blanks go to the block writers and to the block readers, so the two sides must
// change together.
constexpr std::string_view block_id = "    ";
// Set names are brought to this length when written, and rdsts refuses an "ha" file whose names
// have another; a new value would therefore shut out files written before it.
constexpr int32_t name_length = 12;
constexpr int32_t label_length = 80;
// The per-set element records are named "E" and three digits.
constexpr int32_t most_element_records = 999;
// Arrays shorter than the counts that describe them, or positions outside them.
constexpr std::string_view bad_arrays = "E-Array arguments do not describe the arrays";

// An empty text counts as a blank, which matches none of 'k', 'n' and 'y': such a set has no known
// elements, and such a flag ends the run.
char code(const std::string& s) { return s.empty() ? ' ' : s.front(); }

// A negative k would become a huge index, so range tests come before the element access.
std::size_t at(int64_t k) { return static_cast<std::size_t>(k); }

// A count of names on the Equations file, checked before arrays are sized by it: a file
// cannot hold more names than it has bytes.
void check_name_count(int32_t unit, std::string_view header, int32_t count, std::string& errmes) {
    // With a file of 5000 bytes a count of 2000000 stops here, before rdneqsl makes vectors of
    // that length. Zero and negative counts pass, and rdneqsl raises them to 1 when it sizes its
    // arrays.
    int64_t bytes = 0;
    units::size(unit, bytes);
    if (count <= bytes) return;
    kv_output::kv_to_out('t', 0, " %% Header '", header, "' of file '", units::file_name(unit), "' counts ",
                         std::to_string(count), " names, more than the file's ", std::to_string(bytes),
                         " bytes can hold: the file is damaged.");
    // Ended as an ordinary error, not an internal one, because the cause is the file and not the
    // program's own arguments.
    error_text::stop_with_errmes("RDNEQSL", "E-Bad count on Equations file", termination::ordinary_error, errmes);
}

// Never returns, so the code after a failed test can rely on what was tested.
[[noreturn]] void internal(std::string_view caller, const std::string& text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// The block-record style names a set's element record by its number, which the model's sets
// and the Command file's extra sets can take past the last name: the user's error.
[[noreturn]] void too_many_sets(std::string_view caller, int32_t numst, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% The block-record file style (debug option 184) holds the elements of at most ",
                         m_str::str_from_int(most_element_records), " sets (records E001 to E",
                         m_str::str_from_int(most_element_records), "), but this run has ", m_str::str_from_int(numst),
                         " sets.\\\\n   Leave out debug option 184, or some of the Command file's xset statements.");
    error_text::stop_with_errmes(caller, "E - too many sets", termination::reached_by_input, errmes);
}

// At least one entry, so that an empty list still has a first position.
template <class T>
std::vector<T>& at_least_one(std::vector<T>& v, const T& fill) {
    // Changes v itself but not the count that travels beside it: an empty list goes out as an
    // array of one entry with a count of 0.
    if (v.empty()) v.push_back(fill);
    return v;
}

// One style's writer of the headers of a routine.
class style_writer {
public:
    // Settles the style before a header is written. The block limits are fetched for "4b" alone
    // and stay 0 in "ha", so int_block and text_block are meant for "4b" callers. The caller's
    // name and errmes are not copied and must outlive the writer.
    style_writer(std::string_view caller, int32_t unit, std::string_view writetype, std::string& errmes)
        : caller_(caller), unit_(unit), ha_(writetype == "ha"), errmes_(errmes) {
        if (!ha_ && writetype != "4b") internal(caller_, "E-Unexpected WriteType:" + std::string(writetype), errmes_);
        if (!ha_) {
            kvbnf1("mmrli", mmrli_, errmes_);
            kvbnf1("mmrlch", mmrlch_, errmes_);
        }
    }
    bool ha() const { return ha_; }

    // A header-array header, whatever the file's style.
    void ha_ints(std::string_view header, std::string_view lname, std::vector<int32_t> v, int32_t n) {
        // v is the writer's own copy, so the filler entry never reaches the caller's list.
        at_least_one(v, 0);
        putiv(unit_, header, v, static_cast<int32_t>(v.size()), 1, n, 1, fixed::make(lname, 70), errmes_);
    }
    void ha_texts(std::string_view header, std::string_view lname, std::vector<std::string> v, int32_t n,
                  int32_t length) {
        at_least_one(v, std::string(static_cast<std::size_t>(length), ' '));
        putcv(unit_, header, v, static_cast<int32_t>(v.size()), 1, n, length, fixed::make(lname, 70), errmes_);
    }

    void tag(std::string_view name) {
        // The record holds just these four bytes; the blocks that belong to the tag have to follow
        // it directly.
        const std::string t = fixed::make(name, 4);
        if (const int32_t ios = sequential_blocks::write_next_record(unit_, {std::as_bytes(std::span(t))}); ios != 0) {
            stop_on_write_failure(caller_, "E-Write error", ios, unit_, errmes_);
        }
    }
    void int_block(std::vector<int32_t> v, int32_t n) {
        at_least_one(v, 0);
        wr1i1b(unit_, v, 1, n, mmrli_, block_id, errmes_);
    }
    void text_block(std::span<const std::string> v, int32_t length, int32_t first, int32_t n) {
        // first counts from 1 and picks a run out of a longer array, which lets wrstel write one
        // set's names straight from the element store. Unlike int_block it adds no filler, so
        // texts does that before calling it.
        wr1c1b(unit_, v, length, first, n, mmrlch_, block_id, errmes_);
    }

    // The header in "ha", its tag and one block in "4b".
    void ints(std::string_view header, std::string_view tag4b, std::string_view lname, std::vector<int32_t> v,
              int32_t n) {
        // The two styles may know the same data by different names, so both are given and the one
        // of the current style is used.
        if (ha_) return ha_ints(header, lname, std::move(v), n);
        tag(tag4b);
        int_block(std::move(v), n);
    }
    void texts(std::string_view header, std::string_view tag4b, std::string_view lname, std::vector<std::string> v,
               int32_t n, int32_t length) {
        if (ha_) return ha_texts(header, lname, std::move(v), n, length);
        tag(tag4b);
        at_least_one(v, std::string(static_cast<std::size_t>(length), ' '));
        text_block(v, length, 1, n);
    }

private:
    std::string_view caller_;
    int32_t unit_;
    bool ha_;
    std::string& errmes_;
    int32_t mmrli_ = 0;
    int32_t mmrlch_ = 0;
};

// Which sets are written and under which numbers.
struct set_selection {
    // Stays false when the flags are not consulted or none of them is 'y'. The numbers are then 1
    // to numst and the writers can copy the tables unchanged.
    bool leave_out = false;       // some set is left out
    std::vector<int32_t> number;  // per set (from 0): its number as written, 0 when left out
    int32_t count = 0;            // sets written
};

// The post-simulation flags are read only when they are known and to be ignored.
set_selection select_sets(std::string_view caller, int32_t numst, bool know, bool ignore, int32_t dimstpostsim,
                          std::span<const std::string> stpostsim, std::string& errmes) {
    set_selection s;
    s.count = numst;
    for (int32_t k = 1; k <= numst; ++k) s.number.push_back(k);
    if (!(know && ignore)) return s;
    // Both the declared dimension and the real length must cover the sets, since the loop reads
    // one flag for each.
    if (dimstpostsim < numst || stpostsim.size() < at(numst)) internal(caller, "E-DimSTPostsim error", errmes);
    int32_t ordinary = 0;
    for (int32_t k = 0; k < numst; ++k) {
        const char flag = code(stpostsim[at(k)]);
        if (flag == 'n') {
            // Kept sets are numbered without gaps: flags n, y, n give the numbers 1, 0, 2 and a
            // count of 2. wrssmp uses these to rewrite the set numbers held by the subsets.
            s.number[at(k)] = ++ordinary;
        } else if (flag == 'y') {
            s.number[at(k)] = 0;
            s.leave_out = true;
        } else {
            // A blank or unknown flag is refused and not taken for either answer, since a wrong
            // guess would shift the numbers of the sets after it.
            internal(caller, "E-Unexpected STPostsim value:" + std::string(1, flag), errmes);
        }
    }
    s.count = ordinary;
    return s;
}

void need(bool ok, std::string_view caller, std::string& errmes) {
    if (!ok) internal(caller, std::string(bad_arrays), errmes);
}

// The sets' entries: numst of them within the declared mmnst and every array.
void need_sets(std::string_view caller, int32_t mmnst, int32_t numst, std::initializer_list<std::size_t> sizes,
               std::string& errmes) {
    // The sign test comes first and cuts the loop's comparison short, so a negative numst is never
    // converted to an unsigned size.
    bool ok = numst >= 0 && numst <= mmnst;
    for (const std::size_t size : sizes) ok = ok && size >= at(numst);
    need(ok, caller, errmes);
}

std::string element_record_name(int32_t set) {
    // Set 7 gives "E007" and set 42 "E042". The set must be 1 to 999: with four digits the
    // unsigned 3 - digits.size() would wrap round, which is why wrstel tests the number first.
    std::string digits = std::to_string(set);
    return "E" + std::string(3 - digits.size(), '0') + digits;
}

}  // namespace

// Collects the kept sets' names, sizes and labels in one pass, so that entry i of the three
// headers belongs to the same set, then writes them in the order in which rdsts looks for them.
void wrsts(int32_t lunit, std::string_view writetype, int32_t mmnst, int32_t numst,
           std::span<const std::string> stnam, std::span<const int32_t> stsz, std::span<const std::string> stlb,
           bool knowpostsimsets, bool ignorepostsimsets, int32_t dimstpostsim, std::span<const std::string> stpostsim,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRSTS"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "WRSTS";
    style_writer w(caller, lunit, writetype, errmes);
    need_sets(caller, mmnst, numst, {stnam.size(), stsz.size(), stlb.size()}, errmes);
    const set_selection sel =
        select_sets(caller, numst, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, errmes);
    std::vector<std::string> names, labels;
    std::vector<int32_t> sizes;
    for (int32_t k = 0; k < numst; ++k) {
        if (sel.number[at(k)] == 0) continue;
        names.push_back(fixed::make(stnam[at(k)], name_length));
        sizes.push_back(stsz[at(k)]);
        labels.push_back(fixed::make(stlb[at(k)], label_length));
    }
    const auto n = static_cast<int32_t>(names.size());
    // Compares the entries gathered with the count that select_sets worked out on its own, before
    // anything is written.
    if (n != sel.count) internal(caller, "E-NumOrdSets problem", errmes);
    w.texts("STNM", "STNM", "STNAM(NUMST) - names of the sets", names, n, name_length);
    // This header is "SSZ " in "ha" but "STSZ" in "4b", and rdsts asks for it under the same pair
    // of names.
    w.ints("SSZ ", "STSZ", "SSZ(NUMST) - sizes of the sets", sizes, n);
    w.texts("STLB", "STLB", "STLB(NUMST) - labelling information for the sets", labels, n, label_length);
}

// Writes the element statuses, the names and, with writeelad, the position of each set's first
// name. STEL and ELAD have header-array form in both styles; "4b" puts a record run for each known
// set of known size before them.
void wrstel(int32_t lunit, std::string_view writetype, int32_t mmnst, int32_t numst, std::span<const int32_t> stsz,
            std::span<const std::string> stelst, int32_t mmel, std::span<const std::string> stel,
            bool knowpostsimsets, bool ignorepostsimsets, int32_t dimstpostsim, std::span<const std::string> stpostsim,
            bool writeelad, std::span<const int32_t> elad, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRSTEL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "WRSTEL";
    style_writer w(caller, lunit, writetype, errmes);
    const set_selection sel =
        select_sets(caller, numst, knowpostsimsets, ignorepostsimsets, dimstpostsim, stpostsim, errmes);
    // elad is needed when it is written or when names must be picked out set by set. Otherwise
    // numst is put in its place, which passes the test.
    need_sets(caller, mmnst, numst, {stsz.size(), stelst.size(), writeelad || sel.leave_out ? elad.size() : at(numst)},
              errmes);
    need(mmel >= 0 && stel.size() >= at(mmel), caller, errmes);
    const std::span<const std::string> store = stel.first(at(mmel));
    const auto kept = [&](int32_t k) { return sel.number[at(k)] != 0; };
    const auto known = [&](int32_t k) { return code(stelst[at(k)]) == 'k'; };

    std::vector<std::string> statuses;
    for (int32_t k = 0; k < numst; ++k) {
        if (kept(k)) statuses.emplace_back(1, code(stelst[at(k)]));
    }
    w.texts("ELST", "ELST", "STELST(NUMST) - whether sets have known elements (k means known)", statuses,
            static_cast<int32_t>(statuses.size()), 1);

    // The names to write, and in "4b" each known set's own record run: its names start at its
    // element address when the addresses are given (a set whose size is known only after the
    // simulation has room in the store but no run here), else one known set after another.
    int64_t nwrite = 0;
    int32_t next = 1;
    for (int32_t k = 0; k < numst; ++k) {
        const int32_t size = stsz[at(k)];
        // A negative size marks a set whose size is not known yet: it has no names to count here
        // and no run to write.
        if (!known(k) || size < 0) continue;
        if (kept(k)) nwrite += size;
        if (w.ha()) continue;
        const int32_t set = k + 1;
        if (set > most_element_records) {
            kv_output::kv_to_out('t', 0, "Unable to write header Eddd for set ", m_str::str_from_int(set));
            too_many_sets(caller, numst, errmes);
        }
        // Without addresses the known sets are taken to lie one behind another: sizes 3 and 2 give
        // the first positions 1 and 4.
        const int32_t first = writeelad ? elad[at(k)] : next;
        // The sum is made in 64 bits so that it cannot overflow. With first 9 and size 4 the last
        // name is number 12, which fits an mmel of 12 but not one of 11.
        need(first >= 1 && int64_t{first} + size - 1 <= mmel, caller, errmes);
        w.tag(element_record_name(set));
        w.text_block(store, name_length, first, size);
        next += size;
    }
    // A set whose size is not known yet keeps room for its largest size in the Solution file.
    if (writeelad && knowpostsimsets && !ignorepostsimsets) {
        // The size argument is negative for these sets, so the room comes from the run's own table
        // of largest sizes; the sets passed in must then be the run's sets. A known set of 5 names
        // and a pending one with bound 20 make 25. Leaving sets out requires the ignore flag, so
        // the two cases never mix.
        const auto& t = mrmgcom1::vars();
        for (int32_t k = 0; k < numst; ++k) {
            if (stsz[at(k)] < 0 && elad[at(k)] > 0 && known(k)) nwrite += t.stszub(k + 1);
        }
    }
    // The names go out as they are stored, without padding, so the store must already have entries
    // of the header's length. The first entry stands for the rest, and an empty store has no first
    // entry to look at.
    if (mmel > 0 && store.front().size() != at(name_length)) internal(caller, "E-Unexpected size of STEL(1)", errmes);

    std::vector<std::string> names;
    if (sel.leave_out) {
        for (int32_t k = 0; k < numst; ++k) {
            if (!kept(k) || !known(k)) continue;
            const int32_t size = stsz[at(k)];
            // A kept set of known elements must have its size by now, because its names are copied
            // one by one.
            if (size < 0) internal(caller, "E-STSZ should not be negative here", errmes);
            need(elad[at(k)] >= 1 && int64_t{elad[at(k)]} + size - 1 <= mmel, caller, errmes);
            // Addresses count from 1: address 4 and size 2 copy the entries at indices 3 and 4.
            for (int32_t j = 0; j < size; ++j) names.push_back(store[at(int64_t{elad[at(k)]} - 1 + j)]);
        }
        // The same sets and sizes were summed into nwrite above, so a difference means that the
        // two loops no longer choose alike.
        if (static_cast<int64_t>(names.size()) != nwrite) internal(caller, "E-NumEltToWrite2 problem", errmes);
    } else {
        // Nothing is left out, so the front of the store is written as it stands. This relies on
        // the names filling it without gaps.
        need(nwrite <= mmel, caller, errmes);
        names.assign(store.begin(), store.begin() + nwrite);
    }
    w.ha_texts("STEL", "STEL array", names, static_cast<int32_t>(nwrite), name_length);
    if (!writeelad) return;

    std::vector<int32_t> starts;
    if (!sel.leave_out) {
        // The names kept their places in STEL, so the addresses are copied unchanged, those of
        // pending sets included.
        starts.assign(elad.begin(), elad.begin() + numst);
    } else {
        // Each kept set of known elements starts where the one before it in STEL ends; the
        // others, which have no names there, start nowhere (as a reader counts them).
        int32_t position = 1;
        // Three kept sets, known with 3 names, unknown, and known with 2 names, get the starts 1,
        // 0 and 4.
        for (int32_t k = 0; k < numst; ++k) {
            if (!kept(k)) continue;
            if (known(k)) {
                starts.push_back(position);
                position += stsz[at(k)];
            } else {
                starts.push_back(0);
            }
        }
        if (static_cast<int32_t>(starts.size()) != sel.count) internal(caller, "E-NumOrdSets3 problem", errmes);
    }
    w.ha_ints("ELAD", "ELAD array", starts, static_cast<int32_t>(starts.size()));
}

// Writes the set types and the subset tables. If a set or subset is left out, the set numbers are
// translated and the mappings packed anew; otherwise the used part of each table is copied.
void wrssmp(int32_t lunit, std::string_view writetype, const subset_tables<int32_t>& ss, int32_t mmnst,
            int32_t numst, std::span<const std::string> sttp, std::span<const int32_t> ssz,
            bool knowpostsimsetssubsets, bool ignorepostsimsetssubsets, int32_t dimstpostsim,
            std::span<const std::string> stpostsim, int32_t dimsspostsim, std::span<const std::string> sspostsim,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRSSMP"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "WRSSMP";
    style_writer w(caller, lunit, writetype, errmes);
    need_sets(caller, mmnst, numst, {sttp.size(), ssz.size()}, errmes);
    need_sets(caller, ss.mmnss, ss.numss, {ss.ssltsn.size(), ss.ssbgsn.size(), ss.ssios.size(), ss.ssmpst.size()},
              errmes);
    // nssmp is the used length of the mapping values; the start positions of kept subsets are
    // later checked against it.
    need(ss.nssmp >= 0 && ss.ssmp.size() >= at(ss.nssmp), caller, errmes);
    const bool ignore = knowpostsimsetssubsets && ignorepostsimsetssubsets;
    const set_selection sel = select_sets(caller, numst, knowpostsimsetssubsets, ignorepostsimsetssubsets,
                                          dimstpostsim, stpostsim, errmes);
    bool subset_left_out = false;
    if (ignore) {
        // The subsets' flags are read as far as there are subsets.
        if (sspostsim.size() < at(ss.numss)) internal(caller, "E-DimSSPostsim error", errmes);
        // The loop goes on after the first 'y', so that a bad flag further along still stops the
        // run before the first header is written.
        for (int32_t q = 0; q < ss.numss; ++q) {
            const char flag = code(sspostsim[at(q)]);
            if (flag != 'n' && flag != 'y') internal(caller, "E-Unexpected SSPostsim value:" + std::string(1, flag), errmes);
            subset_left_out = subset_left_out || flag == 'y';
        }
    }
    (void)dimsspostsim;

    std::vector<std::string> types;
    for (int32_t k = 0; k < numst; ++k) {
        if (sel.number[at(k)] != 0) types.emplace_back(1, code(sttp[at(k)]));
    }
    w.texts("STTP", "STTP", "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)", types,
            static_cast<int32_t>(types.size()), 1);

    // The tables may have room for more than the used entries, so just the first n go to the file.
    const auto first = [](std::span<const int32_t> v, int32_t n) {
        return std::vector<int32_t>(v.begin(), v.begin() + n);
    };
    std::vector<int32_t> small, big, offsets, starts, maps;
    if (!sel.leave_out && !subset_left_out) {
        small = first(ss.ssltsn, ss.numss);
        big = first(ss.ssbgsn, ss.numss);
        offsets = first(ss.ssios, ss.numss);
        starts = first(ss.ssmpst, ss.numss);
        maps = first(ss.ssmp, ss.nssmp);
    } else {
        // Reached only when the flags are in force, since nothing is left out otherwise; sspostsim
        // has therefore been checked above and can be indexed.
        int32_t kept = 0;
        for (int32_t q = 0; q < ss.numss; ++q) kept += code(sspostsim[at(q)]) == 'n';
        for (int32_t q = 0; q < ss.numss; ++q) {
            if (code(sspostsim[at(q)]) != 'n') continue;
            const int32_t small_set = ss.ssltsn[at(q)];
            const int32_t big_set = ss.ssbgsn[at(q)];
            // The set numbers index ssz and the new numbering, so they are tested before either is
            // read.
            need(small_set >= 1 && small_set <= numst && big_set >= 1 && big_set <= numst, caller, errmes);
            // A small set of still unknown, negative size counts as 0 and adds no mapping values.
            const int32_t size = std::max(ssz[at(small_set - 1)], 0);
            const int64_t from = ss.ssmpst[at(q)];
            // An empty mapping may have any start position, because nothing is read from it.
            // Otherwise the whole run, from its start to start + size - 1, must lie in the used
            // part.
            need(size == 0 || (from >= 1 && from + size - 1 <= ss.nssmp), caller, errmes);
            // The written numbers are the new ones: with set 2 of 3 left out, a subset of set 1 in
            // set 3 is written as set 1 in set 2.
            small.push_back(sel.number[at(small_set - 1)]);
            big.push_back(sel.number[at(big_set - 1)]);
            offsets.push_back(ss.ssios[at(q)]);
            // Taken before the values are appended, so it points at the first of them: with 4
            // values already in maps the subset starts at 5. The old start position would no
            // longer fit the packed list.
            starts.push_back(static_cast<int32_t>(maps.size()) + 1);
            for (int32_t j = 0; j < size; ++j) maps.push_back(ss.ssmp[at(from - 1 + j)]);
        }
        if (static_cast<int32_t>(small.size()) != kept) internal(caller, "E-NumOrdSubsets2 problem", errmes);
    }
    // The counts come from the lists and not from ss, since either may have shrunk.
    const auto numss = static_cast<int32_t>(small.size());
    const auto nssmp = static_cast<int32_t>(maps.size());
    if (w.ha()) {
        w.ha_ints("SSLS", "SSLTSN(NUMSS) - Subsets. Small set numbers", small, numss);
        w.ha_ints("SSBS", "SSBGSN(NUMSS) - Subsets. Big set numbers", big, numss);
        w.ha_ints("SSIO", "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal", offsets, numss);
        w.ha_ints("SSMS", "SSMPST(NUMSS) - Start position in SSMP of subset mappings", starts, numss);
        w.ha_ints("SSMP", "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS", maps, nssmp);
        return;
    }
    // One tag serves four blocks that carry no names of their own, so their order (small sets, big
    // sets, offsets, starts) is what tells them apart.
    w.tag("SSI1");
    w.int_block(small, numss);
    w.int_block(big, numss);
    w.int_block(offsets, numss);
    w.int_block(starts, numss);
    w.tag("SSMP");
    w.int_block(maps, nssmp);
}

// Converts the 64-bit tables to 32 bits and leaves the selection and the writing to wrssmp.
void wrssmpi8(int32_t lunit, std::string_view writetype, const subset_tables<int64_t>& ss, int32_t mmnst,
              int32_t numst, std::span<const std::string> sttp, std::span<const int32_t> ssz,
              bool knowpostsimsetssubsets, bool ignorepostsimsetssubsets, int32_t dimstpostsim,
              std::span<const std::string> stpostsim, int32_t dimsspostsim, std::span<const std::string> sspostsim,
              std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRSSMPI8"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "WRSSMPI8";
    subset_tables<int32_t> narrow;
    narrow.mmnss = ss.mmnss;
    narrow.numss = ss.numss;
    narrow.ssltsn = ss.ssltsn;
    narrow.ssbgsn = ss.ssbgsn;
    // The counts are converted before the tables because narrow.nssmp sizes the vector of mapping
    // values.
    kvi8toi4(ss.dssmp, narrow.dssmp, errmes);
    kvi8toi4(ss.nssmp, narrow.nssmp, errmes);
    // The lengths of the 64-bit tables are tested here, since the conversion below reads them;
    // wrssmp tests the other arrays.
    need(ss.numss >= 0 && ss.ssios.size() >= at(ss.numss) && ss.ssmpst.size() >= at(ss.numss), caller, errmes);
    need(narrow.nssmp >= 0 && ss.ssmp.size() >= at(narrow.nssmp), caller, errmes);
    const auto narrowed = [&](std::span<const int64_t> wide, int32_t n) {
        std::vector<int32_t> out(at(n));
        // Goes value by value through kvi8toi4 and not through a plain cast, which could change a
        // large value without a word.
        for (int32_t k = 0; k < n; ++k) kvi8toi4(wide[at(k)], out[at(k)], errmes);
        return out;
    };
    const std::vector<int32_t> ssmp = narrowed(ss.ssmp, narrow.nssmp);
    const std::vector<int32_t> ssios = narrowed(ss.ssios, ss.numss);
    const std::vector<int32_t> ssmpst = narrowed(ss.ssmpst, ss.numss);
    narrow.ssmp = ssmp;
    narrow.ssios = ssios;
    narrow.ssmpst = ssmpst;
    wrssmp(lunit, writetype, narrow, mmnst, numst, sttp, ssz, knowpostsimsetssubsets, ignorepostsimsetssubsets,
           dimstpostsim, stpostsim, dimsspostsim, sspostsim, errmes);
}

namespace {

// A style the caller knows is taken at its word; otherwise kvflwt gets the unit and sets it. The
// result may still be neither style, so rdsts and rdneqsl test it themselves.
std::string style_of(int32_t unit, bool knowreadtype, std::string_view readtype, std::string& errmes) {
    std::string style = fixed::make(readtype, 2);
    if (!knowreadtype) kvflwt("rd", unit, style, errmes);
    return style;
}

// Finds a "4b" tag; the unit is left just after it.
bool find_tag(int32_t unit, std::string_view tag, std::string& errmes) {
    bool found = false;
    psfils(unit, tag, kvbas1_variables::vars().tfilpb, found, errmes);
    return found;
}

}  // namespace

// The count of names decides numst, and the sizes and labels must then match it. A missing tag in
// "4b" returns with avail false, while counts that disagree refuse the file. Callers must test
// avail, as the arrays may be partly filled by then.
void rdsts(int32_t lunit, bool knowreadtype, std::string_view readtype, int32_t mmnst, std::string_view dname,
           bool& avail, int32_t& numst, std::span<std::string> stnam, std::span<int32_t> stsz,
           std::span<std::string> stlb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDSTS"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "RDSTS";
    const std::string style = style_of(lunit, knowreadtype, readtype, errmes);
    avail = false;
    need(mmnst >= 0 && stnam.size() >= at(mmnst) && stsz.size() >= at(mmnst) && stlb.size() >= at(mmnst), caller,
         errmes);
    const auto names = stnam.first(at(mmnst));
    const auto sizes = stsz.first(at(mmnst));
    const auto labels = stlb.first(at(mmnst));
    // Names and labels start as full-length blanks; the sizes get no such start value, so their
    // entries beyond numst should not be relied on.
    for (std::string& s : names) s = fixed::blanks(name_length);
    for (std::string& s : labels) s = fixed::blanks(label_length);
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    if (style == "4b") {
        if (!find_tag(lunit, "STNM", errmes)) return;
        // The block is read right after its tag is found, because the reader takes up from the
        // unit's position.
        r1c1bd(lunit, dname, names, name_length, 1, numst, block_id, tfilpb, errmes);
        int32_t n1 = 0;
        if (!find_tag(lunit, "STSZ", errmes)) return;
        r1i1bd(lunit, dname, sizes, 1, n1, block_id, tfilpb, errmes);
        if (n1 != numst) refuse_file_header(caller, lunit, "STSZ", "N1 /= NUMST", errmes);
        if (!find_tag(lunit, "STLB", errmes)) return;
        r1c1bd(lunit, dname, labels, label_length, 1, n1, block_id, tfilpb, errmes);
        if (n1 != numst) refuse_file_header(caller, lunit, "STLB", "N1 /= NUMST", errmes);
    } else if (style == "ha") {
        std::string lname(70, ' ');
        int32_t length = 0;
        getcvn(lunit, "STNM", names, mmnst, 1, numst, length, lname, errmes);
        // With no sets there are no texts whose length could be wrong, so an empty header skips
        // the test.
        if (numst > 0 && length != name_length) {
            refuse_file_header(caller, lunit, "STNM", "E-NCRead/LLST problem", errmes);
        }
        int32_t rows = 0, columns = 0;
        getivn(lunit, "SSZ ", sizes, mmnst, 1, rows, columns, lname, errmes);
        if (rows != numst) refuse_file_header(caller, lunit, "SSZ ", "N1 /= NUMST", errmes);
        int32_t n1 = 0;
        getcvn(lunit, "STLB", labels, mmnst, 1, n1, length, lname, errmes);
        if (n1 > 0 && length != label_length) {
            refuse_file_header(caller, lunit, "STLB", "E-NCRead/LLABEL problem", errmes);
        }
        if (n1 != numst) refuse_file_header(caller, lunit, "STLB", "N1 /= NUMST", errmes);
    } else {
        internal(caller, "E-Unexpected ReadType:" + style, errmes);
    }
    avail = true;
}

namespace {

// Whether the header is on the file: in "ha" from the index, in "4b" by searching its tag.
bool has_header(int32_t unit, bool ha, std::string_view header, std::string& errmes) {
    // In "4b" the question moves the unit, so a caller cannot count on the position it had before.
    return ha ? har_files::file_has_header(unit, header) : find_tag(unit, header, errmes);
}

// The number of element names of the file. STEL is a header-array header in both styles, so
// in "4b" its type record comes between its name and its strings.
int32_t element_count(int32_t unit, bool ha, int32_t numst, std::span<const int32_t> sizes, std::string& errmes) {
    int64_t count = 0;
    bool found = false;
    // Prefers the count that STEL itself gives. In "ha", or where a "4b" file has no such header,
    // the number is worked out from the set statuses and sizes.
    if (!ha && find_tag(unit, "STEL", errmes)) {
        std::vector<std::byte> type_record;
        if (const int32_t ios = sequential_blocks::read_next_record(unit, type_record); ios != 0) {
            stop_on_read_failure("RDNEQSL", "E-Read error", ios, unit, errmes);
        }
        int32_t n = 0;
        rhmd1(unit, true, n, errmes);
        return n;
    }
    std::vector<char> statuses(at(std::max(numst, 1)), ' ');
    kvhmel(unit, ha ? "ha" : "4b", static_cast<int32_t>(statuses.size()), numst, sizes, found, statuses, count,
           errmes);
    int32_t narrow = 0;
    // The total is kept in 64 bits, so a sum beyond the 32-bit range is noticed; the message names
    // the size header, as the style spells it, before the conversion is tried.
    if (count > std::numeric_limits<int32_t>::max()) {
        read_write_error_handler::say_header_fault(unit, ha ? "SSZ" : "STSZ",
                                                   "gives its sets of known elements " + std::to_string(count) +
                                                       " names in all");
    }
    kvi8toi4(count, narrow, errmes);
    return narrow;
}

}  // namespace

// Fills sizes with counts and presence flags, header by header. Where the bare count is not
// enough, it reads the tables into local arrays that are dropped at the end of their block.
void rdneqsl(int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_sizes& sizes,
             std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDNEQSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "RDNEQSL";
    const std::string style = style_of(eqsun, knowreadtype, readtype, errmes);
    if (style != "ha" && style != "4b") internal(caller, "E-Unexpected ThisReadType:" + style, errmes);
    const bool ha = style == "ha";
    // Clears what an earlier call left, so that the fields of parts that are passed over keep
    // their default values.
    sizes = equations_file_sizes{};
    bool found = false;
    rhmdv2(eqsun, style, "VARS", true, found, sizes.nvar, errmes);
    check_name_count(eqsun, "VARS", sizes.nvar, errmes);
    {
        const auto n = at(std::max(sizes.nvar, 1));
        std::vector<std::string> var(n, fixed::blanks(15));
        std::vector<int32_t> ncp(n, 0);
        int32_t nvar = 0;
        // The names and component counts are read for the sake of sizes.maxncp; nvar, var and ncp
        // are not used afterwards.
        rdvars(eqsun, true, style, "MMNVC - local to this routine", sizes.maxncp, nvar, var, ncp, errmes);
    }
    rhmdv2(eqsun, style, "STNM", true, sizes.stav, sizes.numst, errmes);
    sizes.stelav = has_header(eqsun, ha, "ELST", errmes);
    // The elements are counted when both the sets and their statuses are on the file; otherwise
    // numstel keeps its default.
    if (sizes.stav && sizes.stelav) {
        check_name_count(eqsun, "STNM", sizes.numst, errmes);
        const int32_t n = std::max(sizes.numst, 1);
        std::vector<std::string> names(at(n)), labels(at(n));
        std::vector<int32_t> set_sizes(at(n), 0);
        int32_t numst = 0;
        // rdsts sets stav again, so it ends true only if names, sizes and labels were all read.
        rdsts(eqsun, true, style, n, "MMNST - local to this routine", sizes.stav, numst, names, set_sizes, labels,
              errmes);
        sizes.numstel = element_count(eqsun, ha, numst, set_sizes, errmes);
    }
    rhmdv2(eqsun, style, "VCAR", ha, found, sizes.nvarstn, errmes);
    // The labels are looked for only if VCAR was found, and vcalav needs both.
    sizes.vcalav = found && has_header(eqsun, ha, "VCLB", errmes);
    // The subset numbers stand under "SSLS" in "ha" and in the first block after "SSI1" in "4b",
    // as wrssmp writes them.
    rhmdv2(eqsun, style, ha ? "SSLS" : "SSI1", false, sizes.ssinav, sizes.numss, errmes);
    // ssinav is overwritten here, so it ends true only when the mappings are there as well as the
    // subset numbers.
    if (sizes.ssinav) rhmdv2(eqsun, style, "SSMP", false, sizes.ssinav, sizes.nssmp, errmes);
}

// Both post-simulation switches are true, so sets marked 'y' are left out. The two calls must get
// the same flags, or the sizes and the elements would number the sets differently.
void write_equations_sets(int32_t eqsun, std::string_view style, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGEQSETS"};
    kv_callinfo::call_frame frame(name);
    const auto& t = mrmgcom1::vars();
    const auto& e = pvinc3::vars();
    const auto& flags = t.stpostsim.store();
    const auto dim = static_cast<int32_t>(flags.size());
    wrsts(eqsun, style, t.mmnst, t.numst, t.stnam.store(), t.ssz.store(), t.stlb.store(), true, true, dim, flags,
          errmes);
    // The addresses in stadd serve twice: they locate the names of the kept sets in the store, and
    // they lead to the ELAD header.
    wrstel(eqsun, style, t.mmnst, t.numst, t.ssz.store(), t.stelst.store(), e.mmel, e.stel.store(), true, true, dim,
           flags, true, t.stadd.store(), errmes);
}

// The mapping values and their counts come from pvinc6 and the rest from mrmgcom1, so both must be
// filled before the call.
subset_tables<int64_t> run_subset_tables() {
    const auto& t = mrmgcom1::vars();
    const auto& m = pvinc6::vars();
    subset_tables<int64_t> ss;
    ss.mmnss = t.mmnss;
    ss.numss = t.numss;
    ss.ssltsn = t.ssltsn.store();
    ss.ssbgsn = t.ssbgsn.store();
    ss.ssios = t.ssios.store();
    ss.ssmpst = t.ssmpst.store();
    ss.dssmp = m.dssmp;
    ss.nssmp = m.nssmp;
    ss.ssmp = m.ssmp.store();
    return ss;
}

void write_equations_subsets(int32_t eqsun, std::string_view style, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGEQSUBSETS"};
    kv_callinfo::call_frame frame(name);
    const auto& t = mrmgcom1::vars();
    const subset_tables<int64_t> ss = run_subset_tables();
    const auto& setflags = t.stpostsim.store();
    const auto& subsetflags = t.sspostsim.store();
    // The set flags have to be those that write_equations_sets uses, so that the small and big set
    // numbers fit the sets written there.
    wrssmpi8(eqsun, style, ss, t.mmnst, t.numst, t.sttp.store(), t.ssz.store(), true, true,
             static_cast<int32_t>(setflags.size()), setflags, static_cast<int32_t>(subsetflags.size()), subsetflags,
             errmes);
}

void write_equations_variable_types(int32_t eqsun, std::string_view style, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGEQVCTP"};
    kv_callinfo::call_frame frame(name);
    const auto& c = pvinc1::vars();
    // The types go out as the table holds them, without a selection by post-simulation flags.
    wrvctp(eqsun, style, "c", c.numcvc, c.cvctp.store(), errmes);
}
