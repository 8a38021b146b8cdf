/*
 * Builds, for each SUBSET statement, a map whose entry k is the position in the big set of the
 * small set's element k. The maps lie one after another in the shared store ssmp, and ssmpst holds
 * where each one starts. mgniss picks the source of a map: names, a list on a data file, or
 * earlier maps joined end to end; mgssc handles a set that is the big set less another. Both take
 * a place through mgniss2 before they write. Since later maps are made from earlier ones,
 * statements have to run in order, after the SET statements that settle sizes and names.
 */
#include "sets/subset_statements.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "har/get_routines.h"
#include "har/metadata_queries.h"
#include "manual/kvmanref.h"
#include "model/subset_maps.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "rwd/file_switching.h"
#include "sets/set_statement_state.h"
#include "sets/subset_relation.h"
#include "statements/membership_functions.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace subset_statements {

// Two names are the same element when their keys are equal: "Wheat" and "wheat  " match, and so do
// names that differ only after character 12. Both sides of a comparison must go through this
// function. The unsigned char parameter keeps tolower defined for characters with the high bit
// set.
std::string element_key(std::string_view name) {
    std::string k(fixed::trim(name.substr(0, std::min<std::size_t>(name.size(), 12))));
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    return k;
}

// mgniss and mgssc consult the same dictionary, so a statement carried out by either one is not
// run again in a later pass.
bool done_before(int32_t igno) {
    return kv_dict_str_int::dict_str_int_haskey(mapping_methods::mapping_checked(), mapping_methods::statement_key(igno));
}

void mark_done(int32_t igno) {
    kv_dict_str_int::dict_str_int_set(mapping_methods::mapping_checked(), mapping_methods::statement_key(igno), 1);
}

void echo(int32_t small, int32_t big) {
    const auto& m = mrmgcom1::vars();
    const std::string s(fixed::trim(m.stnam(small)));
    const std::string b(fixed::trim(m.stnam(big)));
    kv_output::kv_to_out('t', 0, "'", s, "' as a subset of '", b, "'");
}

namespace {

// Due in this pass (the pass facts of set_statement::vars()): in the preliminary pass (or the
// first pass of a run without one); post-simulation statements in the second post-simulation
// pass.
bool due_now(int32_t igno) {
    // A code other than "n" or "y" is due in whatever pass asks; the done mark then keeps it to
    // one run.
    const auto& s = set_statement::vars();
    const std::string& ps = mrmgcom1::vars().igpostsim(igno);
    if (ps == "n") return (pvinc1::run().prelim && s.dopre) || (s.fstpas && !s.dopre);
    if (ps == "y") return psimmod1::vars().postsimpass2;
    return true;
}

}  // namespace

// Returns the subset number, or 0 when the statement is not due. In that case it is left unmarked,
// so that a later pass can still take it. The statement type is tested before the pass, so wrong
// description files are refused at the first call.
int32_t begin(int32_t igno, std::string_view caller) {
    const auto& m = mrmgcom1::vars();
    if (m.igtp(igno) != "ss") {
        // The program carries out its SUBSET statements by number: description files of another
        // model, or damaged ones, have another statement there.
        kv_output::kv_to_out('t', 0, " %% Statement ", std::to_string(igno), " of the description files ",
                             mgbas1::description_files(),
                             " is not the SUBSET statement this program carries out there: the files are not this "
                             "program's, or are damaged. Run the program with its own description files.");
        termination::error_stop(caller, "E-Expect subset", termination::reached_by_input);
    }
    if (!due_now(igno)) return 0;
    mark_done(igno);
    const int32_t ssno = m.igtbn(igno);
    echo(m.ssltsn(ssno), m.ssbgsn(ssno));
    return ssno;
}

}  // namespace subset_statements

