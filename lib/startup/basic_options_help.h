// Help on the basic options: "?<opt>" on the menu shows the page of one option, "??" the
// pages of all options that have help, with a pause between them. The heading and pause
// routines serve the option help of generated programs too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Answers one help request (the menu answer after its "?"); option receives the code, cut
// to lop characters.
void kvhop(std::string_view lineop, int32_t lop, std::string& option, std::string& errmes);

// The first word of lineop cut to lop characters in option; all when that word is "?" (only
// ever set); isbop whether it is a basic option. An empty lineop is asked for again.
void kvibop(std::string& lineop, int32_t lop, std::string& option, bool& isbop, bool& all, std::string& errmes);

// Shows the help of the option whose code is option, or of every option with help.
void kvbhop(std::string_view option, bool all, std::string& errmes);

// The three heading lines m[0..2] of a help page of width lmes: a rule of "=" carrying the
// option's code and title.
void kvbhm(std::string_view option, std::string_view messge, int32_t lmes, std::span<std::string, 3> m,
           std::string& errmes);

// The pause between help pages; done when the user wants to stop.
void kvbbm(bool& done, std::string& errmes);
