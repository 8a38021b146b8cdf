/*
 * Writes a set mapping, as element names or as codomain positions, to a header-array file or as
 * text. mgwmap first settles which part of the domain is wanted and, for a set other than the
 * domain, the chain of subset steps leading up to it. A text write of the whole domain is handed
 * to wrmptx after the heading. In other cases the positions are gathered and checked in one vector
 * before any data goes out, and then one of four endings writes them: names or numbers, header or
 * text.
 */
#include "rwd/mapping_writes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "rwd/item_tables.h"
#include "rwd/subset_relation.h"
#include "rwd/text_lines.h"
#include "rwd/values_by_index.h"
#include "statements/array_headings.h"
#include "statements/coefficient_views.h"
#include "tables/mrmgcom1.h"
#include "textdata/hmd_lines.h"
#include "textdata/strings_text.h"

namespace {

using text_lines::trimmed;

// Capacity of the chain arrays, also given to mrsmis as its limit.
constexpr int32_t max_steps = 60;

[[noreturn]] void stop(std::string_view text) { termination::error_stop("MGWMAP", text, termination::internal_error); }

// Gives, for a mapping M from a set A of 3 to a set B of 2, "Mapping M from A(3) to B(2)", brought
// to the 70 characters of a long name.
std::string built_long_name(int32_t csno, int32_t dom, int32_t cod) {
    const auto& m = mrmgcom1::vars();
    return fixed::make("Mapping " + trimmed(m.csnam(csno)) + " from " + trimmed(m.stnam(dom)) + "(" +
                           std::to_string(m.ssz(dom)) + ") to " + trimmed(m.stnam(cod)) + "(" +
                           std::to_string(m.ssz(cod)) + ")",
                       70);
}

}  // namespace

