/*
 * Carries the results of one subinterval into those of the whole simulation. For each slot mgpext
 * obtains the subinterval's solution, extrapolated by mgrext where asked, lets mgcbs2 fold it into
 * endsol, and writes endsol to the ENS file. mgceps later copies that file to the PNS file, from
 * which mgpext takes the starting values of the next subinterval. Both files hold an
 * identification record and a value block per slot, read in sequence, so the slots must come in
 * the same order each time. mgresl separately loads the closure and the shocks into the shared
 * storage.
 */
#include "multistep/subinterval_results.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"
#include "model/solution_storage.h"
#include "multistep/result_components.h"
#include "multistep/servant_closure_check.h"
#include "statements/arithmetic_checks.h"
#include "tables/condensation_tables.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// Turns a column number counted from 1 into an index; i must be at least 1.
std::size_t at(int64_t i) { return static_cast<std::size_t>(i - 1); }

std::string padded(std::string_view text) { return fixed::make(text, 63); }

constexpr std::string_view blank_tag = "    ";

// The identification record of a slot: four blanks and one or two numbers.
void write_identification(std::string_view caller, int32_t unit, std::span<const int32_t> numbers,
                          std::string& errmes) {
    const int32_t ios = units::write_record(
        unit, {std::as_bytes(std::span(blank_tag.data(), blank_tag.size())), std::as_bytes(numbers)});
    if (ios != 0) termination::error_stop(caller, errmes, termination::write_error, ios, unit);
}

// Reads an identification record into numbers (as many as it holds).
void read_identification(std::string_view caller, int32_t unit, std::span<int32_t> numbers, std::string& errmes) {
    std::vector<std::byte> bytes;
    int32_t ios = units::read_record(unit, bytes);
    const std::size_t wanted = blank_tag.size() + numbers.size_bytes();
    // A short record is treated as a read error, so the copy below cannot run past its end. A
    // longer one is accepted and the rest ignored.
    if (ios == 0 && bytes.size() < wanted) ios = units::iostat_bad_record;
    if (ios == units::iostat_end_of_file) termination::error_stop(caller, errmes, termination::end_of_file_error, ios, unit);
    if (ios != 0) termination::error_stop(caller, errmes, termination::read_error, ios, unit);
    // Copied by bytes because the numbers start after the blank tag within a plain byte buffer.
    std::memcpy(numbers.data(), bytes.data() + blank_tag.size(), numbers.size_bytes());
}

void rewind(int32_t unit, std::string& errmes) { kvrew(unit, errmes); }

int32_t installation(std::string_view key, std::string& errmes) {
    int32_t value = 0;
    kvbnf1(key, value, errmes);
    return value;
}

// The retained list SLXR of the CND Work file, checked against its expected length.
void read_retained(std::string_view name, int32_t tsxlst, std::vector<int32_t>& slxcmp, std::vector<int32_t>& slxlst,
                   std::string& errmes) {
    const auto& c = pvinc1::vars();
    int32_t unit = 0;
    std::string description = "CNDWKU";
    kvuni2("new", unit, description, errmes);
    bool openok = false;
    opflpn(unit, fixed::trim(name), "old", "unformatted", openok, errmes);
    if (!openok) stop("MGPEXT", "E-Unable to open CND Work file", errmes);
    // At least one element is allocated, so that an empty list still gives the reader an array.
    slxcmp.assign(static_cast<std::size_t>(std::max(c.numbvc, 1)), 0);
    slxlst.assign(static_cast<std::size_t>(std::max(tsxlst, 1)), 0);
    const auto& sizes = c.bvcncp.store();
    int32_t found = 0;
    rptrd(unit, "SLXR", true, "ha", c.numbvc, std::span<const int32_t>(sizes), slxcmp, found, "TSXLST", slxlst, errmes);
    if (found != tsxlst) stop("MGPEXT", "E-FoudnTSXLSTValue problem", errmes);
    clseq(unit, "keep", errmes);
    kvuni2("end", unit, description, errmes);
}

}  // namespace

