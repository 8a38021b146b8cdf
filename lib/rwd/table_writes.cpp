/*
 * Builds a comma-separated table in two stages. First the columns are resolved against the WRITE's
 * sets: for each argument a column gets either a fixed element position or a chain that leads from
 * a row position to the column's own set. Then the rows are produced by sending the row positions
 * through those chains and fetching one value per column. The first column decides the number of
 * arguments and supplies the row labels. Unsuitable sets, elements or argument counts stop the run
 * before the first line is written, while an overlong row is found only when it has been built.
 */
#include "rwd/table_writes.h"

#include <array>
#include <span>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/units.h"
#include "rwd/item_tables.h"
#include "rwd/subset_relation.h"
#include "rwd/values_by_index.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

// Room for the statements of one chain. The search below asks for single statements only, so it
// fills at most one entry.
constexpr int32_t max_level = 30;
constexpr std::size_t max_line = 4095;

[[noreturn]] void stop(std::string_view text) { termination::error_stop("MGWRTBL", text, termination::internal_error); }

// What the table file asks of a table WRITE (its sets, header WRAG; its columns, WRTN and
// WRCV) and the writer cannot do: the user's, said in a line before the stop.
[[noreturn]] void refuse(std::string_view line, std::string_view text) {
    kv_output::kv_to_out('t', 0, line);
    termination::error_stop("MGWRTBL", text, termination::reached_by_input);
}

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// One column of the table and, per argument, how a row position reaches its own set.
struct table_column {
    bool variable = false;
    int32_t number = 0;
    std::array<int32_t, 2> element_pos{};  // for an element argument
    std::array<int32_t, 2> steps{};        // > 0 maps, < 0 intertemporal subsets, 0 none
    // Holds map offsets when steps is positive and subset numbers when it is negative, so the two
    // arrays must be filled together.
    std::array<std::vector<int64_t>, 2> chain;
};

// The argument number i is 1-based here, while the loops over arguments count from 0 and pass i +
// 1.
int32_t own_set(const table_column& c, int32_t i) {
    return c.variable ? rwd_tables::vc_argument_set(c.number, i) : rwd_tables::cs_argument_set(c.number, i);
}

// Puts one blank in front of the text, and stops the run with the unit and its status when the
// write fails.
void write(int32_t wrun, std::string_view text) {
    const int32_t ios = units::write_line(wrun, " " + std::string(text));
    if (ios != 0) termination::error_stop("MGWRTBL", "E-Write error", termination::write_error, ios, wrun);
}

// The value of one column at its own positions, as written in a row.
std::string value_text(const table_column& c, const argument_positions& pos, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // Strings leave before the numeric fetch, cut to their first 64 characters.
    if (!c.variable && m.cstp(c.number) == "s") return string_value(c.number, pos, errmes).substr(0, 64);
    bool isreal = false;
    bool isdouble = false;
    float r = 0.0f;
    double d = 0.0;
    int32_t iv = 0;
    // The fetch reports through isreal and isdouble which of r, d and iv it filled; with neither
    // flag set the value is the integer iv. The integer text comes back padded in its 32-character
    // buffer, and the caller trims it.
    mgget1vri(c.number, c.variable ? "vc" : "cs", pos, isreal, isdouble, r, d, iv, errmes);
    if (isreal) return fortran_format::format_real("1PG15.8E2", r);
    if (isdouble) return fortran_format::format_real("1PG15.8E2", d);
    std::string text(32, ' ');
    int32_t len = 0;
    kvaitc(iv, text, len, errmes);
    return text;
}

}  // namespace

