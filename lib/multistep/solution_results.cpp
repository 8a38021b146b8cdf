/*
 * Writes the results of a simulation to the Solution file, in one of two layouts: "ha" with named
 * arrays, or "4b" with plain sequential records. mgcmst first turns the list of retained
 * components into a mask over the result columns, then goes through the subtotals, then any
 * solutions of single calculations, and last the cumulative solution, putting each through the
 * same mask so that their rows agree. Subtotal values and their shock lists come from two
 * sequential work files read in step, so the solutions have to be taken in ascending order. The
 * "ha" layout gathers solutions into groups and writes a group when it is full, while "4b" writes
 * each one at once.
 */
#include "multistep/solution_results.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

constexpr std::string_view caller = "MGCMST";
constexpr std::string_view fill = "    ";
constexpr std::size_t description_length = 77;

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// Turns the 1-based numbers used throughout into vector indexes. The argument must be at least 1,
// as 0 would wrap to a huge index.
std::size_t at(int64_t i) { return static_cast<std::size_t>(i - 1); }

std::string lname(std::string_view text) { return fixed::make(text, 70); }

// Gives the characters of a text. A std::string or a bare literal would pick the template below
// instead and yield the object's own bytes, or a terminating null as well, so callers wrap such
// texts in a string_view. Both versions only refer to the caller's storage, which must last until
// the write is done.
std::span<const std::byte> bytes(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }
template <class T>
std::span<const std::byte> bytes(const T& value) {
    return std::as_bytes(std::span<const T>(&value, 1));
}

// One record of a sequential work file; eofmes names an unexpected end.
std::vector<std::byte> next_record(int32_t unit, std::size_t wanted, std::string_view eofmes, std::string& errmes) {
    std::vector<std::byte> record;
    int32_t ios = units::read_record(unit, record);
    if (ios == units::iostat_end_of_file) {
        errmes = eofmes;
        termination::error_stop(caller, errmes, termination::end_of_file_error, ios, unit);
    }
    // A record that is too short is treated as a bad one, so callers can read the wanted bytes
    // without testing the size again. A longer record is accepted.
    if (ios == 0 && record.size() < wanted) ios = units::iostat_bad_record;
    if (ios != 0) termination::error_stop(caller, errmes, termination::read_error, ios, unit);
    return record;
}

int32_t int_after_tag(const std::vector<std::byte>& record) {
    int32_t value = 0;
    // The number follows the 4-byte tag at the front and is copied out bytewise, since a byte
    // buffer promises no alignment. The record must have been read with room for both.
    std::memcpy(&value, record.data() + fill.size(), sizeof value);
    return value;
}

// A record of the "4b" Solution file.
void record(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces, std::string& errmes) {
    if (const int32_t ios = sequential_blocks::write_next_record(unit, pieces); ios != 0) {
        stop_on_write_failure(caller, "E-Write error", ios, unit, errmes);
    }
}

// The subtotal or SSL solution being written: its count per result variable, its list and
// its description.
struct solution_list {
    std::vector<int32_t> sbcomp;
    std::vector<int32_t> list;
    int32_t tsubli = 0;
    std::string description;
};

// The five records of subtotal s on the subtotals work file; counts over the condensed
// variables.
void read_subtotal(int32_t sbtun, int32_t s, int32_t numcvc, int32_t mmlist, solution_list& l, std::string& errmes) {
    std::vector<std::byte> r = next_record(sbtun, fill.size() + sizeof(int32_t), "E-ENDFILE error on SBTUN", errmes);
    // The stored number must equal the one asked for, which shows that this file is still in step
    // with the loop over the solutions.
    tsteqi(int_after_tag(r), s, "E 2 450", errmes);
    r = next_record(sbtun, fill.size() + description_length, "E-ENDFILE error on SBTUN", errmes);
    l.description.assign(reinterpret_cast<const char*>(r.data()) + fill.size(), description_length);
    r = next_record(sbtun, fill.size() + sizeof(int32_t), "E-ENDFILE error on SBTUN", errmes);
    l.tsubli = int_after_tag(r);
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    tfilpb = fixed::blanks(4);
    l.sbcomp.assign(static_cast<std::size_t>(std::max(numcvc, 1)), 0);
    int32_t n = 0;
    rd1i1b(sbtun, l.sbcomp, 1, n, fill, tfilpb, errmes);
    tsteqi(n, numcvc, "E 2 460", errmes);
    // The list has room for tsubli entries even if that exceeds mmlist, and at least one place so
    // that the buffer isn't empty for a subtotal without shocks.
    l.list.assign(static_cast<std::size_t>(std::max({mmlist, l.tsubli, 1})), 0);
    rd1i1b(sbtun, l.list, 1, n, fill, tfilpb, errmes);
    tsteqi(n, l.tsubli, "E 2 470", errmes);
}

