#include "model/axt_reader_parts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "model/axt_reader_io.h"
#include "tables/mrmgcom1.h"

namespace axt_reader_parts {

namespace {

constexpr std::string_view caller = "MGRXT1";

using axt_read::number_range;

// A file of the model, or -1: the terminal.
number_range files_or_terminal() { return {"a file", 1, mrmgcom1::vars().numfl, -1}; }

// What WRITE i writes: every set (no number), one set (minus its number), a variable or a
// coefficient.
std::optional<number_range> written_by(int32_t i) {
    const auto& v = mrmgcom1::vars();
    if (v.wrtp(i) == "S") return std::nullopt;
    if (v.wrtp(i) == "s") return number_range{"a set", 1, v.numst, {}, number_range::stored::minus};
    if (v.wrvar(i)) return number_range{"a variable", 1, v.numvc};
    return axt_read::coefficients();
}

// RDCSN(r) = the first coefficient of the statement of the r-th READ.
void read_coefficients_of_reads(int32_t unit) {
    auto& v = mrmgcom1::vars();
    int64_t pos = 0;
    int32_t r = 0;
    for (int32_t s = 1; s <= v.numig; ++s) {
        if (v.ncsrig(s) < 0) return axt_read::refuse(caller, unit, "NCSR", "entry " + std::to_string(s) + " is negative");
        if (v.igtp(s) == "rd") {
            if (++r > v.rdcsn.size()) {
                return axt_read::refuse(caller, unit, "IGTP",
                                        "more READ statements than the " + std::to_string(v.rdcsn.size()) +
                                            " the tables hold");
            }
            // A READ's coefficient is the first of its list: one that lists none would read the next
            // statement's, and not be carried out.
            if (v.ncsrig(s) < 1 || pos + 1 > v.tcsrig || pos + 1 > v.csrig.size()) {
                return axt_read::refuse(caller, unit, "CSRI",
                                        "no coefficient for the READ of statement " + std::to_string(s));
            }
            axt_read::check_number(caller, unit, "CSRI", pos + 1, v.csrig(pos + 1), axt_read::coefficients());
            v.rdcsn(r) = v.csrig(pos + 1);
        }
        pos += v.ncsrig(s);
    }
}

// The per-argument columns of the READs, WRITEs or DISPLAYs (7 rows each, flat entries
// counted as the header holds them): an argument over a set names it; one element is minus
// its position in the set the companion entry names (its size is known only when the
// statement runs). In a WRITE whose companion entry names a set, a positive argument is the
// LOOP record whose index would pick the element; no loop of these programs gives its index
// a value, so such a WRITE is refused here rather than met with no element when it runs.
void check_arguments(int32_t unit, std::string_view args_header, std::string_view sets_header,
                     const mrmgcom1::column<mrmgcom1::per_argument>& args,
                     const mrmgcom1::column<mrmgcom1::per_argument>& sets, int32_t n, bool write) {
    const number_range loops{"a LOOP record", 1, mrmgcom1::vars().numloopig};
    for (int32_t i = 1; i <= n; ++i) {
        for (std::size_t k = 0; k < args(i).size(); ++k) {
            const int64_t entry = int64_t{i - 1} * static_cast<int64_t>(args(i).size()) + static_cast<int64_t>(k) + 1;
            const int32_t a = args(i)[k];
            const int32_t s = sets(i)[k];
            axt_read::check_number(caller, unit, sets_header, entry, s,
                                   a < 0 ? axt_read::sets() : axt_read::sets_or_none());
            if (a <= 0) continue;
            if (!write || s <= 0) {
                axt_read::check_number(caller, unit, args_header, entry, a, axt_read::sets());
                continue;
            }
            axt_read::check_number(caller, unit, args_header, entry, a, loops);
            const std::string_view loop = fixed::trim(mrmgcom1::vars().loopigarray.at(static_cast<std::size_t>(a - 1)).loopname);
            axt_read::refuse(caller, unit, args_header,
                             "entry " + std::to_string(entry) + " of a WRITE picks its element by the index of LOOP '" +
                                 std::string(loop) + "' (record " + std::to_string(a) +
                                 "), which has no value in this program: write the whole set or name the element");
        }
    }
}

// A new text file is written in one of the four layouts of the text data files.
void refuse_new_text_files_without_layout(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= n; ++i) {
        if (v.flfm(i) != "t" || fixed::trim(v.fltyp(i)) != "new") continue;
        const std::string_view layout = fixed::trim(v.fltoo(i));
        if (layout == "row" || layout == "col" || layout == "sse" || layout == "sso") continue;
        axt_read::refuse(caller, unit, "FLTO",
                         "entry " + std::to_string(i) + " is \"" + std::string(layout) +
                             "\", not a layout of a new text file (\"row\", \"col\", \"sse\" or \"sso\")");
    }
}

// A GAMS file is a new one, which the run writes: the updated version of a file of another kind
// in that form has no text layout (the FILE statement's parser holds the form to new files too).
void refuse_gams_files_not_new(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    for (int32_t i = 1; i <= n; ++i) {
        const std::string_view kind = fixed::trim(v.fltyp(i));
        if (v.flfm(i) != "g" || kind == "new") continue;
        axt_read::refuse(caller, unit, "FLFM",
                         "entry " + std::to_string(i) + " is \"g\", a GAMS file, of kind \"" + std::string(kind) +
                             "\" (FLTP), where only a new file is one");
    }
}

}  // namespace

