#include "model/axt_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/mgdebg.h"
#include "model/axs_splitting.h"
#include "model/axt_reader_io.h"
#include "model/axt_reader_parts.h"
#include "model/axt_reader_stores.h"
#include "model/mirreference.h"
#include "model/range_restrictions.h"
#include "model/set_expressions.h"
#include "model/statement_plan_walk.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGRXT1";

using axt_read::number_range;
using axt_read::coefficients;
using axt_read::files_or_none;
using axt_read::sets;
using axt_read::sets_or_none;

// Entries of 0 or less name no coefficient: the markers of a statement's list, a set's size,
// start or end given by its kind of definition. The others must name one.
void check_coefficients_if_positive(int32_t unit, std::string_view header, const mrmgcom1::column<int32_t>& c,
                                    int32_t n) {
    for (int32_t i = 1; i <= n; ++i) {
        if (c(i) > 0) axt_read::check_number(caller, unit, header, i, c(i), coefficients());
    }
}

// The SUBSET statements carry the subsets' numbers in statement order, one statement a subset:
// a subset composed along a chain of subsets numbered below it finds their maps placed by
// statements already carried out.
void check_subset_order(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    int32_t count = 0;
    for (int32_t ig = 1; ig <= v.numig; ++ig) {
        if (v.igtp(ig) != "ss") continue;
        if (v.igtbn(ig) == ++count) continue;
        axt_read::refuse(caller, unit, "IGTN",
                         "entry " + std::to_string(ig) + " is " + std::to_string(v.igtbn(ig)) + ", but it is SUBSET "
                         "statement " + std::to_string(count) + ", and the subsets are numbered in statement order");
    }
    if (count != v.numss) {
        axt_read::refuse(caller, unit, "IGTN",
                         std::to_string(count) + " SUBSET statements for the " + std::to_string(v.numss) +
                             " subsets of the tables; each subset has its own statement");
    }
}

// The number of a statement within its kind, for the kinds whose tables are read here.
void check_numbers_within_kinds(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    const std::pair<std::string_view, number_range> kinds[] = {
        {"st", {"a SET", 1, v.numst}},      {"ss", {"a SUBSET", 1, v.numss}}, {"rd", {"a READ", 1, v.numrd}},
        {"wr", {"a WRITE", 1, v.numwr}},    {"ds", {"a DISPLAY", 1, v.numds}}, {"fm", {"a FORMULA", 1, v.numfm}},
        {"tr", {"a TRANSFER", 1, v.numtr}},
    };
    for (int32_t ig = 1; ig <= v.numig; ++ig) {
        for (const auto& [kind, range] : kinds) {
            if (v.igtp(ig) == kind) axt_read::check_number(caller, unit, "IGTN", ig, v.igtbn(ig), range);
        }
    }
    // No two statements of a kind share an entry of its table: the generated program calls on
    // each statement by its number and reaches each entry through its statement.
    for (const auto& [kind, range] : kinds) {
        std::vector<bool> taken(static_cast<std::size_t>(std::max(range.last, 0)) + 1, false);
        for (int32_t ig = 1; ig <= v.numig; ++ig) {
            if (v.igtp(ig) != kind) continue;
            const auto at = static_cast<std::size_t>(v.igtbn(ig));
            if (taken[at]) {
                axt_read::refuse(caller, unit, "IGTN",
                                 "entry " + std::to_string(ig) + " is " + std::to_string(v.igtbn(ig)) +
                                     ", the table entry of an earlier statement \"" + std::string(kind) + "\"");
            }
            taken[at] = true;
        }
    }
    check_subset_order(unit);
}

// The coefficient lists that the statements' planning walks: a DISPLAY's one coefficient, at
// most one for a ZERODIVIDE, and a formula's left-hand side first (a coefficient or a marker).
void check_statement_lists(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    int64_t first = 1;
    for (int32_t ig = 1; ig <= v.numig; first += v.ncsrig(ig++)) {
        const std::string& kind = v.igtp(ig);
        const int32_t n = v.ncsrig(ig);
        const auto refuse = [&](std::string_view why) {
            axt_read::refuse(caller, unit, "NCSR", "statement " + std::to_string(ig) + " (\"" + kind + "\") " +
                                                       std::string(why));
        };
        if (kind == "ds" && n != 1) refuse("has other than one coefficient");
        if (kind == "zd" && n > 1) refuse("has more than one coefficient");
        if (kind != "fm") continue;
        if (n < 1) refuse("has no left-hand side");
        const int32_t lhs = v.csrig(first);
        using namespace statement_plan;
        if (lhs <= 0 && lhs != once_marker && lhs != assertion_marker && lhs != loop_marker_a &&
            lhs != loop_marker_b) {
            axt_read::refuse(caller, unit, "CSRI",
                             "entry " + std::to_string(first) + " is " + std::to_string(lhs) +
                                 ", neither a coefficient nor a marker of a formula's left-hand side");
        }
    }
}

