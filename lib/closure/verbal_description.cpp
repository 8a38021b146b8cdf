/*
 * Builds the verbal description of a run, either from the statement in a Command file (nvvdcf) or
 * from lines typed at the terminal (vbdsc). Both fill one shared store, in which desc holds the
 * lines, mmdesc their capacity and numdes the number in use. Each collects its text, allocates the
 * store with some spare lines, sets numdes and then calls vbdsce, which appends lines on the
 * solution method, a homogeneity simulation and the Command file as far as they fit. The store can
 * be allocated only once, so a second description in the same run stops it.
 */
#include "closure/verbal_description.h"

#include <algorithm>
#include <cctype>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "tables/run_options.h"
#include "terminal/prompted_input.h"
#include "textdata/array_output.h"

namespace verbal_description {

module& vars() {
    static run_state::registered<module> v;
    return v;
}

}  // namespace verbal_description

namespace {

using verbal_description::line_length;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The description storage is allocated once per run.
void allocate(int32_t lines, std::string_view caller, std::string& errmes) {
    auto& v = verbal_description::vars();
    if (v.allocated) {
        fixed::assign(errmes, "E-Allocation error");
        termination::error_stop(caller, errmes, termination::allocation_error, 5014);
    }
    // Every line exists from the start, blank and of full length, so the callers write by index
    // and never grow the vector; mmdesc must stay equal to its size.
    v.desc.assign(static_cast<std::size_t>(lines), fixed::blanks(line_length));
    v.mmdesc = lines;
    v.allocated = true;
}

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

}  // namespace

void vbdsce(int32_t mmdesc, int32_t& ndesc, std::vector<std::string>& desc, const solution_method& run,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"VBDSCE"};
    kv_callinfo::call_frame frame(name);
    // Appends one line after the ndesc in use and does not test for room, so each use must first
    // make sure that ndesc is below mmdesc.
    const auto put = [&](std::string_view text) {
        ++ndesc;
        desc[static_cast<std::size_t>(ndesc - 1)] = fixed::make(text, line_length);
    };
    if (ndesc < mmdesc) {
        std::string_view method = fixed::trim(run.method);
        if (method.empty()) method = run.method.substr(0, 1);
        std::string line = "[Solution method is " + std::string(method) + ".";
        // Johansen gets no steps: "[Solution method is Johansen.]". Another method with steps 2,
        // 4, 6 gives "[Solution method is Gragg. Steps = 2,4,6.]" for one subinterval and "...
        // 2,4,6. 3 subintervals.]" for three. Automatic accuracy is tested first, so the number of
        // subintervals is then not shown.
        if (lower(method) != "johansen") {
            line += " Steps = ";
            for (int32_t i = 0; i < run.nmstsl; ++i) {
                if (i > 0) line += ",";
                line += std::to_string(run.mstsl[static_cast<std::size_t>(i)]);
            }
            if (run.autacc) {
                line += ". Automatic accuracy.]";
            } else if (run.nsint == 1) {
                line += ".]";
            } else {
                line += ". " + std::to_string(run.nsint) + " subintervals.]";
            }
        } else {
            line += "]";
        }
        put(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 100)));
    }
    // An empty option and a blank first character both mean no homogeneity line. 'r' means real,
    // and any other character is reported as nominal.
    const char homogeneity = mgbas1::vars().autohomosimtodo.empty() ? ' ' : mgbas1::vars().autohomosimtodo[0];
    if (homogeneity != ' ' && ndesc < mmdesc) {
        put(homogeneity == 'r' ? "[Automated real homogeneity simulation.]"
                               : "[Automated nominal homogeneity simulation.]");
    }
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    if (!iscmdf) return;
    const std::string_view cmdfil = kvbas1_variables::vars().cmdfil;
    const std::string file(cmdfil.substr(0, fixed::significant_length(cmdfil)));
    // The prefix "[CMF file: " takes 11 characters and the closing "]" one more, so the text fills
    // extra + 1 lines. If prefix and name fill a line exactly, extra is 1 and the "]" gets a line
    // of its own.
    const auto extra = static_cast<int32_t>((file.size() + 11) / line_length);
    // The file name is written whole or not at all: without room for all its lines none is added.
    if (ndesc + extra + 1 > mmdesc) return;
    const std::string group = "[CMF file: " + file;
    for (int32_t k = 0; k <= extra; ++k) {
        const std::size_t from = static_cast<std::size_t>(k) * line_length;
        // When only the "]" is left for the last line, from equals the size of group and a blank
        // line is put for it.
        put(from < group.size() ? std::string_view(group).substr(from, line_length) : std::string_view());
    }
    // The bracket goes after the text and not after the padding, hence the trim. The last piece is
    // always shorter than line_length, so there is room for it.
    std::string& last = desc[static_cast<std::size_t>(ndesc - 1)];
    last = fixed::make(std::string(fixed::trim(last)) + "]", line_length);
}