void read_files(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numfl;
    if (n > 0) {
        // FLSM goes through the FLST column, which FLST then fills.
        axt_read::texts(caller, unit, "FLSM", v.flstat, n);
        axt_read::check_letters(caller, unit, "FLSM", v.flstat, n, {"y", "n"});
        for (int32_t i = 1; i <= n; ++i) v.flsm(i) = v.flstat(i) == "y";
        axt_read::texts(caller, unit, "FLTP", v.fltyp, n);
        axt_read::check_letters(caller, unit, "FLTP", v.fltyp, n, {"old", "new", "wuv"});
        axt_read::texts(caller, unit, "FLST", v.flstat, n);
        axt_read::texts(caller, unit, "FLFM", v.flfm, n);
        axt_read::check_letters(caller, unit, "FLFM", v.flfm, n, {"h", "t", "g"});
        refuse_gams_files_not_new(unit, n);
        axt_read::texts(caller, unit, "FLLN", v.fllnam, n);
        axt_read::check_distinct(caller, unit, "FLLN", v.fllnam, n);
        axt_read::texts(caller, unit, "FLAN", v.flanam, n);
        axt_read::texts(caller, unit, "FLTO", v.fltoo, n);
        refuse_new_text_files_without_layout(unit, n);
        axt_read::texts(caller, unit, "FLSP", v.flspsp, n);
    }
    axt_read::texts(caller, unit, "FLUS", v.fludst, n + 1);
    axt_read::check_letters(caller, unit, "FLUS", v.fludst, n + 1, {"y", "n"});
}

void read_reads(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numrd;
    if (n <= 0) return;
    axt_read::ints(caller, unit, "RDFN", v.rdfln, n);
    axt_read::check_numbers(caller, unit, "RDFN", v.rdfln, n, files_or_terminal());
    axt_read::matrix(caller, unit, "RDAG", v.rdarg, n);
    axt_read::matrix(caller, unit, "RDEI", v.rdseteltisin, n);
    check_arguments(unit, "RDAG", "RDEI", v.rdarg, v.rdseteltisin, n, false);
    axt_read::texts(caller, unit, "RDIN", v.rdinit, n);
    axt_read::check_letters(caller, unit, "RDIN", v.rdinit, n, {"y", "n"});
    axt_read::texts(caller, unit, "RDHD", v.rdhd, n);
    axt_read::texts(caller, unit, "RDTP", v.rdtp, n);
    axt_read::texts(caller, unit, "RDLN", v.rdlnm, n);
    axt_read::texts(caller, unit, "RDIH", v.rdifheaderexists, n);
    read_coefficients_of_reads(unit);
    // A READ by element names ("e") reads a set mapping: an integer coefficient with a domain.
    for (int32_t r = 1; r <= n; ++r) {
        if (fixed::trim(v.rdtp(r)) != "e") continue;
        const int32_t cs = v.rdcsn(r);
        if (cs >= 1 && cs <= v.numcs && v.csmpdm(cs) >= 1 && v.cstp(cs) == "i") continue;
        axt_read::refuse(caller, unit, "RDTP",
                         "entry " + std::to_string(r) + " is \"e\", a READ by element names of coefficient " +
                             std::to_string(cs) + ", which is not a set mapping");
    }
}

