// The two option screens of a generated program and their help, as the options routine
// (mgcop) drives them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "startup/basic_options.h"
#include "startup/program_options.h"

namespace program_options {

// The display, terminal and text-file options while the screens are in use, with the marks
// of the options in effect.
struct display_options {
    bool tdws = false, ttwc = false, tdpl = false, tdpw = false, tddc = false;
    bool tdpn = true, td1c = false, tdoi = false, tnel = false;
    int32_t dsppw = 132, xdsppw = 132;  // page width and its default
    int32_t dsppl = 58, xdsppl = 58;    // page length and its default
    int32_t dspdec = 6, ddec = 6;       // decimals and their default
};

// Marks of the options screen whose effect is returned in another form.
struct screen_marks {
    bool tnwe = false, tssi = false, tm28 = false, tcr = false;
};

}  // namespace program_options

// The options screen from the current settings; changes nothing.
void mgdop(std::string_view caller, const program_options::settings& s, const basic_options::option_state& basic,
           const program_options::screen_marks& marks, std::string& errmes);

// The display, terminal and text-file options screen: codes are read until an empty line.
void mgcxo1(bool batch, char tsti, program_options::display_options& d, std::string& errmes);
void mgdxo1(const program_options::display_options& d, std::string& errmes);

// Help on the options screen (lineop: the selection after its "?"); the code asked for
// comes back in option, blank for "??".
void mghop(std::string_view caller, std::string_view lineop, int32_t lop, std::string& option, std::string& errmes);
// Help on the display options screen.
void mghxo1(std::string_view lineop, int32_t lop, std::string& option, std::string& errmes);
