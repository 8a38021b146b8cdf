// Finding Command-file statements by their leading keywords and reading their words.
// Statements are compared in their stored, normalised form (statement_store), whole words
// and without regard to case. A search marks the statement it finds as used for good, so
// a phrase looked up again finds only statements not taken yet, and a consumer must look
// up longer phrases of a family before a shorter phrase that also matches them.
// Positions inside a statement count from 1 at its first character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cmdfile/kvcm.h"

// Within its life, lookups leave every statement taken or untaken as it was: for a look at
// statements ahead of the readers that take them.
class statements_left_untaken {
public:
    explicit statements_left_untaken(kvcm::statement_store& store) : store_(store), marks_(store.cmst) {}
    ~statements_left_untaken() { store_.cmst = marks_; }
    statements_left_untaken(const statements_left_untaken&) = delete;
    statements_left_untaken& operator=(const statements_left_untaken&) = delete;

private:
    kvcm::statement_store& store_;
    std::vector<int32_t> marks_;
};

// The next unused statement whose leading words equal the words of keywrd (blank-separated,
// any case); it is marked used. number 0 when none is left; an empty phrase takes the
// first unused statement.
void cmgnck(std::string_view keywrd, int32_t& number, kvcm::statement_store& store, std::string& errmes);

// Statements taken for compatibility that act on no part of the run: when any statement
// beginning with keywrd is given, one warning names it, ending with `why` ("in this system").
void warn_no_effect(std::string_view keywrd, std::string_view why, kvcm::statement_store& store,
                    std::string& errmes);
// The one form of every "has no effect" warning, for a statement, a key or an option code:
// "%%W-" and the text at the terminal, counted as an input warning.
void warn_of_no_effect(std::string_view text);

// The same warning for a statement its reader has already taken (and confirmed).
void say_no_effect(std::string_view keywrd, std::string_view why);

// The word of statement cmdnum found after passing over `skip` words from position
// positn (a double-quoted text is one word), cut or blank-filled to word.size(); nextp is
// the position just behind it. A missing word ends the run ("E-Word not found").
void cmgnwc(std::string& word, int32_t cmdnum, int32_t positn, int32_t& nextp, int32_t skip,
            const kvcm::statement_store& store, std::string& errmes);

// The text of statement cmdnum from position cpos to its end, cut or blank-filled to cmd.size().
void cmrfpc(int32_t cmdnum, int32_t cpos, std::string& cmd, const kvcm::statement_store& store,
            std::string& errmes);

// Word nword (from 1) of str, words separated by blanks only; nword below 1 ends the run.
void cmsubw(std::string_view str, int32_t nword, bool& found, int32_t& stpos, int32_t& endpos,
            std::string& errmes);

// Shows statement cmdnum at store position cmchps and ends the run from `caller`: the
// statement holds no word after `phrase` ("E-Expected word in Command file statement").
[[noreturn]] void refuse_missing_word(std::string_view caller, std::string_view phrase, int32_t cmdnum,
                                      int32_t cmchps, const kvcm::statement_store& store, std::string& errmes);

// The value of a one-value statement: word wrdno of the statement beginning with keywd, as
// text (exval 'c', into cval), integer ('i', ival) or real ('r', rval). Absent: found
// false, cval blank, ival -1, rval -1.0. A missing or malformed value, a second word
// before ";", or the statement given twice ends the run.
void cmpsc(std::string_view keywd, char exval, int32_t wrdno, bool& found, std::string& cval, int32_t& ival,
           float& rval, kvcm::statement_store& store, std::string& errmes);

// An option statement: value becomes the letter of opts that word wrdno begins with
// (either case); left as it was when the statement is absent. No fitting letter ends the run.
void cmpsoc(std::string_view keywd, int32_t wrdno, std::string_view opts, bool& found, char& value,
            kvcm::statement_store& store, std::string& errmes);

// A yes/no statement "keywd = yes|no ;": sets or clears `log` and prints ymes or nmes
// (blank nmes: "Not " and ymes with its first letter's case swapped); absent: nothing.
// True when the statement was given.
bool cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes,
           kvcm::statement_store& store, std::string& errmes);

// The word of statement cmdnum after `skip` words from startp must be exword (any case);
// nextp is the position behind it. Anything else is shown and ends the run.
void cmexwd(std::string_view exword, int32_t startp, int32_t& nextp, int32_t skip, int32_t cmdnum,
            const kvcm::statement_store& store, std::string& errmes);

// Shows statement cmdnum with a "?" under the store position cmchps and reports a syntax
// ("sy") or semantic ("sm") error there. Does not end the run.
void cmsep(std::string_view type, int32_t cmdnum, int32_t cmchps, const kvcm::statement_store& store,
           std::string& errmes);