namespace {

// A TRANSFER copies headers from an old header-array file to a header-array file or to the
// updated version of the file it reads, and names a header (or all unread or unwritten ones).
void refuse_transfers_that_cannot_be_made(int32_t unit, int32_t n) {
    const auto& v = mrmgcom1::vars();
    const auto entry = [](int32_t t) { return "entry " + std::to_string(t) + " is "; };
    for (int32_t t = 1; t <= n; ++t) {
        const int32_t from = v.trfln1(t);
        const int32_t to = v.trfln2(t);
        if (v.flfm(from) != "h" || fixed::trim(v.fltyp(from)) != "old") {
            axt_read::refuse(caller, unit, "TRF1",
                             entry(t) + std::to_string(from) + ", a file of type \"" +
                                 std::string(fixed::trim(v.fltyp(from))) + "\" and form \"" + v.flfm(from) +
                                 "\", not an old header-array file");
        }
        if (to < 0 && to != -from) {
            axt_read::refuse(caller, unit, "TRF2",
                             entry(t) + std::to_string(to) + ", the updated version of another file than entry " +
                                 std::to_string(t) + " of TRF1 (" + std::to_string(from) + ")");
        }
        if (to > 0 && v.flfm(to) != "h") {
            axt_read::refuse(caller, unit, "TRF2",
                             entry(t) + std::to_string(to) + ", a file of form \"" + v.flfm(to) +
                                 "\", not a header-array file");
        }
        if (fixed::is_blank(v.trhd(t))) axt_read::refuse(caller, unit, "TRHD", entry(t) + "blank");
    }
}

}  // namespace

void read_transfers(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numtr;
    if (n <= 0) return;
    axt_read::ints(caller, unit, "TRF1", v.trfln1, n);
    axt_read::check_numbers(caller, unit, "TRF1", v.trfln1, n, {"a file", 1, v.numfl});
    axt_read::ints(caller, unit, "TRF2", v.trfln2, n);
    // Negated: the updated version of the file.
    axt_read::check_numbers(caller, unit, "TRF2", v.trfln2, n,
                            {"a file", 1, v.numfl, {}, number_range::stored::either});
    axt_read::texts(caller, unit, "TRHD", v.trhd, n);
    axt_read::texts(caller, unit, "TRIH", v.trifheaderexists, n);
    refuse_transfers_that_cannot_be_made(unit, n);
}