void mgwrtbl(int32_t igno, int32_t thiswriteno, int32_t wrun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWRTBL"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    const std::string& type = m.wrtabletype(thiswriteno);
    // N gives rows without labels, S labels them with the short element names and L with the long
    // ones.
    if (type != "S" && type != "L" && type != "N") return stop("E-Unexpected wrTableType: " + type);
    const bool labels = type != "N";

    const std::span<const int32_t> entries = mrmgcom1::table_columns(thiswriteno);
    const auto ncol = static_cast<int32_t>(entries.size());
    std::vector<table_column> columns(entries.size());
    for (std::size_t c = 0; c < entries.size(); ++c) {
        // The sign of an entry tells the kind of column: 12 is coefficient 12, and -7 is variable
        // 7.
        columns[c].variable = entries[c] <= 0;
        columns[c].number = entries[c] > 0 ? entries[c] : -entries[c];
    }
    // This must stay a reference into columns, because the row loop recognises the lead column by
    // its address. For the same reason columns may not grow from here on. An empty column list
    // makes at() throw.
    const table_column& lead = columns.at(0);
    const int32_t nind = lead.variable ? m.vcnind(lead.number) : m.csnind(lead.number);

    // The WRITE's own sets and elements (element k of set wrseteltisin for wrarg -k).
    const auto& wrarg = m.wrarg(thiswriteno);
    const auto& wrseteltisin = m.wrseteltisin(thiswriteno);
    std::vector<int32_t> wset(15, 0);
    std::vector<int32_t> welt(15, 0);
    for (int32_t i = 0; i < std::min(nind, 7); ++i) {
        // A positive wrarg is a set taken whole, which leaves welt at 0. For example, 5 gives set
        // 5 and welt 0, while -3 with wrseteltisin 8 gives set 8 and welt 3. Later code tests only
        // welt > 0 to tell the two cases apart.
        wset[static_cast<std::size_t>(i)] = wrarg[i] > 0 ? wrarg[i] : wrseteltisin[i];
        welt[static_cast<std::size_t>(i)] = wrarg[i] > 0 ? 0 : -wrarg[i];
    }

    const bool ignorepostsimss = m.igpostsim(igno) == "n";
    const std::string lead_name = trimmed(lead.variable ? m.vcnam(lead.number) : m.csnam(lead.number));
    // The limit of two is built into element_pos, steps, chain and rows_of and into the two nested
    // row loops, so all of them must change together. The refusal has to come before the row count
    // and labels, which loop up to nind without a cap.
    if (nind > 2) {
        refuse(" %% The table WRITE of '" + lead_name + "' has " + std::to_string(nind) +
                   " arguments: a table WRITE takes coefficients and variables of one or two arguments"
                   " (header WRTB of the auxiliary table file).",
               "E-Not implemented");
    }
    for (auto& c : columns) {
        for (int32_t i = 0; i < std::min(nind, 2); ++i) {
            const int32_t colset = own_set(c, i + 1);
            const int32_t ws = wset[static_cast<std::size_t>(i)];
            if (welt[static_cast<std::size_t>(i)] > 0) {
                // An element's number in the WRITE's set need not be its number in the column's
                // set, so it is carried over by name and looked up among the elements of colset.
                const std::string elt = rwd_tables::element_name(ws, welt[static_cast<std::size_t>(i)]);
                bool found = false;
                int32_t pos = 0;
                gicfd(elt, pvinc3::vars().stel.store(), m.stadd(colset), m.ssz(colset), found, pos, errmes);
                if (!found) {
                    const std::string cname = trimmed(c.variable ? m.vcnam(c.number) : m.csnam(c.number));
                    refuse(" %% The table WRITE of '" + lead_name + "' is at element \"" + trimmed(elt) + "\" of set '" +
                               trimmed(m.stnam(ws)) + "' at argument " + std::to_string(i + 1) +
                               ", which is not in set '" + trimmed(m.stnam(colset)) + "' of its column '" + cname +
                               "' (headers WRAG and WREI of the auxiliary table file).",
                           "E-Element " + std::string(fixed::trim(elt)) + " not found in " + m.stnam(colset));
                }
                // The lookup gives a place in the common element list; this turns it into a
                // 1-based position in the set. With stadd 201 and pos 204 the position is 4. An
                // element argument needs no chain.
                c.element_pos[i] = pos - m.stadd(colset) + 1;
                continue;
            }
            std::array<int32_t, max_level> ssdecn{};
            bool answer = false;
            int32_t level = 0;
            // The relation runs from the WRITE's set to the column's set. When the two are the
            // same set, level is 0, the chain stays empty and the row position serves unchanged.
            mrsmis(ws, colset, ignorepostsimss, m.numss, answer, level, max_level, "MaxLevel", 0, ssdecn,
                   subset_search::single_statements, errmes);
            // Without the relation the chain is undefined and maps would be read at wrong places.
            if (!answer) {
                const std::string cname = trimmed(c.variable ? m.vcnam(c.number) : m.csnam(c.number));
                refuse(" %% The table WRITE of '" + lead_name + "' ranges over set '" + trimmed(m.stnam(ws)) +
                           "' at argument " + std::to_string(i + 1) + ", which is no subset of set '" +
                           trimmed(m.stnam(colset)) + "' of its column '" + cname +
                           "' (header WRAG of the auxiliary table file).",
                       "E-Not a subset");
            }
            // Both sets must be intertemporal for the negative form, which keeps the subset
            // numbers themselves. Otherwise the chain keeps the start of the map less one, so that
            // adding a 1-based position gives the entry: start 101 is kept as 100, and position 3
            // leads to entry 103.
            const bool intertemporal = m.sttp(ws) == "i" && m.sttp(colset) == "i";
            c.steps[i] = intertemporal ? -level : level;
            for (int32_t k = 0; k < level; ++k)
                c.chain[i].push_back(intertemporal ? ssdecn[k] : m.ssmpst(ssdecn[k]) - 1);
        }
    }

    std::array<int32_t, 2> rows_of{1, 1};
    for (int32_t i = 0; i < std::min(nind, 2); ++i)
        rows_of[i] = welt[static_cast<std::size_t>(i)] > 0 ? 1 : m.ssz(wset[static_cast<std::size_t>(i)]);
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < nind; ++i)
        sizes.push_back(welt[static_cast<std::size_t>(i)] > 0 ? 1 : m.ssz(wset[static_cast<std::size_t>(i)]));
    // An element argument counts as one, so sets of 3 and 4 elements give 12 rows, and 3 rows if
    // the second is fixed at an element.
    int64_t nrows = 1;
    for (int32_t s : sizes) nrows *= s;

    std::string settext(512, ' ');
    int32_t lset = 0;
    kvses3(nind, ":", wset, welt, m, pvinc3::vars(), settext, lset, errmes);
    // The buffer is cut to the length reported, with a negative length taken as zero. For one
    // argument the first and last characters are dropped as well, but only if there are at least
    // two.
    settext.resize(static_cast<std::size_t>(std::max(lset, 0)));
    if (nind == 1 && settext.size() >= 2) settext = settext.substr(1, settext.size() - 2);

    for (int32_t k = 0; k < 3; ++k) write(wrun, " ");
    write(wrun, "  ! Table with " + std::to_string(ncol) + " columns of values");
    write(wrun, "  ! Table has " + std::to_string(nrows) + " rows which range over " + settext);
    write(wrun, " ");
    // With labels the set text heads a first field of its own, which keeps the column names above
    // their values.
    std::string heading = labels ? "    " + settext + "  ," : "     ";
    for (int32_t c = 0; c < ncol; ++c) {
        const table_column& col = columns[static_cast<std::size_t>(c)];
        const std::string& cname = col.variable ? m.vcnam(col.number) : m.csnam(col.number);
        heading += (c == 0 ? " " : "  ") + std::string(fixed::trim(cname)) + ",";
    }
    write(wrun, heading + " ");

    const auto& store = pvinc3::vars();
    // The first argument runs fastest: two rows by two give (1,1), (2,1), (1,2), (2,2).
    for (int32_t r2 = 1; r2 <= rows_of[1]; ++r2) {
        for (int32_t r1 = 1; r1 <= rows_of[0]; ++r1) {
            const std::array<int32_t, 2> row{r1, r2};
            std::string line = labels ? "    " : "     ";
            std::string values;
            std::vector<int32_t> lead_pos(2, 0);
            for (const auto& c : columns) {
                argument_positions pos{};
                for (int32_t i = 0; i < nind; ++i) {
                    pos[i] = welt[static_cast<std::size_t>(i)] > 0
                                 ? c.element_pos[i]
                                 : static_cast<int32_t>(through_chain(row[i], c.steps[i], c.chain[i].data()));
                }
                // The label is looked up in the lead column's own sets, so it needs the positions
                // after the chain and not the row numbers.
                if (&c == &lead) std::copy_n(pos.begin(), 2, lead_pos.begin());
                if (welt[0] > 0)
                    kv_output::kv_to_out_1('t', 0, "ArgPos(1,TableNo)=" + std::to_string(welt[0]));
                std::string v(fixed::trim(value_text(c, pos, errmes)));
                // A blank value still takes a field, otherwise the later columns of the row would
                // shift.
                if (v.empty()) v = " ";
                values += "  " + v + ",";
            }
            if (labels) {
                std::vector<int32_t> lead_sets;
                for (int32_t i = 1; i <= nind; ++i) lead_sets.push_back(own_set(lead, i));
                std::string names(max_line, ' ');
                int32_t lnames = 0;
                // The element length and the name store must be chosen by the same flag, since the
                // length tells how the store is divided.
                const bool longnames = type == "L";
                kvatc3i4(nind, lead_pos, true, lead_sets, m.stelst.store(), m.stadd.store(),
                         longnames ? lengths::lenlongsetelt : lengths::llstel,
                         longnames ? store.longstel.store() : store.stel.store(), ":", false, false, {}, names,
                         lnames, errmes);
                line += names.substr(0, static_cast<std::size_t>(std::max(lnames, 0))) + " ,";
            }
            line += values;
            // The length is known only once the labels and values are joined, so earlier rows are
            // already on the unit when this stops.
            if (line.size() > max_line) {
                refuse(" %% A row of the table WRITE of '" + lead_name + "' takes " + std::to_string(line.size()) +
                           " characters, more than the " + std::to_string(max_line) + " of a line of a text file: " +
                           "the table has too many columns (" + std::to_string(ncol) +
                           ", headers WRTN and WRCV of the auxiliary table file).",
                       "E-MaxLenLine is too small");
            }
            write(wrun, line);
        }
    }
}