namespace {

const std::string q = "\"";

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// k counts from 1 within the set: with stadd 21, element 3 is at store position 23.
const std::string& element(int32_t setno, int64_t k) {
    return pvinc3::vars().stel(mrmgcom1::vars().stadd(setno) + k - 1);
}

// skip is the number of entries before the map, one less than its start: a map starting at 101 has
// skip 100, and k = 1 reaches entry 101.
int64_t& map_entry(int64_t skip, int64_t k) { return pvinc6::vars().ssmp(skip + k); }

// Start of subset ssno's map; a map without a place is a broken table.
bool map_start(int32_t ssno, std::string_view caller, int64_t& start) {
    // Starts count from 1, so 0 or less means that mgniss2 has given the subset no place.
    start = mrmgcom1::vars().ssmpst(ssno);
    if (start > 0) return true;
    termination::error_stop(caller, "E-Unexpected SSMPST", termination::internal_error);
}

// A subset of kind "s" whose earlier SUBSET statements give it no chain to compose: the
// description files, or the Command file's extra statements (advice: what to change there),
// must declare it otherwise.
[[noreturn]] void refuse_chain(int32_t ssno, bool from_command_file, const std::string& what,
                               const std::string& advice, std::string_view text) {
    // advice is printed for the Command file alone; the description files get a fixed hint
    // instead.
    const auto& m = mrmgcom1::vars();
    const std::string sets =
        "set '" + trimmed(m.stnam(m.ssltsn(ssno))) + "' in set '" + trimmed(m.stnam(m.ssbgsn(ssno))) + "'";
    const std::string chain = " takes its map along a chain of earlier SUBSET statements, but " + what + ".";
    if (from_command_file) {
        kv_output::kv_to_out('t', 0, "\\\\n %% The Command file's SUBSET statement of " + sets +
                                         " (an xsubset statement or one that they imply)" + chain + advice);
    } else {
        kv_output::kv_to_out('t', 0, "\\\\n %% The SUBSET statement of " + sets + " of the description files " +
                                         mgbas1::description_files() + chain +
                                         "\\\\n (Run the program with description files that declare the subset "
                                         "otherwise.)");
    }
    termination::error_stop("MGNISS", text, termination::reached_by_input);
}

// Kind "e" between sets one of which has no names (the description files give its size
// alone): the map is found by the names, so the statement cannot be carried out.
[[noreturn]] void refuse_names(int32_t ssno) {
    const auto& m = mrmgcom1::vars();
    const int32_t small = m.ssltsn(ssno);
    const int32_t big = m.ssbgsn(ssno);
    // When both sets are nameless, the small one is reported.
    const int32_t nameless = m.stelst(small) != "k" ? small : big;
    kv_output::kv_to_out('t', 0, "\\\\n %% The SUBSET statement of set '" + trimmed(m.stnam(small)) + "' in set '" +
                                     trimmed(m.stnam(big)) + "' is checked by the element names (kind \"e\"), but set '" +
                                     trimmed(m.stnam(nameless)) +
                                     "' has none: the description files give its size alone (headers SSTP and ELST of "
                                     "the auxiliary table file).");
    termination::error_stop("MGNISS", "E-Subset by element names of a set without names",
                            termination::reached_by_input);
}

// Kind "s" without names: the earlier maps composed along the chain of SUBSET statements.
void compose_chain(int32_t ssno, bool from_command_file, std::string& errmes) {
    // Only rows before ssno are searched, because their maps are already in the store when this
    // one is composed.
    auto& m = mrmgcom1::vars();
    const int32_t small = m.ssltsn(ssno);
    const int32_t big = m.ssbgsn(ssno);
    // Each level of a chain is another of the ssno - 1 rows searched (the search enters each
    // set once), so a chain is never deeper than there are rows.
    std::vector<int32_t> chain(static_cast<std::size_t>(std::max(ssno - 1, 1)));
    bool answer = false;
    int32_t level = 0;
    mrsmis(small, big, m.sspostsim(ssno) == "n", ssno - 1, answer, level, static_cast<int32_t>(chain.size()),
           "MSSDEC declared in KVBAS1", 0, chain, subset_search::chains, errmes);
    if (!answer) {
        // An implied subset outside the xpostsim parts is composed of the subsets outside them.
        const bool outside = m.sspostsim(ssno) == "n";
        refuse_chain(ssno, from_command_file,
                     std::string("none ") + (from_command_file && outside ? "outside the xpostsim parts " : "") +
                         "leads from the one set to the other",
                     "\\\\n (Give the xsubset statements that the subset follows from in the same part of the "
                     "Command file: all in an xpostsim part or all outside one.)",
                     "E-Expect subset in ThisSSTP=\"s\" case");
    }
    // A chain of one link means that an earlier row holds this very subset, so there is nothing to
    // compose.
    if (level == 1) {
        refuse_chain(ssno, from_command_file, "one of them declares it already", "",
                     "E-Expect LEVEL>1 ThisSSTP=\"s\" case");
    }
    int64_t start = 0;
    if (!map_start(ssno, "MGNISS", start)) return;
    // Follows each element outward, one map per link. If entry 2 of the first map is 5 and entry 5
    // of the second is 9, the new map's entry 2 is 9. The chain must therefore run from the small
    // set to the big one, each map's values being positions in the next.
    for (int32_t k = 1; k <= m.ssz(small); ++k) {
        int64_t p = k;
        for (int32_t d = 0; d < level; ++d) {
            const int64_t tstart = m.ssmpst(chain[static_cast<std::size_t>(d)]);
            if (tstart <= 0) {
                termination::error_stop("MGNISS", "E-Unexpected SSMPST when SSTP=\"s\"", termination::internal_error);
            }
            p = pvinc6::vars().ssmp(tstart + p - 1);
        }
        map_entry(start - 1, k) = p;
    }
}

// Only prints; the caller mgssel ends the run afterwards. elno is the position in the small set of
// the first element not found.
void report_missing(int32_t small, int32_t big, int32_t elno) {
    const auto& m = mrmgcom1::vars();
    const std::string s = trimmed(m.stnam(small));
    const std::string b = trimmed(m.stnam(big));
    const std::string x = trimmed(element(small, elno));
    kv_output::kv_to_out('t', 0, "\\\\n Must stop because set '" + s + "' is not");
    kv_output::kv_to_out('t', 0, "  a subset of the set '" + b + "'. This is because");
    kv_output::kv_to_out('t', 0, "   element '" + x + "' of set '" + s + "' is not");
    kv_output::kv_to_out('t', 0, "    an element of set '" + b + "'.");
    // element_key serves here to ignore case, so a one-element set named with "S@" gets the note
    // too.
    if (m.ssz(small) == 1 && s.size() > 2 && subset_statements::element_key(s.substr(0, 2)) == "s@") {
        kv_output::kv_to_out('t', 0, " Please note that the set '" + s + "' is probably a set\\\\n  introduced by MIRTA" +
                                         " to handle the quoted element\\\\n  " + q + x + q +
                                         " in a statement in your MIRTA Input file.");
        std::string err;
        kvmanref::manreftt("kvd2.4.2.4", "[See section 4.2.4 of DUV-2.]", err);
    }
}

}  // namespace