void read_statements(int32_t unit) {
    auto& v = mrmgcom1::vars();
    axt_read::texts(caller, unit, "IGTP", v.igtp, v.numig);
    axt_read::check_letters(caller, unit, "IGTP", v.igtp, v.numig,
                            {"st", "ss", "rd", "fm", "wr", "ds", "tr", "lp", "eq", "ud", "zd", "mf"});
    axt_read::ints(caller, unit, "IGLN", v.iglno, v.numig);
    axt_read::ints(caller, unit, "IGCN", v.igcno, v.numig);
    axt_read::ints(caller, unit, "NCSR", v.ncsrig, v.numig);
    axt_read::checked_sum(caller, unit, "NCSR", v.ncsrig, v.numig, v.tcsrig);
    axt_read::ints(caller, unit, "CSRI", v.csrig, v.tcsrig);
    check_coefficients_if_positive(unit, "CSRI", v.csrig, v.tcsrig);
    check_statement_lists(unit);
    axt_read::texts(caller, unit, "IGPS", v.igpostsim, v.numig);
    axt_read::check_letters(caller, unit, "IGPS", v.igpostsim, v.numig, {"y", "n"});
    axt_read::ints(caller, unit, "IGTN", v.igtbn, v.numig);
    check_numbers_within_kinds(unit);
}

// A RAS formula ("y" or "Y") lists its left-hand coefficient, its matrix and its six adjustment
// coefficients (7 or 8 entries): the plan takes the adjustments from the end of that list.
void check_ras_formulas(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    for (int32_t ig = 1; ig <= v.numig; ++ig) {
        if (fixed::trim(v.igtp(ig)) != "fm") continue;
        const int32_t fm = v.igtbn(ig);
        const std::string& ras = v.fmhasras(fm);
        if (ras != "y" && ras != "Y") continue;
        const int32_t listed = v.ncsrig(ig);
        if (listed == 7 || listed == 8) continue;
        axt_read::refuse(caller, unit, "FMHR",
                         "entry " + std::to_string(fm) + " is \"" + ras + "\", a RAS formula whose statement lists " +
                             std::to_string(listed) + " coefficients, not 7 or 8");
    }
}

void read_formulas(int32_t unit) {
    auto& v = mrmgcom1::vars();
    axt_read::texts(caller, unit, "FMHR", v.fmhasras, v.numfm);
    check_ras_formulas(unit);
    axt_read::ints(caller, unit, "FSLM", v.fmsizelhsmapinfo, v.numfm);
    v.topfmlhsmapinfo = axt_read::checked_sum(caller, unit, "FSLM", v.fmsizelhsmapinfo, v.numfm, INT32_MAX);
    v.dimfmlhsmapinfo = std::max(1, v.topfmlhsmapinfo);
    axt_read::allocate_once(caller, v.fmlhsmapinfo, v.dimfmlhsmapinfo);
    axt_read::ints(caller, unit, "FMLM", v.fmlhsmapinfo, v.topfmlhsmapinfo);
    axt_read::texts(caller, unit, "FMIN", v.fminit, v.numfm);
    axt_read::ints(caller, unit, "FMLC", v.fmlscn, v.numfm);
    axt_read::check_numbers(caller, unit, "FMLC", v.fmlscn, v.numfm, axt_read::coefficients_or_none());
    axt_read::texts(caller, unit, "FMTP", v.fmtp, v.numfm);
    axt_read::texts(caller, unit, "FMRA", v.fmhasrandom, v.numfm);
}

// Each LOOP column goes through a scratch copy of all 600 entries, so entries beyond the
// loops on the file keep their values.
template <class T, class Field>
void read_loop_field(int32_t unit, std::string_view header, Field field, std::optional<number_range> range = {}) {
    auto& loops = mrmgcom1::vars().loopigarray;
    const int32_t n = mrmgcom1::vars().numloopig;
    if constexpr (std::is_same_v<T, std::string>) {
        std::vector<std::string> scratch;
        for (auto& l : loops) scratch.push_back(l.*field);
        axt_read::texts(caller, unit, header, scratch, n);
        for (std::size_t i = 0; i < loops.size(); ++i) loops[i].*field = scratch[i];
    } else {
        std::vector<int32_t> scratch;
        for (auto& l : loops) scratch.push_back(l.*field);
        axt_read::ints(caller, unit, header, scratch, n);
        for (int32_t i = 1; i <= n && range; ++i) {
            axt_read::check_number(caller, unit, header, i, scratch[static_cast<std::size_t>(i - 1)], *range);
        }
        for (std::size_t i = 0; i < loops.size(); ++i) loops[i].*field = scratch[i];
    }
}

// Each LOOP begin record is closed by an end record after it, nested as in the statement file,
// whose split files the records then point into.
void check_loop_nesting(int32_t unit, int32_t n) {
    const auto& loops = mrmgcom1::vars().loopigarray;
    int32_t depth = 0;
    for (int32_t i = 0; i < n; ++i) {
        const std::string_view letter = fixed::trim(loops[static_cast<std::size_t>(i)].beginendtype);
        const std::string entry = "entry " + std::to_string(i + 1);
        if (letter == "b") {
            ++depth;
        } else if (letter != "e") {
            axt_read::refuse(caller, unit, "LPBE", entry + " is \"" + std::string(letter) + "\", not \"b\" or \"e\"");
        } else if (--depth < 0) {
            axt_read::refuse(caller, unit, "LPBE", entry + " ends a LOOP that no earlier entry begins");
        }
    }
    if (depth != 0) axt_read::refuse(caller, unit, "LPBE", "a LOOP begins that no later entry ends");
}