void read_writes(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numwr;
    if (n <= 0) return;
    axt_read::ints(caller, unit, "WRFN", v.wrfln, n);
    axt_read::check_numbers(caller, unit, "WRFN", v.wrfln, n, files_or_terminal());
    // A WRITE goes to the terminal or to a new file: the other kinds have no file to write.
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t f = v.wrfln(i);
        if (f > 0 && fixed::trim(v.fltyp(f)) != "new") {
            axt_read::refuse(caller, unit, "WRFN",
                             "entry " + std::to_string(i) + " is " + std::to_string(f) + ", a file of kind \"" +
                                 std::string(fixed::trim(v.fltyp(f))) + "\" (FLTP), where a WRITE needs a new file");
        }
    }
    axt_read::texts(caller, unit, "WRHD", v.wrhd, n);
    axt_read::texts(caller, unit, "WRVL", v.wrvltp, n);
    axt_read::check_letters(caller, unit, "WRVL", v.wrvltp, n, {"c", "v", "T"});
    axt_read::texts(caller, unit, "WRLN", v.wrln, n);
    axt_read::texts(caller, unit, "WRLB", v.wrlb, n);
    axt_read::matrix(caller, unit, "WRAG", v.wrarg, n);
    axt_read::matrix(caller, unit, "WREI", v.wrseteltisin, n);
    check_arguments(unit, "WRAG", "WREI", v.wrarg, v.wrseteltisin, n, true);
    axt_read::ints(caller, unit, "WRCN", v.wrcsn, n);
    axt_read::texts(caller, unit, "WRTB", v.wrtabletype, n);
    axt_read::check_letters(caller, unit, "WRTB", v.wrtabletype, n, {"n", "S", "L", "N"});
    axt_read::ints(caller, unit, "WRTN", v.numcvwritetable, n);

    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (v.wrtabletype(i) == "n") continue;
        // A table WRITE (WRTB) writes its columns: the first gives the table's sets.
        if (v.numcvwritetable(i) < 1) {
            return axt_read::refuse(caller, unit, "WRTN",
                                    "entry " + std::to_string(i) + " is " + std::to_string(v.numcvwritetable(i)) +
                                        ", where header 'WRTB' makes the WRITE a table, which has one column or more");
        }
        total += v.numcvwritetable(i);
        if (total > mrmgcom1::cvwritetable_entries) {
            return axt_read::refuse(caller, unit, "WRTN",
                                    "the tables of the WRITEs hold more than " +
                                        std::to_string(mrmgcom1::cvwritetable_entries) + " coefficients");
        }
    }
    v.totcvwritetable = static_cast<int32_t>(total);
    axt_read::ints(caller, unit, "WRCV", v.cvwritetable, v.totcvwritetable);
    for (int32_t k = 1; k <= v.totcvwritetable; ++k) {
        axt_read::check_number(caller, unit, "WRCV", k, v.cvwritetable[static_cast<std::size_t>(k - 1)],
                               axt_read::coefficients());
    }

    // WRVR goes through the WRTP column, which WRTP then fills.
    axt_read::texts(caller, unit, "WRVR", v.wrtp, n);
    axt_read::flags_of(caller, unit, "WRVR", v.wrtp, n, v.wrvar);
    axt_read::texts(caller, unit, "WRTP", v.wrtp, n);
    axt_read::texts(caller, unit, "WRMT", v.wrmaptp, n);
    for (int32_t i = 1; i <= n; ++i) {
        if (const auto range = written_by(i)) {
            axt_read::check_number(caller, unit, "WRCN", i, v.wrcsn(i), *range);
        } else if (v.wrcsn(i) > 0) {
            // A number there would be decoded as the written coefficient's.
            axt_read::refuse(caller, unit, "WRCN",
                             "entry " + std::to_string(i) + " is " + std::to_string(v.wrcsn(i)) +
                                 ", where header 'WRTP' makes the WRITE one of all sets, which names none (0 or less)");
        }
    }
    // A WRITE of a set mapping writes a coefficient that is one: over its domain set alone (a
    // WRITE of sets names none and is written as sets).
    for (int32_t i = 1; i <= n; ++i) {
        if (fixed::is_blank(v.wrmaptp(i)) || v.wrcsn(i) <= 0 || v.wrtp(i) == "S" || v.wrtp(i) == "s") continue;
        const int32_t cs = v.wrvar(i) ? 0 : v.wrcsn(i);
        if (cs < 1 || v.csmpdm(cs) < 1 || v.csmpcd(cs) < 1 || v.csnind(cs) != 1) {
            axt_read::refuse(caller, unit, "WRMT",
                             "entry " + std::to_string(i) + " is \"" + v.wrmaptp(i) +
                                 "\", a WRITE of a set mapping whose coefficient is none");
        }
    }
}

void read_displays(int32_t unit) {
    auto& v = mrmgcom1::vars();
    const int32_t n = v.numds;
    if (n <= 0) return;
    axt_read::texts(caller, unit, "DSLB", v.dslb, n);
    axt_read::matrix(caller, unit, "DSAG", v.dsarg, n);
    axt_read::matrix(caller, unit, "DSEI", v.dsseteltisin, n);
    check_arguments(unit, "DSAG", "DSEI", v.dsarg, v.dsseteltisin, n, false);
    axt_read::ints(caller, unit, "DSCN", v.dscsn, n);
    for (int32_t i = 1; i <= n; ++i) {
        const bool variable = v.dscsn(i) <= 0;  // a variable's number negated
        axt_read::check_number(caller, unit, "DSCN", i, v.dscsn(i),
                               variable ? number_range{"a variable", 1, v.numvc, {}, number_range::stored::minus}
                                        : axt_read::coefficients());
    }
}

}  // namespace axt_reader_parts