void mgwmap(int32_t flno, std::string_view thisheader, char wrmapc, int32_t csno, int32_t writearg,
            std::span<const int32_t> fullargsetno, std::span<const int32_t> argsetno,
            std::span<const int32_t> argeltno, bool fndlnm, std::string_view longnamefromtabfile, int32_t actun,
            int32_t numsstouse, bool ignorepostsimss, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWMAP"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    const int32_t dom = m.csmpdm(csno);
    const int32_t cod = m.csmpcd(csno);
    const int32_t set = argsetno[0];
    const bool element = argeltno[0] > 0;
    const int32_t count = element ? 1 : m.ssz(set);
    // One element is treated as a run of length 1 that starts at its number: element 4 gives count
    // 1 and start 4, a whole set gives its size and 1.
    const int32_t start = element ? argeltno[0] : 1;
    // The number announced on the text data line comes from writearg, while count lines follow it;
    // the caller must pass arguments for which the two agree.
    const int32_t nvalues = writearg > 0 ? m.ssz(writearg) : 1;
    // A file of another form, or the terminal, takes the text path.
    const bool har = flno > 0 && m.flfm(flno) == "h";
    // Header names in a header-array file have four characters, so a longer one is refused before
    // anything is written.
    if (har && fixed::trimmed_length(thisheader) > 4) return stop("E-Cannot write header longer than 4 here");
    // The code below reads only the first entry of each argument list, so a coefficient with more
    // arguments cannot be handled.
    if (m.csnind(csno) != 1) return stop("E-Expect NIND=1 when writing set mapping");

    // The chain from the written set up to the domain.
    std::array<int32_t, max_steps> ssdecn{};
    int32_t steps = 0;
    const bool subsets = set != fullargsetno[0];
    if (subsets) {
        bool answer = false;
        mrsmis(set, fullargsetno[0], ignorepostsimss, std::min(m.numss, numsstouse), answer, steps, max_steps,
               "DSSDECN local to MGWMAP", 0, ssdecn, subset_search::single_statements, errmes);
        if (!answer) {
            kv_output::kv_to_out('t', 0, "ArgSetNo(1)=", m_str::str_from_int(set), ", FullArgSetNo(1)=",
                                 m_str::str_from_int(fullargsetno[0]));
            // The WRITE's set comes from the table file (WRAG), unchecked against the domain.
            kv_output::kv_to_out('t', 0, " %% This write of the mapping '", std::string(fixed::trim(m.csnam(csno))),
                                 "' ranges over set '", std::string(fixed::trim(m.stnam(set))),
                                 "', which is no subset of its domain '",
                                 std::string(fixed::trim(m.stnam(fullargsetno[0]))),
                                 "' (for a WRITE of the model: header WRAG of the auxiliary table file).");
            termination::error_stop("MGWMAP", "E-Not a subset", termination::reached_by_input);
        }
    }
    const bool intertemporal = m.sttp(set) != "n";
    std::array<int64_t, max_steps> chain{};
    // Intertemporal sets keep the statement numbers themselves; the others keep the start of the
    // stored subset mapping less 1, ready for adding a position that counts from 1.
    for (int32_t k = 0; k < steps; ++k)
        chain[static_cast<std::size_t>(k)] = intertemporal ? ssdecn[k] : m.ssmpst(ssdecn[k]) - 1;

    coefficient_views::flat_values views;
    coefficient_views::fetch("cs", csno, views, errmes);
    const std::span<int32_t> stored = views.integers;

    // Text output carries no long name, so it stays empty there.
    const std::string lname =
        har ? (fndlnm ? built_long_name(csno, dom, cod) : fixed::make(longnamefromtabfile, 70)) : std::string();
    if (!har) {
        std::array<int32_t, 7> num{}, stn{}, eln{};
        num[0] = count;
        stn[0] = set;
        eln[0] = argeltno[0];
        // The heading goes out before the data on both text paths, since wrmptx is called only
        // after it.
        mghwct(actun, m.csnam(csno), 1, num, ",", " ", stn, eln, errmes);
        // A write over the full domain needs no translation of positions, so the stored values go
        // to wrmptx as they are.
        if (!subsets && writearg == dom) {
            return wrmptx(wrmapc == 'c' ? "c" : "i", actun, m.csnam(csno), stored, 0, dom, cod,
                          strings_text::model_set_tables(), errmes);
        }
    }

    // The codomain positions written, in order.
    std::vector<int32_t> values(static_cast<std::size_t>(std::max(count, 0)));
    // j counts what is written and p is the place in the domain: for element 4 alone, j = 1 gives
    // 4, which a subset's chain then carries up to the domain.
    for (int32_t j = 1; j <= count; ++j) {
        const int64_t p = subsets ? through_chain(start + j - 1, intertemporal ? -steps : steps, chain.data())
                                  : start + j - 1;
        if (p < 1 || p > static_cast<int64_t>(stored.size())) return stop("E-Domain position outside the mapping");
        const int32_t v = stored[static_cast<std::size_t>(p - 1)];
        // A position outside the codomain has no name and is no mapping value.
        if (v < 1 || v > m.ssz(cod)) return stop("E-Mapping value outside its codomain");
        // Filled completely before the first data line, so a bad position stops the run without
        // leaving a partial list.
        values[static_cast<std::size_t>(j - 1)] = v;
    }
    if (wrmapc == 'c') {
        std::vector<std::string> names;
        for (int32_t v : values) names.push_back(rwd_tables::element_name(cod, v));
        if (har) {
            putcv(actun, thisheader, names, count, 1, count, 12, lname, errmes);
            return;
        }
        text_lines::put(actun, std::to_string(nvalues) + " strings length 12 ;");
        // Marks that would start a comment in text data are escaped, or a reader would lose part
        // of the name.
        for (const auto& n : names) text_lines::put(actun, hmd_lines::escape_comment_marks(trimmed(n)));
        return;
    }
    // A subset's values lie scattered in the mapping, so the gathered copy is written; otherwise
    // they are one unbroken stretch, and putis takes count values from start directly out of
    // storage.
    if (har) {
        if (subsets)
            putim(actun, thisheader, values, count, 1, count, 1, lname, errmes);
        else
            putis(actun, thisheader, stored, m.ssz(dom), 1, start, 1, count, 1, lname, errmes);
        return;
    }
    text_lines::put(actun, std::to_string(nvalues) + " integer ;");
    for (int32_t v : values) text_lines::put(actun, std::to_string(v));
}
