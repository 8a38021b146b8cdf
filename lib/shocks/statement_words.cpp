/*
 * Reads a statement word by word by handing a position to the lookup routines and keeping the one
 * they return. The start of the last word is remembered so that the error displays can point at
 * it. Copies move independently over the same store, which is how peek leaves the original in
 * place.
 */
#include "shocks/statement_words.h"

#include <algorithm>
#include <cctype>

#include "base/fixed_text.h"
#include "cmdfile/statement_lookup.h"

namespace {

constexpr std::size_t word_length = 512;

}  // namespace

std::string statement_words::next(std::string& errmes) {
    std::string word = fixed::blanks(word_length);
    int32_t nextp = 0;
    cmgnwc(word, cmdnum_, position_, nextp, 0, store_, errmes);
    const std::string trimmed(fixed::trim(word));
    // A 6-letter word with nextp 15 began at 9. The floor of 1 keeps refuse_missing from a
    // negative length.
    last_start_ = std::max(nextp - static_cast<int32_t>(trimmed.size()), 1);
    position_ = nextp;
    return trimmed;
}

std::string statement_words::peek(std::string& errmes) const {
    statement_words copy = *this;
    return copy.next(errmes);
}

void statement_words::expect(std::string_view word, std::string& errmes) {
    int32_t nextp = 0;
    cmexwd(word, position_, nextp, 0, cmdnum_, store_, errmes);
    // This is where the search began, so it can lie on blanks before the word.
    last_start_ = position_;
    position_ = nextp;
}

void statement_words::show(std::string& errmes) const {
    const int32_t start = std::abs(store_.st(cmdnum_));
    cmsep("sm", cmdnum_, start + last_start_ - 1, store_, errmes);
}

void statement_words::refuse_missing(std::string& errmes) const {
    const std::string_view before = store_.text(cmdnum_).substr(0, static_cast<std::size_t>(last_start_ - 1));
    refuse_missing_word("CMCHSH", fixed::trim(before), cmdnum_, std::abs(store_.st(cmdnum_)) + last_start_ - 1,
                        store_, errmes);
}

bool shock_text::same_word(std::string_view a, std::string_view b) {
    // tolower is undefined for negative values, hence the casts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
