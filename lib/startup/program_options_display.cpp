/*
 * Runs the text menu for display, terminal-write and text-file options. mgcxo1 loops over typed
 * lines, and each accepted code changes the caller's settings at once; mgdxo1 prints those
 * settings with an arrow at the ones in effect. Both functions hold the same nine codes and must
 * stay in step. Help requests go on to mghxo1. A blank line ends the loop, and the changes made by
 * then stay.
 */
#include <string>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "startup/program_options_screen.h"
#include "terminal/prompted_input.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

namespace {

constexpr std::size_t screen_line = 79;
constexpr std::size_t selection_length = 70;

// The off mark is as wide as the arrow, so the option codes stay in one column.
std::string mark(bool on) { return on ? "-->" : "   "; }

// The prompt has to end with an open bracket and its words: with a width of 132 the user reads
// (Current value is 132.), where the number and the closing are added here.
void ask_number(std::string_view prompt, int32_t current) {
    kv_output::kv_to_out('t', 0, prompt, m_str::str_from_int(current), ".)");
}

}  // namespace

void mgdxo1(const program_options::display_options& d, std::string& errmes) {
    static const routine_name name{"MGDXO1"};
    call_frame frame(name);
    (void)errmes;
    kv_output::kv_to_out_1('t', 0, "\\\\n\\\\n ++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
    kv_output::kv_to_out_1('t', 0, "\\\\n\\\\n              DISPLAY/TERMINAL/TEXT FILE OPTIONS");
    kv_output::kv_to_out_1('t', 0, "              ( --> indicates those in effect )\\\\n\\\\n");
    // The flags are copied when the table is built, so each call shows the settings of that
    // moment.
    const struct {
        bool on;
        std::string_view code, text;
    } lines[] = {
        {d.tdws, " DWS ", "Displays, terminal writes at all steps of a multi-step sim"},
        {d.ttwc, " TWC ", "Terminal writes in column order"},
        {d.tdpw, " DPW ", "Change page width of display file"},
        {d.tdpl, " DPL ", "Change page length of display file"},
        {d.tddc, " DDC ", "Change number of figures after decimal point in displays"},
        {d.tdpn, " DPN ", "New page in display files only if needed"},
        {d.td1c, " D1C ", "In display files, show 1-dimensional array as a column"},
        {d.tdoi, " DOI ", "In display files, omit \"identical\" row messages"},
        {d.tnel, " NEL ", "No element labels on ROW_ORDER or COL_ORDER text files"},
    };
    for (const auto& l : lines) {
        // Four blanks, three characters of mark and five of code come first, which leaves 67 of
        // the 79 for the text.
        const std::string text = fixed::make("    " + mark(l.on) + std::string(l.code) + std::string(l.text), screen_line);
        kv_output::kv_to_out_1('t', 0, m_str::str(fixed::trim(text)));
    }
    kv_output::kv_to_out_1('t', 0, "\\\\n  Select an option   :  <opt>      Deselect an option      : -<opt>");
    kv_output::kv_to_out_1('t', 0, "  Help for an option : ?<opt>      Help on all options     : ??");
    kv_output::kv_to_out_1('t', 0, "  Redisplay options  : /           Return to other Options : Carriage return");
}

void mgcxo1(bool batch, char tsti, program_options::display_options& d, std::string& errmes) {
    static const routine_name name{"MGCXO1"};
    call_frame frame(name);
    // True for the first pass and after a slash; otherwise only the prompt comes back, not the
    // whole menu.
    bool show = true;
    while (true) {
        if (show) mgdxo1(d, errmes);
        show = false;
        kv_output::kv_to_out_1('t', 0, "\\\\nYour selection >");
        std::string line(selection_length, ' ');
        kvincs(line, errmes);
        // Comes before the tests below, which compare with lower-case codes, so DPW and dpw reach
        // the same branch.
        mrtrcs(line, "LOWER", errmes);
        if (fixed::is_blank(line)) return;
        if (line[0] == '/') {
            show = true;
            continue;
        }
        if (line[0] == '?') {
            std::string option(3, ' ');
            mghxo1(std::string_view(line).substr(1), 3, option, errmes);
            continue;
        }
        // A leading minus deselects and shifts the code by one: -dpw gives select false and code
        // dpw. Only three characters count, so dpwx is also read as dpw.
        const bool select = line[0] != '-';
        const std::string code = line.substr(select ? 0 : 1, 3);
        m_str::str confirmation;
        if (code == "dws") {
            d.tdws = select;
            confirmation = select ? "Doing displays and terminal writes at all steps"
                                  : "Not doing displays and terminal writes at all steps";
        } else if (code == "twc") {
            d.ttwc = select;
            confirmation = select ? "Terminal writes will be in column order" : "Terminal writes will be in row order";
        } else if (code == "dpw") {
            if (select) {
                ask_number("\\\\n Please enter new page width (between 70 and 200).\\\\n  (Current value is ", d.dsppw);
                // kvbet works on the field itself, so the confirmation prints the width the field
                // holds after the call.
                kvbet(70, 200, d.dsppw, errmes);
                confirmation = m_str::str("Display page width changed to ") + m_str::str_from_int(d.dsppw);
            } else {
                // Deselecting asks for no number: it puts back the default held beside the current
                // value.
                d.dsppw = d.xdsppw;
                confirmation = m_str::str("Resetting display page width to its default value of ") +
                               m_str::str_from_int(d.xdsppw);
            }
            // Follows the choice and not the number, so the arrow shows even if the width typed
            // equals the default.
            d.tdpw = select;
        } else if (code == "dpl") {
            if (select) {
                ask_number("\\\\n Please enter new page length (at least 20).\\\\n  (Current value is ", d.dsppl);
                kvinim(d.dsppl, 20, errmes);
                confirmation = m_str::str("Display page length changed to ") + m_str::str_from_int(d.dsppl);
            } else {
                d.dsppl = d.xdsppl;
                confirmation = m_str::str("Resetting display page length to its default value of ") +
                               m_str::str_from_int(d.xdsppl);
            }
            d.tdpl = select;
        } else if (code == "ddc") {
            if (select) {
                ask_number("\\\\n Please enter number of figures after the decimal place (between 0 and 10).\\\\n  "
                           "(Current value is ",
                           d.dspdec);
                kvbet(0, 10, d.dspdec, errmes);
                confirmation = m_str::str("Resetting number of figures after decimal point indisplays to ") +
                               m_str::str_from_int(d.dspdec);
            } else {
                d.dspdec = d.ddec;
                confirmation = m_str::str("Resetting number of figures after decimal point in displays to ") +
                               m_str::str_from_int(d.ddec);
            }
            d.tddc = select;
        } else if (code == "dpn") {
            d.tdpn = select;
            confirmation = select ? "Will start a new page on display file only when needed"
                                  : "Each coefficient displayed will start on a new page";
        } else if (code == "d1c") {
            d.td1c = select;
            confirmation = select ? "Any one dimensional array will be displayed as a column"
                                  : "Any one dimensional array will be displayed as a row";
        } else if (code == "doi") {
            d.tdoi = select;
            confirmation = select ? "\"Identical\" messages will be not be given in displays"
                                  : "\"Identical\" messages will be given in displays";
        } else if (code == "nel") {
            d.tnel = select;
            confirmation = select ? "Element labels will be not written onROW_ORDER or COL_ORDER text files"
                                  : "Element labels will be written onROW_ORDER or COL_ORDER text files.";
        } else {
            kv_output::kv_to_out_1('t', 0, "\\\\n Invalid option code");
            // Only a run that is not batch and has tsti equal to 'n' gets another try. Otherwise
            // the error stop is called, and the return below leaves the loop if that call comes
            // back.
            if (!batch && tsti == 'n') continue;
            termination::error_stop_may_return("MGCXO1", errmes, termination::unexpected_input);
            return;
        }
        // Reached by accepted codes only. The longest fixed text, the one for selecting nel, fills
        // the 70 characters exactly.
        kv_output::kv_to_out_1('t', 0, m_str::str(fixed::trim(fixed::make(confirmation.chars(), selection_length))));
    }
}