// Counts strictly before igno: with types ss, st, ss, ss and igno 4 the answer is 2. mgssc uses it
// as the number of subset rows it may search.
void mgnssbf(int32_t igno, int32_t& numssbefore, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNSSBF"};
    kv_callinfo::call_frame frame(name);
    (void)errmes;
    numssbefore = 0;
    for (int32_t ig = 1; ig < igno; ++ig)
        if (mrmgcom1::vars().igtp(ig) == "ss") ++numssbefore;
}

// Gives the subset's map the next free stretch of the store. With 40 entries in use and a small
// set of 6, the map starts at 41 and 46 are then in use. The small set's size must be final by
// now, since the length is taken from it. A map that already has a place keeps it, so a second
// call changes nothing.
void mgniss2(int32_t ssno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNISS2"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    auto& store = pvinc6::vars();
    // Outside these passes no place is made, and a map without one is then stopped by map_start.
    const bool placing = (pvinc1::run().prelim && m.sspostsim(ssno) == "n") || psimmod1::vars().postsimpass2;
    if (!placing || m.ssmpst(ssno) > 0) return;
    const int64_t n = m.ssz(m.ssltsn(ssno));
    const int64_t old = store.nssmp;
    m.ssmpst(ssno) = old + 1;
    store.nssmp = old + n;
    // An empty set uses no entries but still gets a start, so room for at least one is asked for
    // to keep that start inside the store.
    mgincpi8(old + std::max<int64_t>(n, 1), store.dssmp, "DSSMP", errmes);
}