// Works on one slot: each component's running solutions from two or three calculations go to
// mgrex1, and its answer lands in extsol under the same column. Fatal problems are gathered so
// that all are reported before the run stops.
void mgrext(int32_t nmstsl, std::span<const int32_t> mstsl, int32_t ksubto, int32_t nsubto,
            const multistep::extrapolation_setting& setting, std::span<float> extsol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGREXT"};
    kv_callinfo::call_frame frame(name);
    std::string message = "\\\\n (Extrapolating.)";
    if (nsubto != 1) {
        // Slot 1 is the cumulative solution, so subtotal numbers are one less than the slot: slot
        // 3 is announced as subtotal 2.
        message = ksubto == 1 ? "\\\\n (Extrapolating - Cumulative results.)"
                              : "\\\\n (Extrapolating - Subtotal " + std::to_string(ksubto - 1) + ".)";
    }
    kv_output::kv_to_out_1('t', 0, m_str::str(message));
    kvaprw(padded("before calling subroutine MGREXT"), " ", errmes);
    auto& s = pvinc5::sol();
    const auto& c = pvinc1::vars();
    // The loop below counts columns from the variable sizes; if they no longer add up to tbcol,
    // values would be paired with the wrong columns.
    if (multistep::result_components(errmes) != s.tbcol) stop("MGREXT", "E-TBCOL,BVCNCP problem", errmes);
    if (nmstsl != 2 && nmstsl != 3) stop("MGREXT", "E-not implemented", errmes);
    bool anyfatal = false;
    int32_t col = 0;
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        for (int32_t j = 1; j <= c.bvcncp(v); ++j) {
            ++col;
            const double x1 = s.mstsol_at(col, ksubto, 1);
            const double x2 = s.mstsol_at(col, ksubto, 2);
            // A placeholder when there are only two calculations.
            const double x3 = nmstsl == 3 ? static_cast<double>(s.mstsol_at(col, ksubto, 3)) : 0.0;
            double result = 0.0;
            mgrex1(nmstsl, mstsl, x1, x2, x3, setting, result, errmes, {"vb", v, j});
            // Narrowed before the check, so that a result too large for a float is caught with its
            // component.
            extsol[at(col)] = static_cast<float>(result);
            bool fatal = false;
            multistep::check_result_component("while extrapolating multistep solutions", "  for", v, j, fatal, errmes);
            if (fatal) anyfatal = true;
        }
    }
    if (anyfatal) {
        // The extrapolated values overflow the numbers the results are held in: the shocks
        // are too large for this simulation.
        kv_output::kv_to_out_1('t', 0,
                               R"(\\n %% The extrapolated results are too large to be held: use smaller shocks.)");
        error_text::stop_with_errmes("MGREXT", "E-Arithmetic problem encountered during routine MGREXT",
                                     termination::reached_by_input, errmes);
    }
    kvaprw(padded("while extrapolating in subroutine MGREXT"), " ", errmes);
}

void mgcbs2(int32_t ksint, std::span<const float> extsol, std::span<float> endsol, std::span<const float> pndsol,
            bool& scpvoc, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCBS2"};
    kv_callinfo::call_frame frame(name);
    kvaprw(padded("before combining subtotal solutions"), padded(" in subroutine MGCBS2"), errmes);
    const auto& c = pvinc1::vars();
    const int32_t tbcol = pvinc5::sol().tbcol;
    if (ksint == 1) {
        std::copy(extsol.begin(), extsol.begin() + tbcol, endsol.begin());
    } else {
        bool anyfatal = false;
        int32_t col = 0;
        for (int32_t v = 1; v <= c.numbvc; ++v) {
            const char type = multistep::result_type(v);
            if (type != 'p' && type != 'c' && type != 'n') stop("MGCBS2", "E-Unexpected variable type", errmes);
            for (int32_t j = 1; j <= c.bvcncp(v); ++j) {
                ++col;
                const float x = extsol[at(col)];
                float& e = endsol[at(col)];
                if (type == 'n') {
                    e = x;
                    continue;
                }
                if (type == 'p') {
                    e = static_cast<float>(static_cast<double>(x) + e + static_cast<double>(pndsol[at(col)]) * x / 100.0);
                    // Exactly -100 counts too, as the level is then zero. With e and pndsol at
                    // -90, an x of -100 gives -100 - 90 + 90 = -100.
                    if (e <= -100.0f) scpvoc = true;
                } else {
                    e = e + x;
                }
                bool fatal = false;
                multistep::check_result_component("while combining multistep solutions", type == 'p' ? " for" : "  for",
                                                  v, j, fatal, errmes);
                if (fatal) anyfatal = true;
            }
        }
        if (anyfatal) {
            // The subintervals' results together overflow the numbers the results are held in
            // (a percentage change compounds): the shocks are too large for this simulation.
            kv_output::kv_to_out_1(
                't', 0, R"(\\n %% The combined results of the subintervals are too large to be held: use smaller shocks.)");
            error_text::stop_with_errmes("MGCBS2", "E-Arithmetic problem encountered during routine MGCBS2",
                                         termination::reached_by_input, errmes);
        }
    }
    kvaprw(padded("while combining solutions in subroutine MGCBS2"), " ", errmes);
}

