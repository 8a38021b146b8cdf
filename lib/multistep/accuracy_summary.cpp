#include "multistep/accuracy_summary.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "model/solution_storage.h"
#include "multistep/face_numbers.h"
#include "multistep/richardson.h"
#include "multistep/updated_data.h"

namespace {

constexpr std::size_t summary_width = 128;

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("MGWEXS", text, termination::internal_error, errmes);
}

void write(int32_t unit, std::string_view line, std::string& errmes) {
    const int32_t ios = units::write_line(unit, line);
    if (ios != 0) termination::error_stop("MGWEXS", errmes, termination::write_error, ios, unit);
}

// The summary lines: sent without trailing blanks, kept (when asked) at 132 characters.
struct summary_lines {
    char actch;
    int32_t actun;
    bool keep;
    std::vector<std::string> kept;

    void send(std::string_view text) const { kv_output::kv_to_out_1(actch, actun, m_str::str(std::string(text))); }
    // lead goes before the line when it is sent, never into the kept lines.
    void line(std::string_view text, std::string_view lead = {}) {
        const std::string buffer = fixed::make(text, summary_width);
        send(std::string(lead) + std::string(fixed::trim(buffer)));
        if (keep) kept.push_back(buffer + fixed::blanks(kvaccsum::line_length - summary_width));
    }
    void figures(std::span<const int32_t> counts, int32_t machf) {
        for (int32_t i = 0; i <= machf && static_cast<std::size_t>(i) < counts.size(); ++i) {
            const int32_t n = counts[static_cast<std::size_t>(i)];
            if (n > 0) {
                line("  " + std::to_string(n) + " results are judged accurate to " + std::to_string(i) + " figures.");
            }
        }
    }
};

std::string right(int32_t value, std::size_t width) {
    std::string s = std::to_string(value);
    if (s.size() > width) return std::string(width, '*');
    return std::string(width - s.size(), ' ') + s;
}

}  // namespace

void mgwexs(char actch, int32_t actun, int32_t machf, bool wrcm, bool wrsum, int32_t mmres,
            std::span<const int32_t> sum, std::span<const int32_t> minf, std::span<std::string> code, int32_t mmfig,
            std::span<const int32_t> npfig, bool writelevelsvaraccsum, std::span<const int32_t> lnpfig,
            bool formaccsumstrings, std::string_view formaccsumtype, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWEXS"};
    kv_callinfo::call_frame frame(name);
    if (mmres != 18 || mmfig < machf || sum.size() < 18 || minf.size() < 18 || code.size() < 18) {
        stop("E-Dim error", errmes);
    }
    for (int32_t i = 1; i <= 18; ++i) code[static_cast<std::size_t>(i - 1)] = multistep::accuracy_code_abbreviation(i);
    auto abbreviation = [&](int32_t i) { return fixed::make(code[static_cast<std::size_t>(i - 1)], 3); };
    if (wrcm) {
        write(actun, "", errmes);
        write(actun, "  CODE      MEANING", errmes);
        write(actun, "  -----------------", errmes);
        write(actun, "   ", errmes);
        for (int32_t i = 3; i <= 18; ++i) {
            write(actun, "   " + abbreviation(i) + "      " + std::string(multistep::accuracy_code_text(i)), errmes);
        }
    }
    summary_lines out{actch, actun, formaccsumstrings, {}};
    if (wrsum) {
        out.line(fixed::blanks(6) + " SUMMARY OF CONVERGENCE RESULTS" + fixed::blanks(17) + " Number   Min Figs Agree",
                 "\\\\n");
        out.line(fixed::blanks(6) + " ------------------------------" + fixed::blanks(17) + " ------   --------------");
        for (int32_t i = 1; i <= 18; ++i) {
            const int32_t n = sum[static_cast<std::size_t>(i - 1)];
            if (n <= 0) continue;
            std::string text =
                "  " + abbreviation(i) + "  " + std::string(multistep::accuracy_code_text(i)) + right(n, 7);
            if (i != 5 && i != 6) text += fixed::blanks(7) + right(minf[static_cast<std::size_t>(i - 1)], 3);
            out.line(text);
        }
        out.line(" ");
        out.figures(npfig, machf);
    }
    out.line(" ");
    if (writelevelsvaraccsum) {
        out.send(" Above is for linearised variables.\\\\n Below are for levels values of percent-change and change "
                 "results.\\\\n");
        if (formaccsumstrings) {
            for (std::string_view text : {std::string_view(" Above is for linearised variables."),
                                          std::string_view(" Below are for levels values of percent-change and "
                                                           "change results."),
                                          std::string_view("")}) {
                out.kept.push_back(fixed::make(text, kvaccsum::line_length));
            }
        }
        out.figures(lnpfig, machf);
    }
    if (!formaccsumstrings) return;
    auto& k = kvaccsum::vars();
    const std::string_view type = fixed::trim(formaccsumtype);
    const auto count = static_cast<int32_t>(out.kept.size());
    const bool variables = type == "v" || type == "ov";
    if (!variables && type != "d" && type != "od") {
        stop("E-Unexpected FormAccSumType:" + std::string(formaccsumtype), errmes);
    }
    kvaccsum::mgacsall(variables ? "v" : "d", count, errmes);
    auto& table = variables ? k.varaccsumstrings : k.dataaccsumstrings;
    for (int32_t i = 1; i <= count; ++i) table(i) = out.kept[static_cast<std::size_t>(i - 1)];
    const std::string kind = type.size() == 2 ? "o" : "1";
    if (variables) {
        k.numvarsumstrings = count;
        k.varaccsumtype = kind;
        if (type == "ov") {
            k.dataaccsumtype = " ";
            k.numdatasumstrings = 0;
            k.dataaccsumstrings.clear();
        }
    } else {
        k.numdatasumstrings = count;
        k.dataaccsumtype = kind;
    }
}