// The order of steps matters: begin filters out statements that are not due, mgniss2 gives the map
// its place, and only then is the map filled by compose_chain, mgssel or mgssen. A chain subset
// whose sets both have names is matched by name like kind "e", unless debug switch 243 is on,
// which forces the composition.
void mgniss(int32_t igno, std::string& errmes, bool from_command_file) {
    if (subset_statements::done_before(igno)) return;
    static const kv_callinfo::routine_name name{"MGNISS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    const int32_t ssno = subset_statements::begin(igno, "MGNISS");
    if (ssno == 0) return;
    const int32_t small = m.ssltsn(ssno);
    const int32_t big = m.ssbgsn(ssno);
    const std::string& kind = m.sstp(ssno);
    mgniss2(ssno, errmes);
    // A chain between sets with known names is checked by the names themselves.
    const bool names_known = m.stelst(small) == "k" && m.stelst(big) == "k" && !mgdebg::is_on(243);
    if (kind == "s" && !names_known) return compose_chain(ssno, from_command_file, errmes);
    if (kind == "e" && (m.stelst(small) != "k" || m.stelst(big) != "k")) refuse_names(ssno);
    // A kind "s" that gets this far has names on both sides, so mgssel can serve it as it does
    // "e"; "n" reads positions from a file.
    if (kind == "e" || kind == "s" || kind == "n") {
        int64_t start = 0;
        if (!map_start(ssno, "MGNISS", start)) return;
        if (kind != "n") return mgssel(small, big, start - 1, errmes);
        auto& u = data_files::run_units();
        return mgssen(m.ssenfn(ssno), u.lfnord, u.rdfsno, u.rdun, m.ssenhd(ssno), m.ssz(small), m.ssz(big),
                      start - 1, errmes);
    }
    // Kind "f" has no map entries written here.
    if (kind == "f") return;
    termination::error_stop("MGNISS", "E-Unexpected ThisSSTP: " + kind, termination::internal_error);
}

// Finds each small-set name in the big set through a hash table of keys. With big set wheat, rice,
// corn and small set corn, wheat the map becomes 3, 1: it follows the small set's order and need
// not rise. The first name not found ends the run with a report to the user.
void mgssel(int32_t setno1, int32_t setno2, int64_t ssmpskippos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSSEL"};
    kv_callinfo::call_frame frame(name);
    (void)errmes;
    const auto& m = mrmgcom1::vars();
    const bool dosimple = mgdebg::is_on(249);
    const int32_t nsmall = m.ssz(setno1);
    const int32_t nbig = m.ssz(setno2);
    // Tests the map's last entry before the first write, so no entry lands beyond the store.
    if (nsmall + ssmpskippos > pvinc6::vars().dssmp) {
        termination::error_stop("MGSSEL", "E-DSSMP problem", termination::internal_error);
    }
    using subset_statements::element_key;
    // The linear search, kept as a cross-check of the hashed one.
    int32_t elno1 = -1;
    // With switch 249 on, this search writes the map and the hashed one only compares. It stops at
    // the first missing name and keeps its number in elno1, which stays -1 when all are found.
    if (dosimple) {
        for (int32_t i = 1; i <= nsmall && elno1 < 0; ++i) {
            const std::string key = element_key(element(setno1, i));
            int32_t found = 0;
            for (int32_t p = 1; p <= nbig && found == 0; ++p)
                if (element_key(element(setno2, p)) == key) found = p;
            if (found > 0)
                map_entry(ssmpskippos, i) = found;
            else
                elno1 = i;
        }
    }
    std::unordered_map<std::string, int32_t> position;
    for (int32_t p = 1; p <= nbig; ++p) {
        // emplace leaves an existing entry as it was, so first->second is the earlier of the two
        // like positions. A repeated key would make the map ambiguous.
        const auto [first, fresh] = position.emplace(element_key(element(setno2, p)), p);
        if (!fresh) {
            // Names read or made at run time are refused when two are alike; names the table
            // file lists (header ELST) are not checked as it is read.
            kv_output::kv_to_out('t', 0, "\\\\n %% Elements ", std::to_string(first->second), " and ",
                                 std::to_string(p), " of set " + q + trimmed(m.stnam(setno2)) + q + " are the same " + q +
                                     trimmed(element(setno2, p)) + q +
                                     " (ignoring case). Where the description files list the set's elements"
                                     " (header ELST of the auxiliary table file), they are damaged.");
            termination::error_stop("MGSSEL", "E-Found duplicate elements in set " + m.stnam(setno2),
                                    termination::reached_by_input);
        }
    }
    for (int32_t i = 1; i <= nsmall; ++i) {
        const auto it = position.find(element_key(element(setno1, i)));
        if (it == position.end()) {
            // Both searches must fail at the same element before the user is told of it; a
            // disagreement is an internal error instead.
            if (dosimple && elno1 < 0) {
                termination::error_stop("MGSSEL", "E-Simple thinks is subset, hash does not", termination::internal_error);
            }
            if (dosimple && i != elno1) {
                termination::error_stop("MGSSEL", "E-BadElno1/ELNO1 problem", termination::internal_error);
            }
            report_missing(setno1, setno2, i);
            termination::error_stop("MGSSEL", "E-Subset declaration not satisfied", termination::ordinary_error);
        }
        if (!dosimple) {
            map_entry(ssmpskippos, i) = it->second;
        } else if (map_entry(ssmpskippos, i) != it->second) {
            termination::error_stop("MGSSEL", "E-Simple/Hash SSMP problem", termination::internal_error);
        }
    }
    if (dosimple && elno1 > 0) {
        kv_output::kv_to_out('t', 0, "\\\\n %% Simple thinks that " + q + trimmed(element(setno1, elno1)) + q +
                                         " (element number ",
                             std::to_string(elno1), " of set " + q + trimmed(m.stnam(setno1)) + q + ")");
        kv_output::kv_to_out('t', 0, "   is not in the big set " + q + trimmed(m.stnam(setno2)) + q + ".");
        termination::error_stop("MGSSEL", "E-Hash thinks is subset, simple does not", termination::internal_error);
    }
}

// Reads the map itself from a data file as positions in the big set. Shape, range and distinctness
// are tested in turn on a local list, and the store is written only when all of them hold.
void mgssen(int32_t rdfno, int32_t& lfnord, int32_t rdfsno, int32_t unit, std::string_view header, int32_t litsz,
            int32_t bigsz, int64_t ssmpskippos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSSEN"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    // The file is opened only if the unit holds another one. The caller passes the lfnord of the
    // run's shared units, which the SET statement's names file uses too.
    if (lfnord != rdfno) {
        mgcfn(m.mmnfl, m.afn, rdfno, rdfsno, errmes);
        const std::string& file = m.afn(rdfno)[static_cast<std::size_t>(rdfsno - 1)];
        mgcofl(file, unit, lfnord, " ", "r", "h", rdfno, rdfsno, &m.afs, 0, errmes);
        // A file that did not open would be read as whatever the unit holds.
        if (!fixed::is_blank(errmes)) {
            termination::error_stop("MGSSEN", fixed::trim(errmes), termination::ordinary_error);
        }
    }
    // The shape comes first: the reader places a row of n values n entries apart.
    char found_type = ' ';
    int32_t numdim = 0;
    size_array4 dims{};
    int32_t total = 0;
    hahmd7(unit, header, true, false, false, 'i', found_type, numdim, dims, total, errmes);
    const int32_t nrows = dims[0];
    const int32_t ncols = dims[1];
    const std::string h = trimmed(header);
    // For a small set of 4, shapes 1 by 4 and 4 by 1 pass, 2 by 2 is reported as a matrix and 1 by
    // 5 as a wrong count.
    if (!((nrows == 1 && ncols == litsz) || (ncols == 1 && nrows == litsz))) {
        if (nrows != 1 && ncols != 1) {
            kv_output::kv_to_out('t', 0, "\\\\n  At header '" + h + "' expected vector of ", std::to_string(litsz),
                                 " integers but");
            kv_output::kv_to_out('t', 0, "   found a matrix of size ", std::to_string(nrows), " by ",
                                 std::to_string(ncols), ".");
            termination::error_stop("MGSSEN", "E-Matrix found when vector expected", termination::ordinary_error);
        } else {
            kv_output::kv_to_out('t', 0, "\\\\n  At header '" + h + "' expected ", std::to_string(litsz),
                                 " integers but found ", std::to_string(std::max(nrows, ncols)), ".");
            termination::error_stop("MGSSEN", "E-Size mismatch", termination::ordinary_error);
        }
    }
    // Filled with zeros, so that an entry the reader did not set fails the range test below. An
    // empty set reads nothing and passes the later tests with an empty list.
    std::vector<int32_t> list(static_cast<std::size_t>(litsz), 0);
    if (litsz > 0) {
        int32_t nrread = 0;
        int32_t ncread = 0;
        std::string lname(1024, ' ');
        getivn(unit, header, list, nrows, 1, nrread, ncread, lname, errmes);
    }
    // compose_chain and mgssc use map entries as indexes into further maps, so a position outside
    // the big set must not get into the store.
    for (const int32_t v : list) {
        if (v < 1 || v > bigsz) {
            kv_output::kv_to_out('t', 0, "\\\\n  At header '" + h + "' expected numbers between one and ", std::to_string(bigsz),
                                 "\\\\n    but one is equal to ", std::to_string(v), ".");
            termination::error_stop("MGSSEN", "E-Value out of range", termination::ordinary_error);
        }
    }
    // A strictly rising list such as 2, 5, 9 cannot repeat a number and skips the count. A list
    // like 5, 2, 9 is counted and passes as well, since order is free.
    if (!std::is_sorted(list.begin(), list.end(), std::less_equal<>())) {
        // The first number met again later is the first equal pair in pair order.
        std::unordered_map<int32_t, int32_t> count;
        for (const int32_t v : list) ++count[v];
        // For 3, 7, 5, 7, 3 the number reported is 3.
        for (const int32_t v : list) {
            if (count[v] > 1) {
                kv_output::kv_to_out('t', 0, "\\\\n  At header '" + h + "' expected numbers to be distinct,but\\\\n" +
                                                 "   found two equal to ",
                                     std::to_string(v), ".");
                termination::error_stop("MGSSEN", "E-Values not distinct", termination::ordinary_error);
            }
        }
    }
    // The file's order is kept, as entry k belongs to element k of the small set.
    for (int32_t k = 1; k <= litsz; ++k) map_entry(ssmpskippos, k) = list[static_cast<std::size_t>(k - 1)];
}

// Maps a set defined as the big set less a removed set, without using names: the positions that
// the removed set reaches are marked, and the rest, in order, form the map. With 5 elements and a
// removed set at 2 and 4, the map is 1, 3, 5. Unlike mgniss, it does not test whether the
// statement is due in this pass.
void mgssc(int32_t igno, std::string& errmes) {
    if (subset_statements::done_before(igno)) return;
    subset_statements::mark_done(igno);
    static const kv_callinfo::routine_name name{"MGSSC"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    if (m.igtp(igno) != "ss") {
        termination::error_stop("MGSSC", "E-Unexpected IGTP: " + m.igtp(igno), termination::internal_error);
    }
    const int32_t ssno = m.igtbn(igno);
    const int32_t small = m.ssltsn(ssno);
    const int32_t big = m.ssbgsn(ssno);
    const int32_t removed = m.stiein(small);
    // The small set's own definition must name this big set as its first operand; the second
    // operand is the set taken away.
    if (m.stisin(small) != big || m.stiscn(small) != -100 || m.stiecn(small) != -100) {
        termination::error_stop("MGSSC", "E-STISIN/CN/EN problem", termination::internal_error);
    }
    subset_statements::echo(small, big);
    int32_t numssbefore = 0;
    mgnssbf(igno, numssbefore, errmes);
    // The length here and the depth limit 60 given to mrsmis must stay equal, because the search
    // records its links in this vector.
    std::vector<int32_t> chain(60);
    bool answer = false;
    int32_t level = 0;
    mrsmis(removed, big, m.igpostsim(igno) == "n", numssbefore, answer, level, 60, "DSSDEC declared locally in MGSSC",
           0, chain, subset_search::single_statements, errmes);
    if (!answer) {
        termination::error_stop("MGSSC", "E-Not subset", termination::internal_error);
    }
    mgniss2(ssno, errmes);
    // Mark the big-set positions that the removed set reaches.
    std::vector<bool> in_removed(static_cast<std::size_t>(std::max(m.ssz(big), 0)) + 1, false);
    for (int32_t j = 1; j <= m.ssz(removed); ++j) {
        int64_t p = j;
        // Composes the removed set's maps link by link, as compose_chain does, but keeps only the
        // position finally reached.
        for (int32_t d = 0; d < level; ++d) p = pvinc6::vars().ssmp(m.ssmpst(chain[static_cast<std::size_t>(d)]) + p - 1);
        if (p >= 1 && p <= m.ssz(big)) in_removed[static_cast<std::size_t>(p)] = true;
    }
    const int32_t nsmall = m.ssz(small);
    int32_t nfound = 0;
    for (int32_t i = 1; i <= m.ssz(big); ++i)
        if (!in_removed[static_cast<std::size_t>(i)]) ++nfound;
    // Counted before writing so that a wrong size cannot write past the map's place.
    if (nfound != nsmall) {
        termination::error_stop("MGSSC", "ssz(litstn) /= nfound", termination::ordinary_error);
    }
    int64_t start = 0;
    // An empty small set has no entries to write, so it may lack a place; the loop below then
    // finds every position marked.
    if (nsmall > 0 && !map_start(ssno, "MGSSC", start)) return;
    int64_t count = 0;
    // Going through the big set in rising order gives a rising map, so the small set's elements
    // must stand in the same order as in the big set.
    for (int32_t i = 1; i <= m.ssz(big); ++i)
        if (!in_removed[static_cast<std::size_t>(i)]) map_entry(start - 1, ++count) = i;
    auto& store = pvinc6::vars();
    store.nssmp += nsmall;
    // The used length must stay within the store.
    mgincpi8(store.nssmp, store.dssmp, "DSSMP", errmes);
}