// Counts over the condensed variables widened to the result variables: a backsolved one
// gets 0.
void widen(solution_list& l, int32_t numcvc, int32_t numbvc, std::string& errmes) {
    // With no backsolved variables the two countings agree, so the counts stay where they are and
    // only the length is adjusted.
    if (numcvc >= numbvc) {
        l.sbcomp.resize(static_cast<std::size_t>(std::max(numbvc, 1)));
        return;
    }
    const auto& m = mrmgcom1::vars();
    std::vector<int32_t> wide(static_cast<std::size_t>(numbvc), 0);
    int32_t kcvc = 0, kbvc = 0;
    for (int32_t i = 1; i <= m.numvc; ++i) {
        const std::string& status = m.vcstat(i);
        if (status != "c" && status != "b") continue;
        // Both numberings follow the order of the full variable table: "c" advances both, "b" only
        // the result one, and other statuses are skipped. Statuses c, b, c with counts 3 and 5
        // become 3, 0, 5. The list itself stays valid, because the counts still add up to the same
        // total.
        ++kbvc;
        tstlei(kbvc, numbvc, "E 2 480", errmes);
        if (status == "c") {
            ++kcvc;
            tstlei(kcvc, numcvc, "E 2 490", errmes);
            wide[at(kbvc)] = l.sbcomp[at(kcvc)];
        }
    }
    l.sbcomp = std::move(wide);
}

std::string group_part(int32_t first, int32_t last) {
    const std::string part = first == last ? "for subtotal number " + std::to_string(first)
                                           : "for subtotal numbers " + std::to_string(first) + " to " +
                                                 std::to_string(last);
    return fixed::make(part, 70);
}

// Makes the number part of an array name, so 7 becomes "007". Numbers above 999 don't occur for
// the groups formed here, because solutions_per_group makes the groups larger first.
std::string three_digits(int32_t g) {
    std::string s = std::to_string(g);
    if (s.size() > 3) return "***";
    return std::string(3 - s.size(), '0') + s;
}

}  // namespace

// With 4 subtotals and 3 calculations, "n" gives 4, "l" adds the last calculation for 5, and "a"
// adds them all for 7.
int32_t ssl_solutions(char ssl, int32_t nsubto, int32_t nmstsl, std::string& errmes) {
    switch (ssl) {
        case 'n': return nsubto;
        case 'l': return nsubto + 1;
        case 'a': return nsubto + nmstsl;
        default: stop("E-Unexpected SSL: " + std::string(1, ssl), errmes);
    }
}

int32_t solutions_per_group(int32_t nsubtolocal) {
    // Groups are numbered with three digits, so their size grows to keep at most 999 of them: up
    // to 999 solutions go singly, 1000 to 1998 in pairs, and 1999 needs groups of 3. Option 172
    // forces pairs where single ones would do.
    int32_t n = nsubtolocal >= 1 ? (nsubtolocal - 1) / 999 + 1 : 1;
    if (n == 1 && mgdebg::is_on(172)) n = 2;
    return n;
}

