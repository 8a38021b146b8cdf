#include "startup/basic_options_help.h"

#include <array>
#include <vector>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/word_scanning.h"
#include "manual/kvmanref.h"
#include "startup/basic_options.h"
#include "terminal/prompted_input.h"
#include "textdata/array_output.h"

namespace {

constexpr int32_t page_lines = 24;
constexpr int32_t page_width = 79;
constexpr std::size_t text_indent = 10;
constexpr std::size_t request_length = 69;

// The help of one option: its page length, its paragraphs (an empty line between them),
// its manual reference and whether "??" pauses after it.
struct option_help {
    std::string_view code;
    std::string_view title;
    int32_t nmes;
    std::vector<std::string_view> text;
    std::string_view manrefid;  // empty: no reference
    std::string_view oldmess;
    bool pause;
};

const std::vector<option_help>& help_table() {
    static const std::vector<option_help> table = {
        {"bat", "Run in batch", 15,
         {" Choose BAT when running in a mode where invalid input cannot be",
          " corrected, for example when the inputs come from a file or when",
          " the program runs unattended.",
          "",
          " After invalid input the program gives an error message and stops,",
          " instead of asking for the input again.",
          "",
          " Choosing STI, SIF or ASI selects BAT as well."},
         "kvd1.5.3", "[See Section 5.3 of KVD-1]", true},
        {"bpr", "Brief Prompts", 12,
         {" BPR reduces the output to the screen in some places, for example",
          " in the prompts where sets of variables are chosen.",
          "",
          " It is meant for users who know the program well and do not need",
          " the full prompts."},
         "kvd1.5.4", "[See Section 5.4 in KVD-1]", true},
        {"log", "Output to a log file", 18,
         {" You will be asked for the name of the log file to create. All",
          " output that goes to the screen is then recorded in this file, so",
          " that you can look at it, print it or search it after the run.",
          "",
          " When you run interactively, output goes both to the screen and to",
          " the log file.",
          "",
          " When the inputs come from a Stored-input file, you choose whether",
          " output goes to the screen as well as to the log file, or only to",
          " the log file. Output only to the log file makes a run quieter,",
          " and everything that it wrote can still be read afterwards in the",
          " log file."},
         "kvd1.5.3.3", "[See section 5.3.3 of KVD-1.]", true},
        {"sti", "Take inputs from a Stored-input file", 14,
         {" All inputs come from a Stored-input file: a text file that holds",
          " the responses in the order and the form in which they would be",
          " typed at the terminal.",
          "",
          " The program runs to completion (if the data are correct) and",
          " returns control to the terminal only at the end.",
          "",
          " Option SIF makes such a file while you run the program."},
         "kvd1.5.3", "[See Section 5.3 of KVD-1]", true},
        {"sif", "Store inputs on a file", 15,
         {" All the inputs you type are stored on a new Stored-input file,",
          " whose name you are asked for.",
          "",
          " Option STI then reruns the program with the same inputs. The",
          " file may be edited first.",
          "",
          " Comments that start with \"!\" after your responses help to read",
          " and edit the file; the program ignores them when it reads the",
          " responses."},
         "kvd1.5.3", "[See section 5.3 of KVD-1.]", true},
        {"asi", "Add to a Stored-Input file", 17,
         {" Inputs come from an incomplete Stored-input file: a text file of",
          " responses that stops before all the inputs of the run are given.",
          "",
          " When the program reaches the end of this file, control passes to",
          " you at the terminal.",
          "",
          " Your responses from then on are added to the end of the same",
          " file, which is complete when the run finishes. Option STI then",
          " reruns the program with all these inputs.",
          "",
          " You will be asked for the name of the existing file."},
         "kvd1.5.3", "[See section 5.3 of KVD-1.]", false},
        {"whs", "Write Header arrays in Sparse format", 14,
         {" With WHS the program may write header arrays in sparse form",
          " when this makes the file smaller.",
          "",
          " Header arrays in sparse form are read only by the newer programs",
          " of the package.",
          "",
          " Users of older programs of the package may prefer -WHS, so that",
          " header arrays are never written in sparse form.",
          "",
          " -WHS writes every header array in full form, which every",
          " program of the package can read."},
         "", "", true},
        {"sh2", "Set when to write Version 2 header arrays", 12,
         {" You are asked when the program is to write Version 2 header",
          " arrays: never (N), always (A), or only if needed (Y).",
          "",
          " Version 2 header arrays are read only by the newer programs of",
          " the package, and not by its older viewer programs.",
          "",
          " So take care when files written by this program are to be read",
          " by older programs."},
         "", "", true},
        {"rh2", "Report when this program writes Version 2 header arrays", 12,
         {" You are told when this program will write Version 2 header",
          " arrays: never, always, or only if needed.",
          "",
          " Version 2 header arrays are read only by the newer programs of",
          " the package, and not by its older viewer programs.",
          "",
          " So take care when files written by this program are to be read",
          " by older programs."},
         "", "", true},
    };
    return table;
}

std::string upper_code(std::string_view code, std::string& errmes) {
    std::string upper(code);
    mrtrcs(upper, "UPPER", errmes);
    return upper;
}

// Builds and shows the page of one option.
void show_page(const option_help& h, std::string& errmes) {
    std::vector<std::string> page(page_lines, std::string(page_width, ' '));
    kvbhm(upper_code(h.code, errmes), h.title, page_width, std::span<std::string, 3>(page.data(), 3), errmes);
    std::size_t line = 3;
    for (const std::string_view text : h.text) {
        fixed::assign(page[line++], std::string(text_indent, ' ') + std::string(text));
    }
    if (!h.manrefid.empty()) {
        ++line;
        int32_t length1 = 0;
        int32_t length2 = 0;
        kvmanref::manrefr2l(h.manrefid, h.oldmess, 67, 11, page[line], length1, 12, page[line + 1], length2, errmes);
    }
    kvtoac('t', 0, page, 1, h.nmes, errmes);
}

}  // namespace

