// The words of one Command-file statement read one after another, with the place of the last
// word for the statement's error display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cmdfile/kvcm.h"

class statement_words {
public:
    // Words from `position` (from 1 within the statement) on.
    statement_words(const kvcm::statement_store& store, int32_t cmdnum, int32_t position)
        : store_(store), cmdnum_(cmdnum), position_(position) {}

    // The next word, trimmed; a statement ends with ";", so a missing word ends the run.
    std::string next(std::string& errmes);
    // The next word without moving past it.
    std::string peek(std::string& errmes) const;
    // The next word must be `word` (any case); anything else is shown and ends the run.
    void expect(std::string_view word, std::string& errmes);
    // Shows the statement with a "?" under the last word read (a semantic error).
    void show(std::string& errmes) const;
    // The last word read is the statement's ";" where a word must stand: shown and refused.
    [[noreturn]] void refuse_missing(std::string& errmes) const;

    int32_t cmdnum() const { return cmdnum_; }

private:
    const kvcm::statement_store& store_;
    int32_t cmdnum_;
    int32_t position_;
    int32_t last_start_ = 1;
};

namespace shock_text {

// Whether two words are equal without regard to case.
bool same_word(std::string_view a, std::string_view b);

}  // namespace shock_text