void read_loops(int32_t unit) {
    using mrmgcom1::tploopig;
    auto& v = mrmgcom1::vars();
    const int32_t n = axt_read::scalar(caller, unit, "NMLP");
    if (n < 0 || n > mrmgcom1::max_loop_records) {
        return axt_read::refuse(caller, unit, "NMLP",
                                std::to_string(n) + " LOOP records; 0 to " +
                                    std::to_string(mrmgcom1::max_loop_records) + " allowed");
    }
    v.numloopig = n;
    const number_range statements{"a statement", 1, v.numig};
    read_loop_field<int32_t>(unit, "LPIG", &tploopig::igno, statements);
    read_loop_field<int32_t>(unit, "LPIN", &tploopig::indexnumber);
    read_loop_field<int32_t>(unit, "LPSN", &tploopig::setnumber, sets());
    read_loop_field<int32_t>(unit, "LPMI", &tploopig::matchingigno, statements);
    read_loop_field<std::string>(unit, "LPBE", &tploopig::beginendtype);
    read_loop_field<std::string>(unit, "LPNM", &tploopig::loopname);
    read_loop_field<int32_t>(unit, "LPLV", &tploopig::looplevel);
    check_loop_nesting(unit, n);
    for (int32_t i = 0; i < n; ++i) v.loopigarray[static_cast<std::size_t>(i)].loopvalue = -1;
    axs_splitting::assign_loop_axs_files(n);
}

void read_formula_writes(int32_t unit) {
    auto& v = mrmgcom1::vars();
    axt_read::allocate_once(caller, v.fminitwrudv, v.mmnfm);
    axt_read::allocate_once(caller, v.fminitwrudvfileno, v.mmnfm);
    axt_read::allocate_once(caller, v.fminitwrudvheader, v.mmnfm);
    axt_read::allocate_once(caller, v.fminitwrudvlongname, v.mmnfm);
    axt_read::texts(caller, unit, "FMIU", v.fminitwrudv, v.numfm);
    axt_read::check_letters(caller, unit, "FMIU", v.fminitwrudv, v.numfm, {"y", "n"});
    axt_read::ints(caller, unit, "FMIF", v.fminitwrudvfileno, v.numfm);
    axt_read::check_numbers(caller, unit, "FMIF", v.fminitwrudvfileno, v.numfm, files_or_none());
    axt_read::texts(caller, unit, "FMIH", v.fminitwrudvheader, v.numfm);
    axt_read::texts(caller, unit, "FMIL", v.fminitwrudvlongname, v.numfm);
}

// A FORMULA(INITIAL) whose values go to the updated version of a data file (FMIU) names an old
// or "wuv" header-array file: the updated file is written under the formula's header, and a
// text file's layout comes from the READ that read it, which a formula has not.
void refuse_formula_writes_without_their_file(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= v.numfm; ++i) {
        if (v.fminitwrudv(i) != "y") continue;
        const int32_t f = v.fminitwrudvfileno(i);
        const std::string_view kind = f > 0 ? fixed::trim(v.fltyp(f)) : std::string_view{};
        if (f > 0 && v.flfm(f) == "h" && (kind == "old" || kind == "wuv")) continue;
        const std::string file = f > 0 ? ", a file of kind \"" + std::string(kind) + "\" and form \"" + v.flfm(f) + "\"" : "";
        axt_read::refuse(caller, unit, "FMIF",
                         "entry " + std::to_string(i) + " is " + std::to_string(f) + file +
                             ", where header 'FMIU' sends the formula's updated values to an old or \"wuv\""
                             " header-array file");
    }
}

// A set mapping (a domain and a codomain set) is onto ("o") or need not be ("?").
void check_mapping_kinds(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= n; ++i) {
        if (v.csmpdm(i) < 1 || v.csmpcd(i) < 1) continue;
        const char kind = v.csmptp(i).empty() ? ' ' : v.csmptp(i)[0];
        if (kind != 'o' && kind != '?') {
            axt_read::refuse(caller, unit, "CSMT",
                             "entry " + std::to_string(i) + " is \"" + v.csmptp(i) +
                                 "\", a set mapping that is neither onto (\"o\") nor open (\"?\")");
        }
    }
}

// A set mapping is an integer coefficient of one argument, its domain: its reads, writes and
// checks take its values as the codomain's elements of the domain's.
void check_mappings_over_their_domains(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t domain = v.csmpdm(i);
        if (domain < 1) continue;
        const std::string entry = "entry " + std::to_string(i) + " is " + std::to_string(domain) +
                                  ", the domain of set mapping '" + std::string(fixed::trim(v.csnam(i))) + "', ";
        if (v.csnind(i) != 1 || v.csstn(v.csstnp(i)) != domain) {
            axt_read::refuse(caller, unit, "CSMD", entry + "which is not its one argument set (CNIN, CSTN)");
        }
        if (v.cstp(i) != "i") {
            axt_read::refuse(caller, unit, "CSMD", entry + "of type \"" + v.cstp(i) + "\" (CSTP), not an integer one");
        }
    }
}

// A coefficient updated in the simulation holds real values and is not of the post-simulation
// part: the updated values' storage and their work-file records are laid out so.
void check_updated_coefficients(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= n; ++i) {
        if (v.csiufm(i) != "y") continue;
        const std::string entry = "entry " + std::to_string(i) + " is \"y\", an updated coefficient ";
        if (v.cstp(i) != "r") axt_read::refuse(caller, unit, "CSIU", entry + "of type \"" + v.cstp(i) + "\"");
        if (v.cspostsim(i) != "n") axt_read::refuse(caller, unit, "CSIU", entry + "of the post-simulation part");
    }
}