namespace {

[[noreturn]] void stop_mgwoas(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("MGWOAS", text, type, errmes);
}

// The counts of one overall summary: codes 1..18 at 0..17, figures 0..20.
struct overall_counts {
    std::array<int32_t, 18> sum{};
    std::array<int32_t, 18> minf{};
    std::array<int32_t, 21> npfig{};
    std::array<int32_t, 21> lnpfig{};
    explicit overall_counts(int32_t machf) { minf.fill(machf); }
};

// The number a record holds at character `at` (1-based): a digit, or for codes the
// characters after '9'; outside 0..top the record is not one the report wrote.
int32_t record_number(std::string_view record, std::size_t at, int32_t top, std::string& errmes) {
    const char c = at <= record.size() ? record[at - 1] : ' ';
    const int32_t n = c - '0';
    if (n < 0 || n > top) stop_mgwoas("E-Accuracy record out of range", termination::internal_error, errmes);
    return n;
}

void count_code(overall_counts& counts, int32_t code, int32_t figures) {
    if (code < 1) return;  // a component without a code (none is ever 0 after a report)
    const auto q = static_cast<std::size_t>(code - 1);
    ++counts.sum[q];
    counts.minf[q] = std::min(counts.minf[q], figures);
}

}  // namespace

void mgwoas(int32_t slxun, bool slxop, int32_t nmstsl, bool autacc, int32_t nsint, int32_t mmnbvc, int32_t numbvc,
            std::span<const int32_t> bvcncp, int32_t tsxlst, int32_t dvnfga, std::span<const std::string> vnfga,
            int32_t mmres, int32_t mmfig, const multistep::retained_list_file& list, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWOAS"};
    kv_callinfo::call_frame frame(name);
    if (mmres != 18 || mmfig != 20) stop_mgwoas("E-LMMRES,LMMFIG problem", termination::internal_error, errmes);
    if (nmstsl != 3) return;
    int32_t machf = 0;
    kvbnf1("machf", machf, errmes);
    const char actch = slxop ? 'b' : 't';
    const int32_t actun = slxop ? slxun : 0;
    const auto send = [&](std::string_view text) { kv_output::kv_to_out_1(actch, actun, m_str::str(std::string(text))); };
    if (mmfig < machf) stop_mgwoas("mmfig < machf", termination::ordinary_error, errmes);
    if (numbvc < 0 || numbvc > mmnbvc || static_cast<std::size_t>(numbvc) > bvcncp.size()) {
        stop_mgwoas("E-NUMBVC problem", termination::internal_error, errmes);
    }
    overall_counts v(machf);

    if (!list.iscndwkfil) stop_mgwoas("E-Expect ISCNDWKFIL to be true", termination::internal_error, errmes);
    if (!list.slxoncndwk) stop_mgwoas("E-Expect SLXONCNDWK to be true", termination::internal_error, errmes);
    std::vector<int32_t> slxcmp(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
    std::vector<int32_t> slxlst(static_cast<std::size_t>(std::max(tsxlst, 1)), 0);
    {
        int32_t unit = 0;
        std::string description = "CNDWKU";
        kvuni2("new", unit, description, errmes);
        bool openok = false;
        opflpn(unit, fixed::trim(list.cndwkfil), "old", "unformatted", openok, errmes);
        if (!openok) stop_mgwoas("E-Unable to open CND Work file", termination::ordinary_error, errmes);
        int32_t found = 0;
        rptrd(unit, "SLXR", true, "ha", numbvc, bvcncp.first(static_cast<std::size_t>(numbvc)), slxcmp, found,
              "TSXLST", slxlst, errmes);
        clseq(unit, "keep", errmes);
        kvuni2("end", unit, description, errmes);
    }

    int32_t listus = 0;  // list entries consumed
    int32_t first = 0;   // records of the earlier variables
    for (int32_t iv = 1; iv <= numbvc; ++iv) {
        const int32_t ncp = bvcncp[static_cast<std::size_t>(iv - 1)];
        const int32_t n = slxcmp[static_cast<std::size_t>(iv - 1)];
        for (int32_t k = 1; k <= n; ++k) {
            int32_t c = k;
            if (n != ncp) {
                c = listus < static_cast<int32_t>(slxlst.size()) ? slxlst[static_cast<std::size_t>(listus)] : 0;
                ++listus;
            }
            if (c < 1 || c > ncp) {
                stop_mgwoas("E-Component number out of range in list SLXR of the CND Work file",
                            termination::internal_error, errmes);
            }
            if (first + c > dvnfga || static_cast<std::size_t>(first + c) > vnfga.size()) {
                stop_mgwoas("E-DVNFGA too small", termination::internal_error, errmes);
            }
            const std::string_view record = vnfga[static_cast<std::size_t>(first + c - 1)];
            if (fixed::is_blank(record)) continue;  // never judged: no extrapolation report ran
            const int32_t figures = record_number(record, 2, machf, errmes);
            const int32_t levels = record_number(record, 4, machf, errmes);
            const int32_t code = record_number(record, 6, 18, errmes);
            ++v.npfig[static_cast<std::size_t>(figures)];
            ++v.lnpfig[static_cast<std::size_t>(levels)];
            count_code(v, code, figures);
        }
        first += ncp;
    }
    if (listus != tsxlst) stop_mgwoas("E-LISTUS problem", termination::internal_error, errmes);

    std::array<std::string, 18> code;
    send("\\\\n-----------------------------------------------------\\\\n ACCURACY SUMMARY FOR OVERALL RESULTS");
    mgwexs(actch, actun, machf, false, true, mmres, v.sum, v.minf, code, mmfig, v.npfig, true, v.lnpfig, true, "ov",
           errmes);
    send(slxop || autacc ? "\\\\n (The summary above covers the XAC-retained variables.)\\\\n"
                         : "\\\\n (The summary above covers all endogenous variables.)\\\\n");
    mgface("end", 'v', nmstsl, autacc, nsint, nsint, mmfig, {}, v.lnpfig, errmes);
    send(" END OF ACCURACY SUMMARY FOR OVERALL RESULTS\\\\n------------------------------------------------------");

    overall_counts d(machf);
    const auto& s = pvinc5::sol();
    const int32_t records = std::min<int32_t>(s.dimdatnfga, static_cast<int32_t>(s.datnfga.size()));
    for (int32_t i = 1; i <= records; ++i) {
        const std::string_view record = s.datnfga(i);
        if (fixed::is_blank(record)) continue;
        const int32_t figures = record_number(record, 2, machf, errmes);
        const int32_t q = record_number(record, 4, 18, errmes);
        ++d.npfig[static_cast<std::size_t>(figures)];
        count_code(d, q, figures);
    }
    send("\\\\n-----------------------------------------------------\\\\n ACCURACY SUMMARY FOR OVERALL DATA");
    mgwexs(actch, actun, machf, false, true, 18, d.sum, d.minf, code, 20, d.npfig, false, d.npfig, true, "od",
           errmes);
    mgface("end", 'd', nmstsl, autacc, nsint, nsint, 20, d.npfig, {}, errmes);
    send(" END OF ACCURACY SUMMARY FOR OVERALL DATA\\\\n------------------------------------------------------");
}