void kvhop(std::string_view lineop, int32_t lop, std::string& option, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVHOP"};
    kv_callinfo::call_frame frame(name);
    bool all = false;
    bool isbop = false;
    std::string request = fixed::make(lineop, request_length);
    kvibop(request, lop, option, isbop, all, errmes);
    if (all || isbop) {
        kvbhop(option, all, errmes);
    } else {
        kv_output::kv_to_out('t', 0, " Either '", std::string(fixed::trim(option)),
                             "' is not an option or no help is available yet.");
    }
}

void kvibop(std::string& lineop, int32_t lop, std::string& option, bool& isbop, bool& all, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVIBOP"};
    kv_callinfo::call_frame frame(name);
    bool found = false;
    int32_t ts = 0;
    int32_t te = 0;
    for (;;) {
        kvgnwl(lineop, 1, found, ts, te, errmes);
        if (found) break;
        kv_output::kv_to_out_1('t', 0, "Please enter help option");
        kvincs(lineop, errmes);
    }
    const std::string_view word =
        std::string_view(lineop).substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    option = fixed::make(word == "?" ? "" : word, static_cast<std::size_t>(lop));
    if (word == "?") all = true;
    kvbop(option, isbop, errmes);
}

void kvbhop(std::string_view option, bool all, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVBHOP"};
    kv_callinfo::call_frame frame(name);
    for (const option_help& h : help_table()) {
        if (!all && fixed::trim(option) != h.code) continue;
        show_page(h, errmes);
        if (!all) break;
        if (!h.pause) continue;
        bool done = false;
        kvbbm(done, errmes);
        if (done) break;
    }
    kv_output::kv_to_out_1('t', 0, "\\\\n End of help - Returned to main menu\\\\n");
}

void kvbhm(std::string_view option, std::string_view messge, int32_t lmes, std::span<std::string, 3> m,
           std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVBHM"};
    kv_callinfo::call_frame frame(name);
    const std::size_t width = static_cast<std::size_t>(lmes);
    for (std::string& line : m) line.assign(width, ' ');
    std::string title(1, ' ');
    title.append(option).append(2, ' ').append(messge).push_back(' ');
    std::string& rule = m[1];
    if (width > option.size() + messge.size() + 19) {
        for (std::size_t p = 1; p + 1 < width; ++p) rule[p] = '=';
        rule.replace(15, title.size(), title);
    } else if (width > 5) {
        for (std::size_t p = 1; p < 5; ++p) rule[p] = '=';
        rule.replace(5, std::min(title.size(), width - 5), title.substr(0, width - 5));
    }
}

void kvbbm(bool& done, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVBBM"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out_1('t', 0, " " + std::string(77, '='));
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out_1('t', 0, " Enter <Carriage Return> to continue HELP information, or");
    kv_output::kv_to_out_1('t', 0, " any other key to stop HELP information.");
    std::string answer(1, ' ');
    kvincs(answer, errmes);
    done = answer[0] != ' ';
}