void read_coefficients(int32_t unit, int32_t& numucs) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numcs;
    if (n <= 0) return;
    axt_read::texts(caller, unit, "CSNM", v.csnam, n);
    axt_read::check_distinct(caller, unit, "CSNM", v.csnam, n);
    axt_read::ints(caller, unit, "CNIN", v.csnind, n);
    axt_read::ints(caller, unit, "CSTN", v.csstn, v.ncsstn);
    axt_read::check_numbers(caller, unit, "CSTN", v.csstn, v.ncsstn, sets());
    axt_read::run_starts(caller, unit, "CNIN", v.csnind, n, lengths::mmind, v.ncsstn, v.csstnp);
    // Each coefficient's arguments are its run of CSTN: runs short of the whole would give a
    // coefficient too few arguments for its data.
    const int32_t arguments = axt_read::checked_sum(caller, unit, "CNIN", v.csnind, n, v.ncsstn);
    if (arguments != v.ncsstn) {
        axt_read::refuse(caller, unit, "CNIN", "the entries add up to " + std::to_string(arguments) + ", not the " +
                                                   std::to_string(v.ncsstn) + " argument sets of CSTN");
    }
    // CSOW goes through the CSTP column, which CSTP then fills.
    axt_read::texts(caller, unit, "CSOW", v.cstp, n);
    axt_read::flags_of(caller, unit, "CSOW", v.cstp, n, v.csow);
    axt_read::texts(caller, unit, "CSSM", v.cssmch, n);
    axt_read::check_letters(caller, unit, "CSSM", v.cssmch, n, {"y", "n"});
    axt_read::texts(caller, unit, "CSTP", v.cstp, n);
    axt_read::check_letters(caller, unit, "CSTP", v.cstp, n, {"r", "i", "s"});
    axt_read::texts(caller, unit, "CSAS", v.csas, n);
    axt_read::check_letters(caller, unit, "CSAS", v.csas, n, {"a", "s", "n"});
    axt_read::texts(caller, unit, "CSVT", v.csvpqtype, n);
    axt_read::ints(caller, unit, "CSCL", v.cschlen, n);
    // A string coefficient's values are strings of this length: the reads and the store take it.
    for (int32_t i = 1; i <= n; ++i) {
        if (v.cstp(i) != "s" || v.cschlen(i) >= 1) continue;
        axt_read::refuse(caller, unit, "CSCL",
                         "entry " + std::to_string(i) + " is " + std::to_string(v.cschlen(i)) +
                             ", the length of the strings of coefficient '" + std::string(fixed::trim(v.csnam(i))) +
                             "' (a string coefficient, header CSTP), which is 1 or more");
    }
    axt_read::texts(caller, unit, "CSNU", v.csnud, n);
    axt_read::ints(caller, unit, "CSMD", v.csmpdm, n);
    axt_read::check_numbers(caller, unit, "CSMD", v.csmpdm, n, sets_or_none());
    axt_read::ints(caller, unit, "CSMC", v.csmpcd, n);
    axt_read::check_numbers(caller, unit, "CSMC", v.csmpcd, n, sets_or_none());
    // A set mapping has a domain and a codomain; any other coefficient has neither.
    for (int32_t i = 1; i <= n && i <= v.csmpdm.size() && i <= v.csmpcd.size(); ++i) {
        if ((v.csmpdm(i) == 0) == (v.csmpcd(i) == 0)) continue;
        axt_read::refuse(caller, unit, "CSMD",
                         "entry " + std::to_string(i) + " is " + std::to_string(v.csmpdm(i)) + " and entry " +
                             std::to_string(i) + " of CSMC is " + std::to_string(v.csmpcd(i)) +
                             ": a set mapping has both a domain and a codomain, another coefficient neither");
    }
    check_mappings_over_their_domains(unit, n);
    axt_read::texts(caller, unit, "CSIU", v.csiufm, n);
    axt_read::check_letters(caller, unit, "CSIU", v.csiufm, n, {"y", "n"});
    axt_read::ints(caller, unit, "CSDI", v.csdif, n);
    axt_read::check_numbers(caller, unit, "CSDI", v.csdif, n, {"a variable", 0, v.numvc});
    axt_read::texts(caller, unit, "CSLB", v.cslb, n);
    axt_read::ints(caller, unit, "CSRP", v.csvrp, n);
    const int32_t tpcsvr = axt_read::scalar(caller, unit, "TPCR");
    if (tpcsvr < 0 || tpcsvr > v.csvrst.size()) {
        return axt_read::refuse(caller, unit, "TPCR",
                                std::to_string(tpcsvr) + " range-restriction entries; room for " +
                                    std::to_string(v.csvrst.size()));
    }
    v.tpcsvr = tpcsvr;
    // Negated: two restrictions start there.
    axt_read::check_numbers(caller, unit, "CSRP", v.csvrp, n,
                            {"a range-restriction entry", 1, tpcsvr, 0, number_range::stored::either});
    {
        std::vector<std::string> letters;
        for (const char c : v.csvrst.store()) letters.emplace_back(1, c);
        axt_read::texts(caller, unit, "CSRT", letters, tpcsvr);
        for (std::size_t i = 0; i < letters.size(); ++i) v.csvrst.store()[i] = letters[i][0];
    }
    for (int32_t i = 1; i <= n; ++i) {
        if (v.csvrp(i) != 0 && !range_restrictions::well_formed(v.csvrp(i))) {
            return axt_read::refuse(caller, unit, "CSRT",
                                    "the range restrictions of coefficient " + std::to_string(i) +
                                        " are not operators GE, GT, LE or LT with real bounds");
        }
    }
    const int32_t nucs = axt_read::scalar(caller, unit, "NUCS");
    if (nucs < 0 || nucs > n) {
        axt_read::refuse(caller, unit, "NUCS",
                         std::to_string(nucs) + " coefficients; the model has " + std::to_string(n));
    }
    numucs = nucs;
    axt_read::texts(caller, unit, "CSPI", v.cspostsim, n);
    axt_read::check_letters(caller, unit, "CSPI", v.cspostsim, n, {"y", "n"});
    check_updated_coefficients(unit, n);
    axt_read::texts(caller, unit, "CSMT", v.csmptp, n);
    check_mapping_kinds(unit, n);
}