void nvvdcf(const solution_method& run, kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVVDCF"};
    kv_callinfo::call_frame frame(name);
    std::string npch(1, ' ');
    int32_t length = 0;
    kvbnfc("npch", npch, length, errmes);
    int32_t number = 0;
    cmgnck("verbal", number, store, errmes);
    if (number == 0) {
        kv_output::kv_to_out('t', 0, "\\\\n Verbal description missing.");
        stop("NVVDCF", "E-no verbal description", termination::ordinary_error, errmes);
    }
    // The stored statement: "verbal description = text ;", words separated by single blanks.
    const std::string_view statement = store.text(number);
    // Finds the character after the second blank: in "verbal description = text ;" the blanks are
    // at 6 and 18, so equals is 19. Without a second blank, find gives npos and adding 1 wraps to
    // 0, which the next test catches.
    const std::size_t equals = statement.find(' ', statement.find(' ') + 1) + 1;
    if (equals == 0 || equals >= statement.size() || statement[equals] != '=') {
        stop("NVVDCF", "E-expected =", termination::internal_error, errmes);
    }
    if (statement.back() != ';') stop("NVVDCF", "E-expected ;", termination::internal_error, errmes);
    // Takes what lies between "=" and the final ";", blanks included: the example has 27
    // characters and gives the 6 of " text ". The two checks above put "=" before ";", so the
    // length cannot be negative.
    const std::string_view text = statement.substr(equals + 1, statement.size() - 1 - (equals + 1));

    auto& v = verbal_description::vars();
    const auto breaks = static_cast<int32_t>(std::count(text.begin(), text.end(), npch[0]));
    // One line more than there are npch characters, plus three spare for the lines vbdsce may add.
    // An empty text counts as one line, hence 4.
    allocate(text.empty() ? 4 : breaks + 1 + 3, "NVVDCF", errmes);
    int32_t current = 1;
    std::string line;
    const auto keep_line = [&] { v.desc[static_cast<std::size_t>(current - 1)] = fixed::make(line, line_length); };
    // Each npch closes a line. Characters beyond line_length are dropped up to the next npch, not
    // wrapped to a new line, so the count of breaks made above stays right.
    for (const char c : text) {
        if (c == npch[0]) {
            keep_line();
            line.clear();
            if (++current > v.mmdesc) stop("NVVDCF", "E-CURNUM,MMDES error", termination::internal_error, errmes);
        } else if (line.size() < line_length) {
            line += c;
        }
    }
    // The last line has no npch after it and is stored here; an empty text leaves one blank line.
    keep_line();
    v.numdes = current;

    // number still holds the statement already used, and this second call must come back with 0,
    // since only one description is allowed.
    cmgnck("verbal", number, store, errmes);
    if (number != 0) {
        kv_output::kv_to_out('t', 0, "\\\\n Found at least two lots of verbal description.\\\\n  This is not allowed.");
        stop("NVVDCF", "E-Repeated verbal description", termination::ordinary_error, errmes);
    }
    // numdes must be set before this call: vbdsce appends after it and raises it, so the report
    // below shows the added lines too.
    vbdsce(v.mmdesc, v.numdes, v.desc, run, errmes);
    kv_output::kv_to_out('t', 0, "\\\\n VERBAL DESCRIPTION IS AS FOLLOWS:\\\\n");
    kvtoac('t', 0, v.desc, 1, v.numdes, errmes);
}

void vbdsc(const solution_method& run, std::string& errmes) {
    kv_output::kv_to_out('t', 0, "\\\\n VERBAL DESCRIPTION");
    bool full = false;
    kvfprt(full, errmes);
    if (full) {
        kv_output::kv_to_out(
            't', 0, " Type in the description, one line at a time, and\\\\n     press RETURN after each line.");
        kv_output::kv_to_out('t', 0, "  Each line can have at most ", std::to_string(line_length), " characters.");
        kv_output::kv_to_out('t', 0, " After the last line is typed, press RETURN and then type");
        kv_output::kv_to_out('t', 0, "**end               (followed by RETURN)");
        kv_output::kv_to_out('t', 0, " at the beginning of the next line.");
    } else {
        kv_output::kv_to_out('t', 0, " (Type '**end' to end it.)");
    }
    kv_output::kv_to_out('t', 0, " ");
    // The lines are gathered here first because the size of the store must be known when it is
    // allocated.
    std::vector<std::string> typed;
    for (;;) {
        std::string answer = fixed::blanks(line_length);
        kvincs(answer, errmes);
        // The comparison ignores letter case, so "**END" ends the input too; the ending line
        // itself is not kept.
        if (lower(fixed::trim(answer)) == "**end") break;
        typed.push_back(answer);
    }
    auto& v = verbal_description::vars();
    // Only one spare line is allocated, and the method line takes it, so vbdsce finds no room for
    // its other lines. If "**end" comes at once, the method line is the whole description.
    allocate(static_cast<int32_t>(typed.size()) + 1, "VBDSC", errmes);
    std::copy(typed.begin(), typed.end(), v.desc.begin());
    v.numdes = static_cast<int32_t>(typed.size());
    vbdsce(v.mmdesc, v.numdes, v.desc, run, errmes);
}
