/*
 * Prints the extrapolated results with their accuracy, tallies that accuracy for the summaries,
 * and prints the solution of a single step. Both printing routines walk the result variables in
 * order, keeping a running column over all components and a separate position in the list of
 * retained components. A variable retained whole has no list entries; one retained in part has one
 * entry per component. The column therefore advances for skipped variables too, while the list
 * position moves only on a match or a listed component. Accuracy records are built up over
 * subintervals, so these must be reported in order from the first.
 */
#include "multistep/accuracy_report.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "model/solution_storage.h"
#include "multistep/accuracy_summary.h"
#include "multistep/result_components.h"
#include "multistep/updated_data.h"
#include "statements/component_values.h"
#include "tables/mrmgcom1.h"
#include "tables/condensation_tables.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// One formatted write: every record of the format on its own line.
void put(std::string_view caller, int32_t unit, std::string_view format,
         const std::vector<fortran_format::item>& items, std::string& errmes) {
    std::string text;
    try {
        text = fortran_format::format_items(format, items);
    } catch (const fortran_format::format_error& e) {
        fortran_format::stop_on_error(e);
    }
    // Text of "\nabc", as from a format that opens with a slash, is written as an empty line and
    // then "abc".
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        const std::size_t n = end == std::string::npos ? std::string::npos : end - from;
        const int32_t ios = units::write_line(unit, std::string_view(text).substr(from, n));
        if (ios != 0) termination::error_stop(caller, errmes, termination::write_error, ios, unit);
        if (end == std::string::npos) break;
        from = end + 1;
    }
}

// A Fortran format starts a new record when its group is used up, so twelve values come out as
// lines of 5, 5 and 2.
constexpr std::string_view values5 = "( 5(1X, 1PG15.6E2))";
constexpr std::string_view numbered = "( 1X, I10, 2X, 1PG15.6E2)";

// The component's name: name(elements), or name(sets) for component 0.
std::string component_text(int32_t v, int32_t cmpno, std::string& errmes) {
    std::string text(512, ' ');
    int32_t length = 0;
    mgcvac("vb", v, true, cmpno, {}, ",", false, text, length, errmes);
    // The returned length is clamped to the buffer before it is used as a count, so a negative or
    // oversized length cannot reach substr.
    return text.substr(0, static_cast<std::size_t>(std::clamp<int32_t>(length, 0, 512)));
}

// Packs a small number into one character, also above 9: 18 becomes 'B' (48 + 18 = 66), and number
// turns 'B' back into 18. Stored values must be read with number, not as decimal text.
char digit(int32_t n) { return static_cast<char>('0' + n); }
int32_t number(char c) { return c - '0'; }

}  // namespace

namespace multistep {

extrapolation_report accuracy_report(const accuracy_report_setting& setting, accuracy_report_counts& counts) {
    // The setting is copied into the returned function but counts is held by reference, so the
    // caller's counts must outlive the report.
    return [setting, &counts](int32_t ksubto, std::span<const float> extsol, const retained_list& slx,
                              std::string& errmes) { mgexsl(setting, ksubto, extsol, slx, counts, errmes); };
}

}  // namespace multistep