// Finishes one slot of one subinterval. There are three routes to the solution: endsol without
// extrapolation, calculation 1 as it stands for a subtotal under cpsubtotapproxspecial, or mgrext
// for the rest. The last two pass through mgcbs2, and all of them end in the write to the ENS file
// if it is open.
void mgpext(const multistep::subinterval_slot& slot, const multistep::extrapolation_report& report, bool& scpvoc,
            bool& kpslx, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEXT"};
    kv_callinfo::call_frame frame(name);
    auto& s = pvinc5::sol();
    const int32_t mmrlr = installation("mmrlr", errmes);
    const int32_t tbcol = s.tbcol;
    const int32_t k = slot.ksubto;
    std::span<float> endsol(s.endsol.store());
    if (!slot.isextp && !slot.cpsubtotapproxspecial) {
        // Only this combination refills endsol from mstsol; otherwise the values already in endsol
        // are the ones written below.
        if (slot.nmstsl == 1 && slot.kmstsl == 2) {
            for (int32_t i = 1; i <= tbcol; ++i) endsol[at(i)] = s.mstsol_at(i, k, 1);
        }
    } else {
        std::vector<float> extsol(static_cast<std::size_t>(std::max(s.mbncol, tbcol)), 0.0f);
        if (slot.cpsubtotapproxspecial && k != 1) {
            for (int32_t i = 1; i <= tbcol; ++i) extsol[at(i)] = s.mstsol_at(i, k, 1);
        } else {
            mgrext(slot.nmstsl, slot.mstsl, k, slot.nsubto, slot.setting, extsol, errmes);
        }
        std::span<float> pndsol(s.pndsol.store());
        if (!slot.pnsop) {
            // Without a PNS file the slot's own values in endsol serve as the starting level. They
            // are copied before mgcbs2 overwrites endsol.
            std::copy(endsol.begin(), endsol.begin() + tbcol, pndsol.begin());
        } else {
            std::array<int32_t, 2> id{};
            read_identification("MGPEXT", slot.pnsun, id, errmes);
            // The record must belong to this slot and to the subinterval before: slot 3 in
            // subinterval 4 expects 2 and 3. As the file is read in sequence, a slot taken out of
            // order fails here.
            if (id[0] != k - 1) stop("MGPEXT", "E-Unexepcted SubtNoRead (PNSUN)", errmes);
            if (id[1] != slot.ksint - 1) stop("MGPEXT", "E-Unexpected SubIntRead (PNSUN)", errmes);
            std::string tfilpb = fixed::blanks(4);
            int32_t n1 = 0;
            // The slot's earlier total is read into endsol, not pndsol, which keeps the level for
            // the cross term. mgceps leaves the cumulative values there, as that slot comes last
            // in its loop.
            r1r1bd(slot.pnsun, "MBNCOL", endsol, 1, n1, blank_tag, tfilpb, errmes);
            if (n1 != tbcol) stop("MGPEXT", "E-N1/TBCOL problem", errmes);
        }
        mgcbs2(slot.ksint, extsol, endsol, pndsol, scpvoc, errmes);
        if (slot.cpsubtotapproxspecial && k > 1) {
            // The combined subtotal also replaces the running solution of calculation 1 in
            // storage.
            for (int32_t i = 1; i <= tbcol; ++i) s.mstsol_at(i, k, 1) = endsol[at(i)];
            if (!slot.ensop) stop("MGPEXT", "E-Expect ENSOP true", errmes);
            // Slot 2 is the first subtotal, so the ENS file is written again from its start. The
            // later subtotals and the cumulative slot follow without a rewind.
            if (k == 2) rewind(slot.ensun, errmes);
        } else {
            if (!slot.iscndwkfil) stop("MGPEXT", "E-Expect ISCNDWKFIL to be true", errmes);
            std::vector<int32_t> slxcmp, slxlst;
            if (slot.nmstsl > 1) {
                if (!slot.slxoncndwk) stop("MGPEXT", "E-Expect SLXONCNDWK to be true", errmes);
                read_retained(slot.cndwkfil, slot.tsxlst, slxcmp, slxlst, errmes);
            }
            // The report is optional. It receives this subinterval's extrapolated solution, not
            // the total accumulated in endsol.
            if (report) report(k, std::span<const float>(extsol).first(static_cast<std::size_t>(tbcol)),
                               multistep::retained_list{slxcmp, slxlst, slot.tsxlst}, errmes);
            // Set only on this route; on the others the caller's value stays as it was.
            kpslx = slot.slxop;
        }
    }
    if (slot.ensop) {
        // The cumulative slot is numbered 0 and slot 3 is numbered 2, the numbers mgceps checks
        // when it reads the file back.
        const std::array<int32_t, 1> id{k - 1};
        write_identification("MGPEXT", slot.ensun, id, errmes);
        wr1r1b(slot.ensun, endsol, 1, tbcol, mmrlr, blank_tag, errmes);
    }
}

