// The status, form and type words of the file routines, compared as the routines compare
// them: without regard to letter case, but with their lengths ("old " is not "old").
#pragma once

#include <string>
#include <string_view>

#include "base/char_helpers.h"

inline bool is_word(std::string_view word, std::string_view expected) {
    bool answer = false;
    std::string unused(20, ' ');
    iccheq(word, expected, answer, unused);
    return answer;
}