void mgexsl(const multistep::accuracy_report_setting& r, int32_t ksubto, std::span<const float> extsol,
            const multistep::retained_list& slx, multistep::accuracy_report_counts& counts, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGEXSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGEXSL";
    // The tallies below have a fixed 18 codes, so any other table size is refused before they are
    // used.
    if (r.mmres != 18 || r.mmfig != 20) stop(caller, "E-LMMRES,LMMFIG problem", errmes);
    // Subtotals are reported only under debug switch 164; the cumulative results, ksubto 1, need
    // just slxop.
    const bool report = r.slxop && (ksubto == 1 || mgdebg::is_on(164));
    // With two solutions there is no accuracy to tally, so nothing is left to do without a report.
    // With three, the walk goes on for the counts and the accuracy records.
    if (!report && r.nmstsl == 2) return;
    int32_t machf = 0;
    kvbnf1("machf", machf, errmes);
    multistep::extrapolation_setting setting = r.setting;
    setting.machf = machf;
    // The required figures cannot exceed what the machine figure count machf allows: a request for
    // 9 with machf 6 becomes 6.
    setting.reqf = std::clamp(setting.reqf, 0, machf);
    const char actch = report ? 'b' : 't';
    const int32_t actun = report ? r.slxun : 0;
    const bool three = r.nmstsl == 3;
    const int32_t u = r.slxun;
    std::array<std::string, 18> code;
    std::array<int32_t, 18> sum{}, minf{};
    std::vector<int32_t> npfig(static_cast<std::size_t>(r.mmfig + 1), 0), lnpfig(npfig);

    if (r.ksint == 1) {
        // The method is checked even when no title is printed, so an unknown name stops the run in
        // the first subinterval either way.
        const std::string_view method = fixed::trim(setting.method);
        std::string_view title;
        if (method == "gragg") title = " Gragg's Method.";
        else if (method == "midpt") title = " Midpoint Method.";
        else if (method == "euler") title = " Euler's Method.";
        else stop(caller, "E-Unexpected method", errmes);
        if (report) put(caller, u, "(1X, 10A)", {title}, errmes);
    }
    // This first call gets the tallies while they are still zero; the call after the walk gets
    // them filled.
    if (three && r.slxop) {
        mgwexs(actch, actun, machf, r.ksint == 1 && report, false, r.mmres, sum, minf, code, r.mmfig, npfig, false,
               lnpfig, false, "v", errmes);
    }
    // The figure tallies have mmfig + 1 entries and are indexed up to machf, so this check guards
    // the indexing below.
    if (r.mmfig < machf) error_text::stop_with_errmes(caller, "mmfig < machf", termination::ordinary_error, errmes);
    // Starting from the largest value lets the minimum work from the first component on: figures 6
    // and then 4 leave 4. A code that never occurs keeps machf.
    minf.fill(machf);
    if (report) {
        const std::string heading = r.nsint == 1 ? std::string(" ---> EXTRAPOLATION RESULTS.")
                                                 : " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " +
                                                       std::to_string(r.ksint) + ".";
        put(caller, u, "(/, 1X, 10A)", {heading}, errmes);
        if (r.nsubto != 1) {
            // Slot 1 holds the cumulative results, so subtotal n sits in slot n + 1: ksubto 3
            // prints SUBTOTAL number 2.
            const std::string slot = ksubto == 1 ? std::string("       Cumulative results.")
                                                 : "       SUBTOTAL number " + std::to_string(ksubto - 1) + ".";
            put(caller, u, "(1X, 10A)", {slot}, errmes);
        }
        put(caller, u, "(1X, 10A)", {"  "}, errmes);
    }
    if (r.scshm) stop(caller, "E-SCSHM should not be true", errmes);

    const auto& c = pvinc1::vars();
    const auto& m = mrmgcom1::vars();
    auto& s = pvinc5::sol();
    const bool shocked_too = mgdebg::is_on(193);
    // Past its end a list reads as 0, which matches no component number and counts as nothing
    // retained.
    auto entry = [](std::span<const int32_t> list, int32_t k) {
        return k < static_cast<int32_t>(list.size()) ? list[static_cast<std::size_t>(k)] : 0;
    };
    const std::span<const int32_t> shlst(s.shlst.store());
    int32_t col = 0;
    int32_t listus = 0;  // entries of slxlst consumed
    int32_t shus = 0;    // entries of shlst consumed
    int32_t label_at = 0;
    int32_t v = 0, cv = 0;  // result and condensed variable
    for (int32_t vc = 1; vc <= m.numvc; ++vc) {
        const char status = m.vcstat(vc).empty() ? ' ' : m.vcstat(vc)[0];
        // Only statuses 'c' and 'b' have result columns. v numbers both kinds and cv only 'c', so
        // statuses c, b, c give v 1, 2, 3 and cv 1, 1, 2.
        if (status != 'c' && status != 'b') continue;
        ++v;
        if (status == 'c') ++cv;
        if (v > c.numbvc) break;
        const int32_t ncp = c.bvcncp(v);
        const int32_t count = entry(slx.slxcmp, v - 1);
        // Shocked components matter only under debug switch 193, and shcomp is indexed by the
        // condensed number cv, not by v.
        const int32_t shcount = shocked_too && status == 'c' && cv <= c.numcvc ? c.shcomp(cv) : 0;
        if (count <= 0 && shcount <= 0) {
            // The skipped variable's columns must still be counted: after variables of 3 and 4
            // components the next one starts at column 8, whether or not they were printed.
            col += ncp;
            continue;
        }
        if (report) {
            const std::string_view vname = fixed::trim(c.bvcnam(v));
            int32_t found = 0;
            // The search resumes after the last label found, which relies on bvcnam and vcnam
            // keeping the same order.
            for (int32_t k = label_at + 1; k <= m.numvc; ++k) {
                if (fixed::trim(m.vcnam(k)) == vname) {
                    found = k;
                    break;
                }
            }
            if (found == 0) stop(caller, "E-Problem finding label", errmes);
            label_at = found;
            const std::string text = component_text(v, 0, errmes);
            const std::string label(fixed::trim(m.vclb(found)));
            put(caller, u, "(/,1X,' -->  Variable ',A, 1X, A)", {text, label}, errmes);
        }
        const char vtp = multistep::result_type(v);
        for (int32_t j = 1; j <= ncp; ++j) {
            ++col;
            // The lists are walked in step with the components.
            bool retained = count > 0 && count == ncp;
            // With 5 components and list entries 2 and 5, the position moves on at j = 2 and again
            // at j = 5. Entries must ascend within a variable; one out of order would hold the
            // position, and the check after the walk would stop the run.
            if (count > 0 && count != ncp && listus < slx.tsxlst && entry(slx.slxlst, listus) == j) {
                retained = true;
                ++listus;
            }
            // The shock list works the same way but has its own position, since a component may be
            // in one list, both or neither.
            bool shocked = shcount > 0 && shcount == ncp;
            if (shcount > 0 && shcount != ncp && shus < s.tshlst && entry(shlst, shus) == j) {
                shocked = true;
                ++shus;
            }
            // Comes after both list positions have moved, so leaving a component out cannot put
            // the lists out of step.
            if (!retained && !shocked) continue;
            const float x1 = s.mstsol_at(col, ksubto, 1);
            const float x2 = s.mstsol_at(col, ksubto, 2);
            const float ext = extsol[static_cast<std::size_t>(col - 1)];
            // Accuracy needs three solutions; with two, the row shows just both solutions and the
            // extrapolated value.
            if (!three) {
                if (report && r.nmstsl == 2) put(caller, u, "( 4(1X, 1PG15.6E2))", {x1, x2, ext}, errmes);
                continue;
            }
            const float x3 = s.mstsol_at(col, ksubto, 3);
            int32_t q = 0, nfig = 0, lnfig = 0;
            // Returns the accuracy code q, the agreeing figures nfig and, for the levels, lnfig;
            // everything below depends on these three.
            mgtds(3, r.mstsl, x1, x2, x3, setting, q, nfig, vtp, lnfig, errmes, {"vb", v, j});
            // Components present only because they are shocked are printed but stay out of the
            // summary tallies.
            if (retained) {
                if (q >= 1 && q <= 18) {
                    const auto qi = static_cast<std::size_t>(q - 1);
                    ++sum[qi];
                    minf[qi] = std::min(minf[qi], nfig);
                }
                // Negative figure counts go into no slot, so the slots may add up to less than the
                // number of retained components.
                if (nfig >= 0 && nfig <= machf) ++npfig[static_cast<std::size_t>(nfig)];
                if (lnfig >= 0 && lnfig <= machf) ++lnpfig[static_cast<std::size_t>(lnfig)];
            }
            // Applies to shocked components as well as retained ones, but only to cumulative
            // results and only with several subintervals or autacc.
            if (ksubto == 1 && (r.nsint > 1 || r.autacc) && q == 18 && nfig == 0) fixed::assign(s.mvxtpc(col), "b");
            if (retained && ksubto == 1 && (r.nsint > 1 || r.autacc)) {
                // Six characters in pairs: figures, level figures and code, each as the state
                // before this subinterval and the state including it.
                std::string& record = s.vnfga(col);
                if (record.size() < 6) record.resize(6, ' ');
                // In the first subinterval a negative count is stored as machf, so it cannot lower
                // the minimum taken later.
                const int32_t figures = nfig < 0 ? machf : nfig;
                if (r.ksint == 1) {
                    record[0] = digit(machf);
                    record[1] = digit(figures);
                    record[2] = digit(machf);
                    record[3] = digit(lnfig);
                    record[4] = digit(q);
                    record[5] = digit(q);
                } else {
                    const int32_t old2 = number(record[1]);
                    const int32_t old4 = number(record[3]);
                    const int32_t old6 = number(record[5]);
                    // The current value moves to the "before" place ahead of being replaced.
                    // Figures of 5, 3 and 4 in three subintervals leave the pair as 5 and 5...
                    // ending with 3 and 3, as the minimum stays at 3.
                    record[0] = record[1];
                    record[2] = record[3];
                    // A negative count leaves the running minimum as it was.
                    if (nfig >= 0) record[1] = digit(std::min(old2, nfig));
                    record[3] = digit(std::min(old4, lnfig));
                    record[4] = record[5];
                    record[5] = digit(multistep::combined_code(old6, q));
                }
            }
            if (report) {
                std::string text = component_text(v, j, errmes);
                // A name too long for the 25-character field gets a line of its own, and the row
                // of values then starts with blanks, so the columns stay aligned.
                if (text.size() > 25) {
                    put(caller, u, "(1X, 10A)", {text}, errmes);
                    text.clear();
                }
                const std::string field = fixed::make(text, 25);
                const std::string abbreviation(multistep::accuracy_code_abbreviation(q));
                std::vector<fortran_format::item> items{field, x1, x2, x3, ext, abbreviation};
                // Codes 5 and 6 are shown without a figure count; output then ends at the unused
                // I2 of the format.
                if (q != 5 && q != 6) items.emplace_back(nfig);
                put(caller, u, "( 1X, A, 4(1X, 1PG15.6E2), 1X, A, I2)", items, errmes);
                std::string second = fixed::blanks(96);
                // This second line is written for each reported component; unless the type is 'p'
                // it holds blanks only.
                if (vtp == 'p') second += " L" + std::to_string(lnfig);
                put(caller, u, "(A)", {second}, errmes);
            }
        }
    }
    // Entries left over mean that the list and the components did not match, so the tallies cannot
    // be used.
    if (listus != slx.tsxlst) stop(caller, "tsxlst /= listus", errmes);
    if (three && (ksubto == 1 || mgdebg::is_on(164))) {
        mgwexs(actch, actun, machf, false, true, r.mmres, sum, minf, code, r.mmfig, npfig, true, lnpfig,
               ksubto == 1 && r.nsint == 1, "v", errmes);
        kv_output::kv_to_out_1(actch, actun,
                               m_str::str(r.slxop || r.autacc
                                              ? "\\\\n (The summary above covers the XAC-retained variables.)\\\\n"
                                              : "\\\\n (The summary above covers all endogenous variables.)\\\\n"));
    }
    // Only the cumulative results are handed back to the caller; slots of vnpfig above machf are
    // left at 0.
    if (ksubto == 1 && three) {
        counts.vsum = sum;
        std::fill(counts.vnpfig.begin(), counts.vnpfig.end(), 0);
        for (int32_t i = 0; i <= machf; ++i) {
            counts.vnpfig[static_cast<std::size_t>(i)] = npfig[static_cast<std::size_t>(i)];
        }
    }
}