void read_sets(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numst;
    if (n > 0) {
        axt_read::texts(caller, unit, "STNM", v.stnam, n);
        axt_read::check_distinct(caller, unit, "STNM", v.stnam, n);
        axt_read::ints(caller, unit, "SZUB", v.stszub, n);
        axt_read::ints(caller, unit, "ELAD", v.stadd, n);
        axt_read::texts(caller, unit, "STLB", v.stlb, n);
        axt_read::texts(caller, unit, "STEH", v.stelhd, n);
        axt_read::ints(caller, unit, "STEF", v.stelfn, n);
        axt_read::check_numbers(caller, unit, "STEF", v.stelfn, n, files_or_none());
        axt_read::texts(caller, unit, "ELST", v.stelst, n);
        // The sources of names that a SET statement knows; with another (the run's own "k"
        // for names known, "e") the set's names and its block in the element store, and the
        // extra statements' look-up of its elements, would be left to chance.
        axt_read::check_letters(caller, unit, "ELST", v.stelst, n, {"f", "u", "r", "i", "E", "=", "p", "F", "R"});
        axt_read::texts(caller, unit, "STTP", v.sttp, n);
        axt_read::ints(caller, unit, "STIS", v.stiscn, n);
        check_coefficients_if_positive(unit, "STIS", v.stiscn, n);
        axt_read::ints(caller, unit, "STIE", v.stiecn, n);
        check_coefficients_if_positive(unit, "STIE", v.stiecn, n);
        axt_read::ints(caller, unit, "STSI", v.stisin, n);
        axt_read::ints(caller, unit, "STEI", v.stiein, n);
        axt_read::texts(caller, unit, "STTM", v.stistm, n);
        axt_read::ints(caller, unit, "STZC", v.stszcn, n);
        check_coefficients_if_positive(unit, "STZC", v.stszcn, n);
        axt_read::texts(caller, unit, "STZS", v.stszst, n);
        axt_read::texts(caller, unit, "STPS", v.stpostsim, n);
        axt_read::check_letters(caller, unit, "STPS", v.stpostsim, n, {"y", "n"});
    }
    for (int32_t i = std::max(n, 0) + 1; i <= v.stpostsim.size(); ++i) v.stpostsim(i) = "?";
}

// What the SET statement takes from a set's columns: how its names come (ELST) and how its
// size is given (STZS) agree with the kind of definition that its codes STIS and STIE give
// (equal to, product, formula, expression or complement, else none), and a set is either
// intertemporal or not (STTP).
void check_set_definitions(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    for (int32_t s = 1; s <= v.numst; ++s) {
        const int32_t code = v.stiscn(s) == v.stiecn(s) ? v.stiscn(s) : 0;
        const std::string_view elst = fixed::trim(v.stelst(s));
        const std::string_view szst = fixed::trim(v.stszst(s));
        const std::string_view type = fixed::trim(v.sttp(s));
        const auto refuse = [&](std::string_view header, std::string_view why) {
            axt_read::refuse(caller, unit, header, "set " + std::to_string(s) + " " + std::string(why));
        };
        if (type != "n" && type != "i") refuse("STTP", "is \"" + std::string(type) + "\", not \"n\" or \"i\"");
        const std::pair<int32_t, std::string_view> names_by_code[] = {
            {mgbas1::setequalityint, "="}, {mgbas1::setproductint, "p"}, {mgbas1::setconditionint, "F"},
            {mgbas1::setexpressionint, "E"}, {mgbas1::setcomplementint, "u"}};
        bool defined = false;
        for (const auto& [c, letter] : names_by_code) {
            if (code == c && elst != letter) refuse("ELST", "has names \"" + std::string(elst) + "\" for its definition");
            if (code != c && letter != "u" && elst == letter) refuse("ELST", "has names \"" + std::string(elst) +
                                                                         "\" that its definition does not give");
            defined = defined || code == c;
        }
        if (defined && code != mgbas1::setequalityint && type != "n") refuse("STTP", "is intertemporal by definition");
        if (defined || code == mgbas1::setrankedint) continue;
        if (type == "n" && szst != "f" && szst != "c" && szst != "e") {
            refuse("STZS", "has size \"" + std::string(szst) + "\", not \"f\", \"c\" or \"e\"");
        }
        if (type == "n" && szst == "c" && v.stszcn(s) < 1) refuse("STZC", "has its size from no coefficient");
        if (type == "n" && elst == "r" && v.stelfn(s) < 1) refuse("STEF", "has its names from no file");
        // Only names from a file or listed give the size of a set sized by its elements.
        if (type == "n" && szst == "e" && elst != "r" && elst != "f") {
            refuse("ELST", "has names \"" + std::string(elst) + "\", which give no size");
        }
        if (type == "i" && elst != "f" && elst != "i") refuse("ELST", "is intertemporal with names \"" +
                                                                          std::string(elst) + "\"");
    }
}

