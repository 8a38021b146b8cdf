#include "multistep/accuracy_summary.h"

#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "model/solution_storage.h"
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