// Prepares the PNS file for the next subinterval in one of three ways: zeros at the very start, no
// change when a later subinterval under autacc was not accepted, or otherwise a copy of every slot
// from the ENS file with a new identification. Both files must already be open.
void mgceps(int32_t ensun, int32_t pnsun, bool ensop, bool pnsop, int32_t nsubto, bool autacc, bool accok,
            int32_t ksint, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCEPS"};
    kv_callinfo::call_frame frame(name);
    if (!ensop || !pnsop) stop("MGCEPS", "E - ENSUN,PNSUN not open", errmes);
    const int32_t mmrlr = installation("mmrlr", errmes);
    auto& s = pvinc5::sol();
    const int32_t tbcol = s.tbcol;
    std::span<float> pndsol(s.pndsol.store());
    // Gives the slot order of both files: with nsubto = 2 the records carry 1, 2 and 0, the
    // cumulative one last.
    auto number = [&](int32_t m) { return m == nsubto + 1 ? 0 : m; };
    if (ksint == 1 && !accok) {
        // Before the first subinterval there is no earlier result, so each slot starts from zero
        // and is marked as subinterval 0, which mgpext expects when ksint is 1.
        std::fill(pndsol.begin(), pndsol.begin() + tbcol, 0.0f);
        rewind(pnsun, errmes);
        for (int32_t m = 1; m <= nsubto + 1; ++m) {
            const std::array<int32_t, 2> id{number(m), 0};
            write_identification("MGCEPS", pnsun, id, errmes);
            wr1r1b(pnsun, pndsol, 1, tbcol, mmrlr, blank_tag, errmes);
        }
        return;
    }
    // Leaving both files alone keeps the starting values of the last accepted state, so the
    // subinterval can be repeated from them.
    if (ksint > 1 && autacc && !accok) return;
    rewind(ensun, errmes);
    rewind(pnsun, errmes);
    for (int32_t m = 1; m <= nsubto + 1; ++m) {
        std::array<int32_t, 1> read{};
        read_identification("MGCEPS", ensun, read, errmes);
        // A servant's ENS file is its master's: one its runs do not bear out is damaged.
        if (read[0] != number(m)) {
            sequential_blocks::refuse_run("MGCEPS", ensun, "E-Unexepcted SubtNoRead (ENSUN)", errmes);
        }
        std::string tfilpb = fixed::blanks(4);
        int32_t n1 = 0;
        // pndsol doubles as the copy buffer. After the last turn it holds the cumulative values,
        // which mgcbs2 uses as the level for the subtotals too.
        r1r1bd(ensun, "MBNCOL", pndsol, 1, n1, blank_tag, tfilpb, errmes);
        if (n1 != tbcol) sequential_blocks::refuse_run("MGCEPS", ensun, "E-Expect TBCOL values on ENSUN", errmes);
        // mgpext asks for its own subinterval number less one. A call with ksint = 2 therefore
        // serves subinterval 3 under autacc and subinterval 2 without it.
        const std::array<int32_t, 2> id{number(m), autacc ? ksint : ksint - 1};
        write_identification("MGCEPS", pnsun, id, errmes);
        wr1r1b(pnsun, pndsol, 1, tbcol, mmrlr, blank_tag, errmes);
    }
}