// A set whose names are listed (ELST "f") has them among the names of STEL, SZUB of them: the
// element store is sized by these counts before the names are read, so a count past them would
// take memory for names that are not there. (Where each block starts, ELAD, is checked against
// the store when the names are read and the sets made.)
void check_listed_counts(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    const int32_t listed = axt_read::values_in(unit, "STEL");
    for (int32_t s = 1; s <= v.numst; ++s) {
        if (fixed::trim(v.stelst(s)) != "f" || (v.stszub(s) >= 0 && v.stszub(s) <= listed)) continue;
        axt_read::refuse(caller, unit, "SZUB",
                         "entry " + std::to_string(s) + " is " + std::to_string(v.stszub(s)) + ", the count of set " +
                             std::to_string(s) + "'s names in STEL, which holds " + std::to_string(listed));
    }
}

void read_subsets(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numss;
    axt_read::ints(caller, unit, "SSLS", v.ssltsn, n);
    axt_read::check_numbers(caller, unit, "SSLS", v.ssltsn, n, sets());
    axt_read::ints(caller, unit, "SSBS", v.ssbgsn, n);
    axt_read::check_numbers(caller, unit, "SSBS", v.ssbgsn, n, sets());
    axt_read::ints(caller, unit, "SSEF", v.ssenfn, n);
    axt_read::check_numbers(caller, unit, "SSEF", v.ssenfn, n, files_or_none());
    axt_read::texts(caller, unit, "SSEH", v.ssenhd, n);
    axt_read::texts(caller, unit, "SSPS", v.sspostsim, n);
    axt_read::check_letters(caller, unit, "SSPS", v.sspostsim, n, {"y", "n"});
    axt_read::texts(caller, unit, "SSTP", v.sstp, n);
    axt_read::check_letters(caller, unit, "SSTP", v.sstp, n, {"e", "s", "n", "f"});
    for (int32_t i = std::max(n, 0) + 1; i <= v.sspostsim.size(); ++i) {
        v.sspostsim(i) = "?";
        v.ssenhd(i) = "    ";
        v.ssenfn(i) = 0;
    }
}

// What the SUBSET statement takes from a subset's columns: it is of the post-simulation part
// exactly when its statement is (its map is placed in that statement's pass), a subset read by
// element numbers ("n") names the file and header they come from, and a subset whose small set
// is built by its definition ("f") is the one that a set defined by a condition fills.
void check_subsets(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    std::vector<int32_t> made_by(static_cast<std::size_t>(std::max(v.numst, 0)) + 1, 0);
    for (int32_t ig = 1; ig <= v.numig; ++ig) {
        if (fixed::trim(v.igtp(ig)) == "st") made_by[static_cast<std::size_t>(v.igtbn(ig))] = ig;
    }
    for (int32_t ig = 1; ig <= v.numig; ++ig) {
        if (fixed::trim(v.igtp(ig)) != "ss") continue;
        const int32_t ss = v.igtbn(ig);
        // Both sets are made before the SUBSET statement that places the one in the other.
        for (const auto& [header, s] : {std::pair{"SSLS", v.ssltsn(ss)}, std::pair{"SSBS", v.ssbgsn(ss)}}) {
            const int32_t at = made_by[static_cast<std::size_t>(s)];
            if (at <= ig) continue;
            axt_read::refuse(caller, unit, header,
                             "entry " + std::to_string(ss) + " is " + std::to_string(s) + ", a set of statement " +
                                 std::to_string(at) + ", after SUBSET statement " + std::to_string(ig));
        }
        if (v.sspostsim(ss) != v.igpostsim(ig)) {
            axt_read::refuse(caller, unit, "SSPS",
                             "entry " + std::to_string(ss) + " is \"" + v.sspostsim(ss) + "\", a subset of statement " +
                                 std::to_string(ig) + ", whose post-simulation letter (IGPS) is \"" + v.igpostsim(ig) +
                                 "\"");
        }
    }
    for (int32_t ss = 1; ss <= v.numss; ++ss) {
        const std::string_view kind = fixed::trim(v.sstp(ss));
        const std::string entry = "entry " + std::to_string(ss) + " is \"" + std::string(kind) + "\", a subset ";
        if (kind == "n" && v.ssenfn(ss) < 1) axt_read::refuse(caller, unit, "SSTP", entry + "read from no file");
        if (kind == "n" && fixed::is_blank(v.ssenhd(ss))) {
            axt_read::refuse(caller, unit, "SSTP", entry + "read from no header");
        }
        if (kind != "f") continue;
        const int32_t small = v.ssltsn(ss);
        const bool condition = v.stiscn(small) == mgbas1::setconditionint && v.stiecn(small) == mgbas1::setconditionint;
        if (!condition || v.stiein(small) != ss || v.stisin(small) != v.ssbgsn(ss)) {
            axt_read::refuse(caller, unit, "SSTP",
                             entry + "of set " + std::to_string(small) + ", which no condition builds into it");
        }
    }
}