// The solution arrays must be complete, and with subtotals both work files must be open, before
// this is called. totcumendogretained is an output, the number of rows in each solution written.
// The parameters without names have no influence.
void mgcmst(int32_t slnun, bool /*slnop*/, char ssl, bool /*autac0*/, int32_t /*nsint*/, int32_t numbvc,
            std::span<const int32_t> bvcncp, int32_t /*xmcndr*/, int32_t numcvc, int32_t& totcumendogretained,
            bool sbtop, int32_t sbtun, bool ensop, int32_t ensun, std::span<const int32_t> shcomp,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMST"};
    kv_callinfo::call_frame frame(name);
    int32_t mmrlr = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    auto& s = pvinc5::sol();
    const int32_t nsubto = s.nsubto;
    const int32_t nmstsl = s.nmstsl;
    const int32_t tbcol = s.tbcol;
    const int32_t nsubtolocal = ssl_solutions(ssl, nsubto, nmstsl, errmes);
    const std::string style(fixed::trim(kvbas1_variables::vars().programslfilewritetype));
    const bool ha = style == "ha";
    if (!ha && style != "4b") stop("E-Unexpected WriteType:" + style, errmes);
    if (nsubto >= 1) {
        if (!ensop) stop("E-Expect ENSOP to be true", errmes);
        // The end-solution file is read from its start, one solution per turn of the loop. The
        // other work file is rewound in the loop, at the first subtotal.
        kvrew(ensun, errmes);
    }

    // The cumulatively-retained list.
    const std::size_t nvar = static_cast<std::size_t>(std::max(numbvc, 1));
    std::vector<int32_t> cndcmp(nvar, 0);
    std::vector<int32_t> cndlst(static_cast<std::size_t>(std::max({s.mmlist, s.tcnlst, 1})), 0);
    int32_t tcnlst = 0;
    {
        int32_t unit = 0;
        std::string description = "CNDWKU";
        kvuni2("new", unit, description, errmes);
        bool openok = false;
        opflpn(unit, fixed::trim(mgmemwf::vars().cndwkfil), "old", "unformatted", openok, errmes);
        if (!openok) stop("E-Unable to open CND Work file", errmes);
        rptrd(unit, "CMND", true, "ha", numbvc, bvcncp, cndcmp, tcnlst, "MMLIST", cndlst, errmes);
        // The list read back must be as long as the one the run recorded; otherwise the mask built
        // from it would select the wrong columns.
        if (tcnlst != s.tcnlst) stop("TCNLST problem", errmes);
        clseq(unit, "keep", errmes);
        kvuni2("end", unit, description, errmes);
    }
    // cmpwk3(j) = 1 for every result column j in CMND.
    int32_t widest = 1, columns = 0;
    for (int32_t v = 1; v <= numbvc; ++v) {
        widest = std::max(widest, bvcncp[at(v)]);
        columns += bvcncp[at(v)];
    }
    // Sized for the larger of the two column counts, since select goes up to tbcol while the mask
    // is built from the component counts.
    std::vector<int32_t> cmpwk3(static_cast<std::size_t>(std::max({columns, tbcol, 1})), 0);
    std::vector<int32_t> cmpwk1(static_cast<std::size_t>(widest), 0);
    const std::vector<int32_t> none(1, 0);
    int32_t tbigse = 0;
    sbset(numbvc, bvcncp, bvcncp, 0, none, cndcmp, tcnlst, cndlst, cmpwk3, tbigse, totcumendogretained, cmpwk1,
          errmes);
    const int32_t totcum = totcumendogretained;

    const int32_t pergroup = ha ? solutions_per_group(nsubtolocal) : 1;
    const auto cum_rows = static_cast<std::size_t>(totcum);
    // The values of the group's solutions, column after column; their counts and lists.
    std::vector<float> solvals(cum_rows * static_cast<std::size_t>(pergroup), 0.0f);
    std::vector<int32_t> comparray(static_cast<std::size_t>(numbvc) * static_cast<std::size_t>(pergroup), 0);
    std::vector<int32_t> listarray;
    std::vector<std::string> descriptions(static_cast<std::size_t>(std::max(nsubtolocal, 1)),
                                          fixed::blanks(description_length));
    std::vector<int32_t> numberinlist(static_cast<std::size_t>(std::max(nsubtolocal, 1)), 0);
    std::vector<float> thissol(static_cast<std::size_t>(std::max({s.mbncol, tbcol, 1})), 0.0f);

    // Packs the retained columns together in their order, so values 5, 7, 9 under the mask 1, 0, 1
    // become 5, 9. The count is tested before each store, so the target can't be overrun, and once
    // more at the end, so that no row is left unfilled.
    const auto select = [&](std::span<const float> values, std::span<float> into) {
        int32_t n = 0;
        for (int32_t j = 1; j <= tbcol; ++j) {
            if (cmpwk3[at(j)] != 1) continue;
            ++n;
            tstlei(n, totcum, "E 1 110", errmes);
            into[at(n)] = values[at(j)];
        }
        tsteqi(n, totcum, "E 1 110", errmes);
    };

    if (nsubtolocal >= 1) {
        if (ha) {
            const std::vector<int32_t> ns1a{pergroup};
            putiv(slnun, "NS1A", ns1a, 1, 1, 1, 1,
                  lname("Number of subtotals in all dddS arrays (may be fewer in the last one)"), errmes);
            const std::vector<int32_t> stls{nsubtolocal, totcum};
            putiv(slnun, "STLS", stls, 2, 1, 2, 1,
                  lname("Number of subtotals and total number of cum-retained endog components"), errmes);
        } else {
            record(slnun, {bytes(std::string_view("STLS"))}, errmes);
            record(slnun, {bytes(fill), bytes(nsubtolocal)}, errmes);
            record(slnun, {bytes(fill), bytes(totcum)}, errmes);
        }
    }

    int32_t group = 0, first = 0, intogroup = 0, numtodohere = 0;
    for (int32_t sol = 1; sol <= nsubtolocal; ++sol) {
        if (intogroup == 0) {
            ++group;
            first = sol;
            // The last group takes what is left: 1999 solutions in groups of 3 make 666 full
            // groups and one with a single solution.
            numtodohere = std::min(pergroup, nsubtolocal - sol + 1);
            // Unlike the value and count buffers, the lists are appended one after another with
            // varying lengths, so the vector has to be emptied for each group.
            listarray.clear();
        }
        ++intogroup;
        solution_list l;
        if (sol <= nsubto) {
            std::vector<std::byte> r =
                next_record(ensun, fill.size() + sizeof(int32_t), "E-ENDFILE error on ENSUN", errmes);
            if (int_after_tag(r) != sol) stop("E-Unexepcted SubtNoRead (ENSUN)", errmes);
            std::string& tfilpb = kvbas1_variables::vars().tfilpb;
            tfilpb = fixed::blanks(4);
            int32_t n1 = 0;
            r1r1bd(ensun, "MBNCOL", thissol, 1, n1, fill, tfilpb, errmes);
            if (n1 != tbcol) stop("E-TBCOL problem after R1R1BD", errmes);
            if (!sbtop) stop("E - Subtotal unit not open", errmes);
            // Rewound once only, because read_subtotal takes the next five records wherever the
            // file stands.
            if (sol == 1) kvrew(sbtun, errmes);
            read_subtotal(sbtun, sol, numcvc, s.mmlist, l, errmes);
        } else {
            // Numbers after the subtotals belong to single calculations. With 4 subtotals and "a",
            // solution 6 is calculation 2; with "l" there is just one such solution, the last
            // calculation.
            const int32_t j = ssl == 'l' ? nmstsl : sol - nsubto;
            pvinc5::readpartmstsol(1, j, thissol, errmes);
            l.description = fixed::make("Results from the " + std::to_string(s.mstsl.at(at(j))) + "-step solution",
                                        description_length);
            // The full shocked list.
            l.sbcomp.assign(shcomp.begin(), shcomp.begin() + numcvc);
            l.tsubli = s.tshlst;
            l.list.assign(s.shlst.store().begin(), s.shlst.store().begin() + s.tshlst);
        }
        // Must come before the counts are written, as both layouts store one count per result
        // variable and the counts gathered above run over the condensed ones.
        widen(l, numcvc, numbvc, errmes);
        const auto list = std::span<const int32_t>(l.list).first(static_cast<std::size_t>(l.tsubli));
        if (ha) {
            select(thissol, std::span(solvals).subspan(cum_rows * static_cast<std::size_t>(intogroup - 1), cum_rows));
            std::copy(l.sbcomp.begin(), l.sbcomp.begin() + numbvc,
                      comparray.begin() + static_cast<std::ptrdiff_t>(numbvc) * (intogroup - 1));
            descriptions[at(sol)] = l.description;
            numberinlist[at(sol)] = l.tsubli;
            listarray.insert(listarray.end(), list.begin(), list.end());
            // numtodohere rather than the group size decides, so that an incomplete last group is
            // written too.
            if (intogroup == numtodohere) {
                const std::string nnn = three_digits(group);
                const std::string part = group_part(first, sol);
                const int32_t zero = 0;
                const float fzero = 0.0f;
                // With no variables the array is empty, and a single zero stands in so that the
                // writer still gets storage to refer to. The same is done for the lists and the
                // values below.
                putim(slnun, nnn + "C", comparray.empty() ? std::span<const int32_t>(&zero, 1) : comparray,
                      std::max(numbvc, 1), pergroup, numbvc, numtodohere, lname("COMP arrays " + part), errmes);
                const auto tot = static_cast<int32_t>(listarray.size());
                putiv(slnun, nnn + "L", listarray.empty() ? std::span<const int32_t>(&zero, 1) : listarray,
                      std::max(tot, 1), 1, tot, 1, lname("LIST arrays " + part), errmes);
                std::string trimmed(fixed::trim(part));
                if (trimmed.empty()) trimmed = " ";
                putrm(slnun, nnn + "S", solvals.empty() ? std::span<const float>(&fzero, 1) : solvals,
                      std::max(totcum, 1), pergroup, totcum, numtodohere,
                      lname("Results " + trimmed + " (cum-retained endog comps only)"), errmes);
                // Zero makes the next turn of the loop open a new group.
                intogroup = 0;
            }
        } else {
            std::vector<float> simrw(std::max<std::size_t>(cum_rows, 1), 0.0f);
            select(thissol, simrw);
            // The second number identifies the solution; the cumulative solution at the end
            // carries 0 there, which no solution of this loop can have.
            const std::array<int32_t, 2> id{0, sol};
            record(slnun, {bytes(fill), std::as_bytes(std::span(id))}, errmes);
            record(slnun, {bytes(fill), bytes(std::string_view(l.description))}, errmes);
            wr1i1b(slnun, l.sbcomp, 1, numbvc, mmrlr, fill, errmes);
            wr1i1b(slnun, l.list.empty() ? std::span<const int32_t>(none) : l.list, 1, l.tsubli, mmrlr, fill, errmes);
            wr1r1b(slnun, simrw, 1, totcum, mmrlr, fill, errmes);
            // Each solution counts as a group of its own here, so the group bookkeeping starts
            // afresh every time.
            intogroup = 0;
        }
        kv_output::kv_to_out('t', 0, m_str::str("\\\\n Subtotal "), m_str::str_from_int(sol),
                             m_str::str(" written to Solution file."));
    }

    // The cumulative solution.
    std::vector<float> cums(std::max<std::size_t>(cum_rows, 1), 0.0f);
    // Using the mask of the subtotals gives row i the same component here as in each solution
    // above.
    select(s.endsol.store(), cums);
    if (ha) {
        putrm(slnun, "CUMS", cums, std::max(totcum, 1), 1, totcum, 1,
              lname("Cumulative solution (cum-retained endogenous components only)"), errmes);
        if (nsubtolocal >= 1) {
            // The descriptions can be written only now, because the loop fills them in as it reads
            // each solution.
            putcv(slnun, "STDS", descriptions, static_cast<int32_t>(descriptions.size()), 1, nsubtolocal,
                  static_cast<int32_t>(description_length), lname("Subtotal Descriptions"), errmes);
            // The lists of a group lie end to end, so a reader needs these lengths to take them
            // apart. A single solution has its list alone in the array, where nothing has to be
            // split.
            if (nsubtolocal > 1) {
                putiv(slnun, "STNL", numberinlist, nsubtolocal, 1, nsubtolocal, 1,
                      lname("Number in LIST arrays for all subtotals"), errmes);
            }
        }
    } else {
        record(slnun, {bytes(std::string_view("CUMS"))}, errmes);
        record(slnun, {bytes(fill), bytes(totcum)}, errmes);
        const std::array<int32_t, 2> id{0, 0};
        record(slnun, {bytes(fill), std::as_bytes(std::span(id))}, errmes);
        wr1r1b(slnun, cums, 1, totcum, mmrlr, fill, errmes);
    }
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n (Final cumulative solution written to Solution file.)"));
}
