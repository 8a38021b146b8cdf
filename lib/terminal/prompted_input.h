// Prompted input: every answer a program takes from its user comes through kvinc2, from the
// terminal or, in its place, the Stored-input file named at start-up. Answers are echoed on
// the terminal route (and so into the log), copied to the store-inputs file when storing is
// on, and stripped of their "!" comment. The callers write the prompts; the readers here
// check the answer and either ask again (recovery mode) or end the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace input_lines {

// Per-source memory of kvstil: slot 0 the terminal, slot 1 the Stored-input file.
struct slot {
    int32_t svecur = 0;    // lines read from the source so far
    char svech = ' ';      // remembered character (a Control-Z that ended a line), blank if none
    int32_t svelno = 0;    // its line number
    int32_t svecno = 0;    // its character position
};

struct state {
    slot slots[2];
    void reset() { *this = state(); }
};

state& vars();

}  // namespace input_lines

// One line from the input route (readun 0: the terminal or the Stored-input file) or from
// the formatted text file on unit readun. chstr receives the line up to its comment,
// blank-filled or cut; doneok tells whether a line was delivered.
void kvinc2(int32_t readun, std::string& chstr, bool& doneok, std::string& errmes);

// One answer from the input route (kvinc2 with unit 0); a caller passing a text of one
// character gets the first character of the answer.
void kvincs(std::string& chstr, std::string& errmes);

// Waits for the user: one answer read into ans.
void kvpaus(std::string& ans, std::string& errmes);

// A developer's debug pause: the message, then one line of chars characters read and ignored,
// but only in an interactive run. With a Command file, or without a terminal on standard
// input, nobody answers and the run goes on at once, so a batch run never hangs.
void debug_pause(std::string_view message, int32_t chars, std::string& errmes);

// A blank line before each read, where the operating-system name is "windows" (never here).
void kvcpmt(std::string& errmes);

// Line counts and the remembered Control-Z position per source. action "b" clears both
// slots, "i" counts a line (returned in curlno), "s" remembers errch[0], errlno and errcno,
// "?" returns them with the line count. issti "n" selects the terminal's slot, any other
// letter the Stored-input file's.
void kvstil(std::string_view action, char issti, std::string& errch, int32_t& errlno, int32_t& errcno,
            int32_t& curlno, std::string& errmes);

// One integer from the input route.
void kvinnt(int32_t& value, std::string& errmes);
// An integer not below minval.
void kvinim(int32_t& value, int32_t minval, std::string& errmes);
// An integer from low to high.
void kvbet(int32_t low, int32_t high, int32_t& value, std::string& errmes);

// One character out of chlist (a blank in the list admits an empty answer). choice must be a
// text of length 1; an answer in the other letter case is accepted and given the list's case.
void ansck(std::string& choice, std::string_view chlist, std::string& errmes);

// Splits inputstring at commas into at most maxnumvalues non-negative integers, values[0]
// onwards; doneok when every item was an integer.
void kvpli(std::string_view inputstring, int32_t maxnumvalues, int32_t& numvalues, std::span<int32_t> values,
           bool& doneok, std::string& errmes);
// Whether kvpli takes inputstring without its capacity stops (at most 128 characters and
// maxnumvalues items): a caller whose list comes from the user refuses one that does not fit
// as the user's error, where kvpli would end the run as an internal error.
bool kvpli_fits(std::string_view inputstring, int32_t maxnumvalues);