void mgesl(int32_t slnun, int32_t kstep, int32_t npass, int32_t ksubto, int32_t kmstsl, bool iscndwkfil,
           bool slxoncndwk, std::string_view cndwkfil, int32_t tsxlst, std::span<const float> step,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGESL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGESL";
    if (!iscndwkfil) stop(caller, "E-Expect ISCNDWKFIL to be true", errmes);
    if (!slxoncndwk) stop(caller, "E-Expect SLXONCNDWK to be true", errmes);
    const auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    // At least one entry is allocated even with no variables or no listed components.
    std::vector<int32_t> slxcmp(static_cast<std::size_t>(std::max(c.numbvc, 1)), 0);
    std::vector<int32_t> slxlst(static_cast<std::size_t>(std::max(tsxlst, 1)), 0);
    {
        int32_t unit = 0;
        std::string description = "CNDWKU";
        kvuni2("new", unit, description, errmes);
        bool openok = false;
        opflpn(unit, fixed::trim(cndwkfil), "old", "unformatted", openok, errmes);
        // A servant's is its master's copy in its directory; the opening has said why it failed.
        if (!openok) {
            error_text::stop_with_errmes(caller, "E-Unable to open CND Work file", termination::reached_by_input,
                                         errmes);
        }
        const auto& sizes = c.bvcncp.store();
        int32_t found = 0;
        rptrd(unit, "SLXR", true, "ha", c.numbvc, std::span<const int32_t>(sizes), slxcmp, found, "TSXLST", slxlst,
              errmes);
        // Checked before the list is used, because the walks below rely on its length.
        if (found != tsxlst) {
            // A servant's file is its master's copy, its length the job file's: files of another
            // run, or damaged.
            const std::string file(fixed::trim(cndwkfil));
            kv_output::kv_to_out('t', 0, "\\\\n %% The list SLXR of the CND Work file '", file, "' holds ",
                                 std::to_string(found), " XAC-retained components, not the ", std::to_string(tsxlst),
                                 " this run expects:\\\\n  the file is damaged or another run's.");
            error_text::stop_with_errmes(caller, "E-FoundTSXLSTValue problem [1]", termination::reached_by_input,
                                         errmes);
        }
        clseq(unit, "keep", errmes);
        kvuni2("end", unit, description, errmes);
    }
    const auto heading = [&] {
        if (ksubto == 1) {
            put(caller, slnun, "(/,'  ------> KSTEP = ',I3,' NSTEP = ',I3)", {kstep, npass}, errmes);
        } else {
            put(caller, slnun, "(/,'  ------> KSTEP = ',I3,' NSTEP = ',I3,' SUBTOTAL = ',I3)",
                {kstep, npass, ksubto - 1}, errmes);
        }
    };
    // Walks the retained components: whole(v, first column, count) for a fully retained
    // variable, listed(v, column, component) for each listed one.
    const auto walk = [&](auto&& whole, auto&& listed, std::string_view check) {
        // Both positions are local to one call, so the second walk reads the same list from its
        // start again.
        int32_t n1 = 0;
        std::size_t entry = 0;
        for (int32_t v = 1; v <= c.numbvc; ++v) {
            const int32_t ncp = c.bvcncp(v);
            const int32_t count = slxcmp[static_cast<std::size_t>(v - 1)];
            if (count > 0) {
                const std::string vname(fixed::trim(c.bvcnam(v)));
                put(caller, slnun, "('   --> variable ''',A,'''')", {vname}, errmes);
                if (count == ncp) {
                    // After variables of 3 and 4 components n1 is 7, so a whole variable starts at
                    // column 8, and listed component 2 of it would be column 9.
                    whole(n1 + 1, ncp);
                } else {
                    for (int32_t k = 0; k < count && entry < slxlst.size(); ++k, ++entry) {
                        const int32_t j = slxlst[entry];
                        // The number comes from a file and becomes a column index, so it is
                        // checked against the variable's size first.
                        if (j < 1 || j > ncp) {
                            stop(caller, "E-Component number out of range in list SLXR of the CND Work file", errmes);
                        }
                        listed(n1 + j, j);
                    }
                }
            }
            n1 += ncp;
        }
        // mbncol is one more than the number of result columns: 9 columns need mbncol 10. The test
        // follows the walk, so the values are already printed when it stops the run.
        if (n1 != s.mbncol - 1) {
            kv_output::say("N1=" + std::to_string(n1) + ", MBNCOL=" + std::to_string(s.mbncol));
            stop(caller, check, errmes);
        }
    };
    const auto step_at = [&](int32_t column) {
        // The step solution is a separate span from the stored solutions, so its length is tested
        // for each column read.
        if (column > static_cast<int32_t>(step.size())) stop(caller, "E-Step solution shorter than its columns", errmes);
        return step[static_cast<std::size_t>(column - 1)];
    };
    heading();
    put(caller, slnun, "(/, 1X, 10A)", {" FULSOL"}, errmes);
    walk(
        [&](int32_t first, int32_t n) {
            std::vector<fortran_format::item> items;
            for (int32_t i = first; i < first + n; ++i) items.emplace_back(step_at(i));
            put(caller, slnun, values5, items, errmes);
        },
        [&](int32_t column, int32_t j) { put(caller, slnun, numbered, {j, step_at(column)}, errmes); },
        "E-Expect N1=MBNCOL-1 [1]");
    // The stored solutions cover all slots at once, so they are printed once, with the cumulative
    // call.
    if (ksubto != 1) return;
    put(caller, slnun, "(/, 1X, 10A)", {" MSTSOL"}, errmes);
    heading();
    // One slot for the cumulative results plus one per subtotal: nsubto 2 gives slots 1 to 3.
    const int32_t slots = s.nsubto + 1;
    walk(
        [&](int32_t first, int32_t n) {
            // A whole variable prints all its components for one slot before going on to the next,
            // each slot starting a new line.
            for (int32_t k = 1; k <= slots; ++k) {
                std::vector<fortran_format::item> items;
                for (int32_t i = first; i < first + n; ++i) items.emplace_back(s.mstsol_at(i, k, kmstsl));
                put(caller, slnun, values5, items, errmes);
            }
        },
        [&](int32_t column, int32_t j) {
            // A listed component shows its number with the cumulative value, then its subtotals on
            // lines of up to five.
            put(caller, slnun, numbered, {j, s.mstsol_at(column, 1, kmstsl)}, errmes);
            if (slots < 2) return;
            std::vector<fortran_format::item> items;
            for (int32_t k = 2; k <= slots; ++k) items.emplace_back(s.mstsol_at(column, k, kmstsl));
            put(caller, slnun, values5, items, errmes);
        },
        "E-Expect N1=MBNCOL-1 [2]");
}