// A ranked set's ranking in STEI, a coefficient's number or minus a variable's, and its
// direction in STTM, up or down.
void ranking(int32_t unit, int32_t s) {
    const auto& v = mrmgcom1::vars();
    const int32_t by = v.stiein(s);
    const number_range variables{"a variable", 1, v.numvc, {}, number_range::stored::minus};
    if (!coefficients().holds(by) && !variables.holds(by)) {
        axt_read::refuse(caller, unit, "STEI",
                         "entry " + std::to_string(s) + " is " + std::to_string(by) +
                             ", neither a coefficient number nor minus a variable number");
    }
    const std::string_view way = fixed::trim(v.stistm(s));
    if (way != "u" && way != "d") {
        axt_read::refuse(caller, unit, "STTM",
                         "set " + std::to_string(s) + " is ranked \"" + std::string(way) + "\", not \"u\" or \"d\"");
    }
    // The ranked set holds every element of the set it ranks (an intertemporal one is refused
    // when its statement runs: it is defined from another set).
    const int32_t of = v.stisin(s);
    if (fixed::trim(v.sttp(s)) == "n" && v.stszub(s) < v.stszub(of)) {
        axt_read::refuse(caller, unit, "SZUB",
                         "entry " + std::to_string(s) + " is " + std::to_string(v.stszub(s)) + ", a ranking of set " +
                             std::to_string(of) + ", whose entry is " + std::to_string(v.stszub(of)));
    }
}

// The sets (and, for a condition, the subset) that a set's definition names in STSI and STEI:
// one equal to a set or ranked by it names that set, a product its two factors, a set defined
// by a condition the bigger set and the subset (of this set in that one) that the condition
// fills, a complement its bigger set and the set it removes (or none, when no SUBSET statement
// takes it).
void check_set_references(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    const number_range subsets{"a subset", 1, v.numss};
    for (int32_t s = 1; s <= v.numst; ++s) {
        const int32_t code = v.stiscn(s) == v.stiecn(s) ? v.stiscn(s) : 0;
        const auto check = [&](std::string_view header, int32_t value, const number_range& range) {
            axt_read::check_number(caller, unit, header, s, value, range);
        };
        if (code == mgbas1::setequalityint || code == mgbas1::setrankedint || code == mgbas1::setproductint ||
            code == mgbas1::setconditionint) {
            check("STSI", v.stisin(s), sets());
        }
        if (code == mgbas1::setproductint) check("STEI", v.stiein(s), sets());
        if (code == mgbas1::setconditionint) {
            check("STEI", v.stiein(s), subsets);
            const int32_t ss = v.stiein(s);
            if (v.ssltsn(ss) != s || v.ssbgsn(ss) != v.stisin(s)) {
                axt_read::refuse(caller, unit, "STEI",
                                 "entry " + std::to_string(s) + " is " + std::to_string(ss) +
                                     ", a subset that set " + std::to_string(s) + "'s condition does not fill");
            }
        }
        if (code == mgbas1::setcomplementint) {
            check("STSI", v.stisin(s), sets_or_none());
            check("STEI", v.stiein(s), sets_or_none());
        }
        if (code == mgbas1::setrankedint) ranking(unit, s);
    }
}

// Whether term k of the n terms from `first` on, a set whose names are not known (ELST "u"),
// is the one form an expression takes such a set in: BIG - LIT, LIT that set and BIG one
// with names, whose size alone the run works out.
bool unknown_names_allowed(int32_t first, int32_t n, int32_t k) {
    const auto& v = mrmgcom1::vars();
    const auto& x = mgbas1::setexp();
    return n == 3 && k == first + 2 && x.setexparray(first + 1) == mgbas1::complementint &&
           x.setexparray(first) > 0 && fixed::trim(v.stelst(x.setexparray(first))) != "u";
}

// A set defined by an expression (or as a complement, which is one) has its terms in SXPA,
// as many as NTSE gives it: none would leave the evaluator nothing to evaluate. Each set it
// names is made before it (a later set has no elements yet when the expression is evaluated)
// and has names for the evaluator to take (but for the complement of one without).
void check_expression_sets(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    const auto& x = mgbas1::setexp();
    for (int32_t s = 1, first = 1; s <= v.numst; first += x.ntermssetexp(s++)) {
        const bool expression = v.stiscn(s) == v.stiecn(s) && (v.stiscn(s) == mgbas1::setexpressionint ||
                                                               v.stiscn(s) == mgbas1::setcomplementint);
        if (!expression) continue;
        if (x.ntermssetexp(s) <= 0) {
            axt_read::refuse(caller, unit, "NTSE", "set " + std::to_string(s) + " is an expression without terms");
        }
        for (int32_t k = first; k < first + x.ntermssetexp(s); ++k) {
            const int32_t term = x.setexparray(k);
            if (term >= s) {
                axt_read::refuse(caller, unit, "SXPA",
                                 "entry " + std::to_string(k) + " is " + std::to_string(term) + ", a term of set " +
                                     std::to_string(s) + " that is not a set made before it");
            }
            if (term > 0 && fixed::trim(v.stelst(term)) == "u" &&
                !unknown_names_allowed(first, x.ntermssetexp(s), k)) {
                axt_read::refuse(caller, unit, "SXPA",
                                 "entry " + std::to_string(k) + " is set '" + std::string(fixed::trim(v.stnam(term))) +
                                     "', a term of set '" + std::string(fixed::trim(v.stnam(s))) +
                                     "' whose element names are not known (header ELST), where an expression "
                                     "takes the names of its sets");
            }
        }
    }
}