// Fills the shared closure lists first, since the number of shocks they imply is what the shock
// values are checked against.
void mgresl(int32_t swkun, float& ulu28, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRESL"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out_1('t', 0, m_str::str(" [Reading closure and shock information.]"));
    std::string echo = fixed::blanks(5);
    // The setting is kept in echo and put back at the end; a new early return would have to
    // restore it as well.
    kveha(echo, errmes);
    kvseha("off", errmes);
    auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    const std::span<const int32_t> sizes(c.cvcncp.store());
    auto counts = [&](auto& col) { return std::span<int32_t>(col.store()); };
    rptrd(swkun, "OREX", true, "4b", c.numcvc, sizes, counts(c.excmp), s.texlst, "MMLIST", counts(s.exlst), errmes);
    rptrd(swkun, "ORND", true, "4b", c.numcvc, sizes, counts(c.endcmp), s.tndlst, "MMLIST", counts(s.endlst), errmes);
    rptrd(swkun, "SHCK", true, "4b", c.numcvc, sizes, counts(c.shcomp), s.tshlst, "MMLIST", counts(s.shlst), errmes);
    // Needs all three lists in place, and comes before their counts are used.
    multistep::refuse_lists_unlike_a_closure(units::file_name(swkun));
    // The total of the shocked components over the condensed variables: counts of 3, 0 and 2
    // require exactly 5 shock values.
    int32_t tshock = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) tshock += c.shcomp(v);
    s.tshock = tshock;
    // The search for SHOC starts from the front of the file, wherever reading the lists ended.
    rewind(swkun, errmes);
    std::string tempch = fixed::blanks(4);
    posfil(swkun, "SHOC", tempch, errmes);
    std::string tfilpb = fixed::blanks(4);
    int32_t n1 = 0;
    r1r1bd(swkun, "MMSHK", std::span<float>(s.shock.store()), 1, n1, blank_tag, tfilpb, errmes);
    // A servant's file is its master's: shocks its shocked list does not count come from a
    // damaged file.
    if (n1 != tshock) sequential_blocks::refuse_run("MGRESL", swkun, "E-N1/TSHOCK problem", errmes);
    // The shocks of the accurate complementarity run, which its servants read at each step in
    // place of SHOC: checked the same way where the file holds them.
    bool accurate = false;
    // The outcome comes back in accurate, so a file without these shocks is accepted.
    psfils(swkun, "SHCI", tempch, accurate, errmes);
    if (accurate) {
        // Read into a scratch array only to check their number; the shocks already in storage stay
        // in force.
        std::vector<float> shocks(s.shock.store().size(), 0.0f);
        r1r1bd(swkun, "MMSHK", std::span<float>(shocks), 1, n1, blank_tag, tfilpb, errmes);
        if (n1 != tshock) sequential_blocks::refuse_run("MGRESL", swkun, "E-N1/TSHOCK problem", errmes);
    }
    posfil(swkun, "UVAL", tempch, errmes);
    std::array<float, 1> value{};
    r1r1bd(swkun, "1", value, 1, n1, blank_tag, tfilpb, errmes);
    ulu28 = value[0];
    kvseha(fixed::trim(echo), errmes);
}
