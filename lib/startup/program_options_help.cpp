/*
 * Prints help pages for the program's options at the terminal. mghop serves the main options and
 * mghxo1 the display options; both pass the typed text to kvibop, which supplies the option code
 * and the flags for a basic option and for all topics. find then picks a topic by its code from a
 * static table, and show lays it out as one page. A request for everything goes through show_all,
 * which pauses after each page and lets the user stop. A code without a topic gets a short
 * message.
 */
#include <array>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "startup/basic_options_help.h"
#include "startup/program_options_screen.h"
#include "textdata/array_output.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

namespace {

// Text lines begin with the ten-blank indent, which leaves 69 of the 79 characters for the words
// of a topic.
constexpr int32_t page_width = 79;
// Each topic must fit in this: 3 heading lines, its text, up to 3 lines for each reference and 1
// closing blank. CMF, the longest, needs at most 3 + 5 + 6 + 1 = 15.
constexpr std::size_t page_lines = 24;
const std::string indent(10, ' ');

// Both strings go together to manrefr2l, which turns them into one or two lines for the page.
struct reference {
    std::string_view id, old_text;
};

// One help page: "" in the text is a blank line.
struct topic {
    // Printed, never searched. A heading need not be a code: N** stands above the page shared by
    // six codes.
    std::string_view heading, title;
    // In lower case, because find compares exactly and mgcxo1 lower-cases its input before asking
    // for help. A code belongs in one topic of a table, as the first match wins.
    std::vector<std::string_view> codes;  // the codes it is shown for
    // One entry is one printed line; nothing wraps the text, so the line breaks are chosen here.
    std::vector<std::string_view> text;
    // Printed after the text in this order, each with a blank line above it; the list may be
    // empty.
    std::vector<reference> references;
};

// The order of the entries is the order in which show_all prints them. The table is static and its
// views point to string literals, so a topic found in it can be used through a pointer after this
// function returns.
const std::vector<topic>& main_topics() {
    static const std::vector<topic> topics = {
        {"EAA", "Echo all activity", {"eaa"},
         {"Echoing reports each read, formula, set, subset, display, write,",
          "backsolve and update, and the nonzeros of each submatrix.", "",
          "In a simulation only the first step is echoed unless EAA is",
          "selected (or \"eaa = yes ;\" is on the Command file). Without a",
          "simulation everything is echoed unless \"-eaa\" is entered",
          "(or \"eaa = no ;\")."},
         {}},
        {"CPU", "Report CPU times", {"cpu"},
         {"Reports the processing times (not elapsed times) of each stage",
          "of the run, on the screen and in the log file.", "",
          "The times are processing times as the operating system counts",
          "them; they are valid only under some operating systems.", "",
          "Deselect CPU (enter -CPU) to leave them out.", "Reports are on by default."},
         {}},
        {"CMF", "Input from a KORVINE command file", {"cmf"},
         {"A Command file holds brief, largely order-independent statements",
          "for the method, steps, file names, closure and shocks.", "",
          "After CMF and the file name the program runs without further",
          "input."},
         {{"kvd1.2.8.1", "[See also Section 2.8.1 of KVD-1.]"},
          {"kvd3.2", "[See also Chapter 2 of REZ-3 for further details.]"}}},
        {"N**", "Do no eq,displays,writes,assertions,updates,simulations", {"nsm", "neq", "nds", "nwr", "nud", "nas"},
         {"The six options NSM, NEQ, NDS, NWR, NUD and NAS omit their action.", "",
          "With NUD the intermediate updates take place but not the final",
          "update of the data file.", "",
          "With NEQ no equations are calculated, so no simulation can be",
          "carried out."},
         {{"kvd3.6.1", "[See Section 6.1 of REZ-3.]"}}},
        {"NIR", "Don't do solution iterative refinement", {"nir"},
         {"Iterative refinement of the solution is done by default; it",
          "improves the accuracy for little time and memory.", "",
          "NIR turns it off when it takes too long."},
         {{"kvd3.12.1", "[See Section 12.1 of REZ-3.]"}}},
        {"NRP", "Don't reuse pivots", {"nrp"},
         {"By default the pivots of the LU decomposition of the first step",
          "are saved and reused in later steps. This is often faster but",
          "does not work for all models.", "", "NRP turns the reuse of pivots off."},
         {{"kvd3.12.3", "[See Section 12.3 of REZ-3.]"}}},
        {"IZ1 and KZ2", "Zero coefficients options", {"iz1", "kz2"},
         {"Zero coefficients are entries of the Equations matrix that are",
          "zero for the current data but could be nonzero for other data.", "",
          "By default they are not stored in step 1. Keeping them at step 1",
          "(deselecting IZ1) helps the reuse of pivots and may speed up",
          "later steps. KZ2 keeps them in steps 2, 3 and later."},
         {{"kvd3.12.5", "[See Section 12.5 of REZ-3 for definitions.]"}}},
        {"RQF", "Required figures agreement (extrap)", {"rqf"},
         {"The Extrapolation Accuracy (XAC) file reports the figures of",
          "accuracy of each component of each endogenous and backsolved",
          "variable.", "",
          "RQF sets the figures required; they decide which results are",
          "annotated ERA and XRA."},
         {{"kvd3.7.2.3", "[See Section 7.2.3 of REZ-3.]"}}},
        {"SVX", "Select variables on XAC file (later)", {"svx"},
         {"By default the XAC report covers all endogenous and backsolved",
          "variables. SVX lets you select the variables reported."},
         {{"kvd3.7.2.4", "[See Section 7.2.4.2 of REZ-3.]"}, {"kvd3.14.2", "[See also Section 14.2 of REZ-3.]"}}},
        {"NWE", "Dont't warn how well equations solved", {"nwe"},
         {"Warnings are given when the left-hand side of an equation differs",
          "from its right-hand side after a solve.", "",
          "NWE suppresses these warnings. This is not advised."},
         {{"kvd3.12.6.1", "[See Section 12.6.1 of REZ-3.]"}}},
        {"SSI", "Several subintervals; extrap after each", {"ssi"},
         {"Normally the extrapolation follows the third multi-step solution.", "",
          "SSI splits the simulation into subintervals, each with three",
          "multi-step calculations and its own extrapolation."},
         {{"kvd3.7.3", "[See Section 7.3 of REZ-3.]"}}},
        {"DTO", "Display, Terminal/Text write Options", {"dto"},
         {"DTO opens a new options screen for displays and for writes to",
          "text files or the terminal.", "", "A Carriage-Return there returns to the main menu."},
         {}},
        {"M28", "Use LU28 routines (rather than LU48)", {"m28"},
         {"PRAVOL and MIRTA-generated programs solve with the LU48 routines",
          "by default. M28 selects the older LU28 routines."},
         {}},
        {"SUI", "Save updated formula(initial) data", {"sui"},
         {"Updated values of coefficients initialised by FORMULA(INITIAL)",
          "are not saved by default. SUI writes them to an extra updated",
          "data file.", "",
          "On the Command file the statements \"sui = yes ;\" and",
          "\"updated formula initial data = <filename> ;\" do it."},
         {}},
        {"NWT", "Use Newton's method", {"nwt"},
         {"Newton's method suits models whose equations are all levels",
          "equations in the MIR file, and rarely anything else."},
         {{"kvd3.7.5", "[See Section 7.5 of REZ-3.]"}}},
    };
    return topics;
}

// Covers the nine codes that mgcxo1 accepts. A code added there needs a topic here, or its help
// request ends in not_an_option. mghop does not search this table.
const std::vector<topic>& display_topics() {
    static const std::vector<topic> topics = {
        {"DPW", "Change page width of display file", {"dpw"},
         {"The page width of DISPLAY files can vary from 70 to 200", "characters."}, {}},
        {"DPL", "Change page length of display file", {"dpl"},
         {"The page length of DISPLAY files can be 20 lines or more."}, {}},
        {"DDC", "Change number of figures after decimal point in displays", {"ddc"},
         {"The figures after the decimal point in DISPLAY files can be", "between 0 and 10."}, {}},
        {"DWS", "Do displays and terminal writes at all steps", {"dws"},
         {"By default DISPLAY statements and WRITE statements to the terminal",
          "act only at the first step of a multi-step simulation.", "",
          "DWS does them at all steps; with a LOG file this can trace a",
          "coefficient through the steps."},
         {}},
        {"TWC", "Terminal writes in column order", {"twc"},
         {"Arrays written to the terminal are written in column order (as",
          "col_order in the KORVINE documentation) instead of the default",
          "row order."},
         {{"kvd4.6", "[See Chapter 6 of KVD-4.]"}}},
        {"DPN", "New page in display files only if needed", {"dpn"},
         {"DPN is the default: a new page only when needed.", "",
          "Entering \"-DPN\" starts a new page for each displayed coefficient.",
          "The default changed with Release 7.0."},
         {}},
        {"D1C", "In display files, show 1-dimensional array as a column", {"d1c"},
         {"One-dimensional arrays are shown as a row by default, as a column", "with D1C."}, {}},
        {"DOI", "In display files, omit \"identical\" row messages", {"doi"},
         {"Equal rows of a displayed matrix are shown once, with a message",
          "counting the \"identical\" rows.", "",
          "DOI shows all values and suppresses those messages."},
         {}},
        {"NEL", "No element labels on ROW_ORDER or COL_ORDER text files", {"nel"},
         {"ROW_ORDER and COL_ORDER text files show element names (or numbers",
          "when no names are available) to locate each number.", "",
          "NEL omits them; it affects only that output."},
         {}},
    };
    return topics;
}

// Builds the page in memory and prints it with one call; n counts the lines used so far and is
// also the index of the next free one.
void show(const topic& t, std::string& errmes) {
    std::vector<std::string> page(page_lines, std::string(page_width, ' '));
    std::array<std::string, 3> heading;
    heading.fill(std::string(page_width, ' '));
    // kvbhm gets three blank lines of page width to fill, and all three go on the page, even one
    // that stays blank.
    kvbhm(t.heading, t.title, page_width, heading, errmes);
    std::size_t n = 0;
    for (const auto& h : heading) page[n++] = h;
    // An empty entry becomes a blank line; any other gets the indent in front, so a text of 40
    // characters ends in column 50.
    for (std::string_view line : t.text) page[n++] = fixed::make(line.empty() ? "" : indent + std::string(line), page_width);
    for (const auto& r : t.references) {
        // New buffers for each reference, so that nothing is left over from the one before.
        std::string first(67, ' ');
        std::string second(67, ' ');
        int32_t l1 = 0;
        int32_t l2 = 0;
        kvmanref::manrefr2l(r.id, r.old_text, 67, 11, first, l1, 12, second, l2, errmes);
        page[n++] = fixed::make("", page_width);
        // l1 is the length in use, so only that part of the 67 characters is taken before the line
        // is padded to page width.
        page[n++] = fixed::make(std::string_view(first).substr(0, static_cast<std::size_t>(l1)), page_width);
        // Many references need one line only. The blank test also drops a second line that has a
        // length but no words, which would otherwise add an empty line.
        if (l2 > 0 && !fixed::is_blank(second))
            page[n++] = fixed::make(std::string_view(second).substr(0, static_cast<std::size_t>(l2)), page_width);
    }
    page[n++] = fixed::make("", page_width);
    // Passes the range 1 to n, so the unused lines at the end of the page are not printed.
    kvtoac('t', 0, page, 1, static_cast<int32_t>(n), errmes);
}

// The result points into the table given, so it is valid only as long as that table. For nsm and
// nud alike it is the N** topic; nullptr means that no topic lists the code.
const topic* find(const std::vector<topic>& topics, std::string_view code) {
    for (const auto& t : topics)
        for (std::string_view c : t.codes)
            if (c == code) return &t;
    return nullptr;
}

// Every topic in order, each followed by the pause; false when the user stopped.
bool show_all(const std::vector<topic>& topics, std::string& errmes) {
    for (const auto& t : topics) {
        show(t, errmes);
        bool done = false;
        // The pause also follows the last topic, so stopping there gives false too, and mghop then
        // leaves out the basic options.
        kvbbm(done, errmes);
        if (done) return false;
    }
    return true;
}

// The option is trimmed so that the quotes sit close to the code when it is padded with blanks.
void not_an_option(std::string_view option) {
    kv_output::kv_to_out('t', 0, " Either '", fixed::trim(option), "' is not an option or help is not available yet.");
}

}  // namespace