// A statement's coefficient list holds what its table entry computes, writes or displays: a
// formula's left-hand coefficient first, a WRITE's or DISPLAY's coefficient among them (the
// coefficients' storage is kept and freed around the statements by these lists). A SET
// statement whose names come from ranking the values of a coefficient lists that coefficient:
// the plan of the preliminary pass reads it before the set is made by this list alone.
void check_statement_coefficients(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    int64_t first = 1;
    for (int32_t ig = 1; ig <= v.numig; first += v.ncsrig(ig++)) {
        const std::string& kind = v.igtp(ig);
        const int32_t t = v.igtbn(ig);
        int32_t cs = 0;
        if (kind == "fm") cs = v.fmlscn(t);
        if (kind == "wr" && v.wrcsn(t) > 0 && !v.wrvar(t) && v.wrtp(t) != "S" && v.wrtp(t) != "s") cs = v.wrcsn(t);
        if (kind == "ds" && v.dscsn(t) > 0) cs = v.dscsn(t);
        const bool ranked = kind == "st" && v.stiscn(t) == mgbas1::setrankedint &&
                            v.stiecn(t) == mgbas1::setrankedint && fixed::trim(v.stelst(t)) == "R";
        if (ranked) cs = v.stiein(t);
        if (cs <= 0) continue;
        bool listed = false;
        for (int64_t k = first; k < first + v.ncsrig(ig); ++k) listed = listed || v.csrig(k) == cs;
        if (kind == "fm") listed = v.csrig(first) == cs;
        if (!listed) {
            axt_read::refuse(caller, unit, "CSRI",
                             "statement " + std::to_string(ig) + " (\"" + kind + "\") does not list coefficient " +
                                 std::to_string(cs) + (kind == "fm" ? " first" : "") +
                                 (ranked ? ", by which set " + std::to_string(t) + " is ranked"
                                         : ", which its table entry names"));
        }
    }
}

// Each argument of a coefficient that a READ, WRITE or DISPLAY names ranges over a set or is
// one element: the per-argument columns hold no 0 there.
void check_coefficient_arguments(int32_t unit) {
    const auto& v = mrmgcom1::vars();
    const auto check = [&](std::string_view header, const mrmgcom1::column<mrmgcom1::per_argument>& args, int32_t i,
                           int32_t cs) {
        if (cs < 1 || cs > v.numcs) return;
        const auto& a = args(i);
        for (int32_t k = 1; k <= v.csnind(cs) && k <= static_cast<int32_t>(a.size()); ++k) {
            if (a[static_cast<std::size_t>(k - 1)] != 0) continue;
            axt_read::refuse(caller, unit, header,
                             "entry " + std::to_string(int64_t{i - 1} * static_cast<int64_t>(a.size()) + k) +
                                 " is 0, argument " + std::to_string(k) + " of coefficient " + std::to_string(cs));
        }
    };
    for (int32_t r = 1; r <= v.numrd; ++r) check("RDAG", v.rdarg, r, v.rdcsn(r));
    for (int32_t w = 1; w <= v.numwr; ++w) {
        if (!v.wrvar(w) && v.wrtp(w) != "S" && v.wrtp(w) != "s") check("WRAG", v.wrarg, w, v.wrcsn(w));
    }
    for (int32_t d = 1; d <= v.numds; ++d) check("DSAG", v.dsarg, d, v.dscsn(d));
}

}  // namespace

void mgrxt1(int32_t axtun, std::string_view /*caller*/, std::string& datext, bool /*pgdoeq*/, int32_t& numucs,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRXT1"};
    kv_callinfo::call_frame frame(name);
    axt_read::echo_off quiet;

    std::vector<std::string> dtxt{std::string(40, ' ')};
    axt_read::texts(caller, axtun, "DTXT", dtxt, 1);
    fixed::assign(datext, dtxt[0]);
    mirreference::vars().mirref.fromhar(axtun);

    read_statements(axtun);
    read_formulas(axtun);
    read_loops(axtun);
    axt_read::texts(caller, axtun, "INNM", pvinc5::vars().innam, pvinc5::vars().numin);
    read_formula_writes(axtun);
    read_coefficients(axtun, numucs);
    read_sets(axtun);
    check_set_definitions(axtun);
    check_listed_counts(axtun);
    mgbas1::mgrdsetexpinfo(mrmgcom1::vars().numst, axtun, errmes);
    check_expression_sets(axtun);
    mgbas1::mgasetexpstack(mgdebg::is_on(211), errmes);
    read_subsets(axtun);
    check_subsets(axtun);
    check_set_references(axtun);
    axt_reader_parts::read_files(axtun);
    refuse_formula_writes_without_their_file(axtun);
    axt_reader_parts::read_reads(axtun);
    axt_reader_parts::read_transfers(axtun);
    axt_reader_parts::read_writes(axtun);
    axt_reader_parts::read_displays(axtun);
    check_statement_coefficients(axtun);
    check_coefficient_arguments(axtun);
    axt_reader_parts::check_never_calculated(axtun);
}