// Tests run from the widest request to the narrowest: all topics, then a basic option, then one of
// this program's own codes. option is the caller's string and is passed on to kvibop to be set.
void mghop(std::string_view caller, std::string_view lineop, int32_t lop, std::string& option, std::string& errmes) {
    static const routine_name name{"MGHOP"};
    call_frame frame(name);
    (void)caller;
    // A copy of 69 characters goes to kvibop, so the caller's text is not touched.
    std::string line = fixed::make(lineop, 69);
    bool isbop = false;
    bool all = false;
    kvibop(line, lop, option, isbop, all, errmes);
    if (all) {
        // Help on the basic options follows only if the user went through the program's topics
        // without stopping.
        if (show_all(main_topics(), errmes)) kvbhop("", true, errmes);
        return;
    }
    if (isbop) {
        kvbhop(option, false, errmes);
        return;
    }
    // find needs an exact match, so padding blanks have to go first.
    const std::string_view code = fixed::trim(option);
    // Tested before the lookup, which has no topic for either code and would lead only to the
    // general message.
    if (code == "nsc" || code == "nse") {
        kv_output::kv_to_out_1('t', 0, "\\\\n %% The options NSC and NSE are no longer available.");
        kvmanref::manreftt("kvd3.14.4", " [See section 14.4 of REZ-3.]", errmes);
        error_text::stop_with_errmes("MGHOP", "E-Options NSC/NSE no longer available", termination::ordinary_error,
                                     errmes);
    }
    if (const topic* t = find(main_topics(), code)) show(*t, errmes);
    else not_an_option(option);
}

// Works like mghop on the display table but leaves isbop unused: a basic option asked for here
// gets no page from kvbhop and is looked up like any other code.
void mghxo1(std::string_view lineop, int32_t lop, std::string& option, std::string& errmes) {
    static const routine_name name{"MGHXO1"};
    call_frame frame(name);
    std::string line = fixed::make(lineop, 69);
    bool isbop = false;
    bool all = false;
    kvibop(line, lop, option, isbop, all, errmes);
    if (all) {
        // The result is not needed, because no further help follows the display topics.
        show_all(display_topics(), errmes);
        return;
    }
    if (const topic* t = find(display_topics(), fixed::trim(option))) show(*t, errmes);
    else not_an_option(option);
}
