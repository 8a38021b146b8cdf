// Does the type of data found on a file do for the type a caller expects?
#pragma once

#include <string>

// extp must be "r", "i", "c" or "d". dtok is true when the letters are equal or, without
// needexact, when both are real ("r" or "d"); otherwise the mismatch is explained on the
// terminal and dtok is false.
void kvcdt2(bool needexact, char extp, char newtp, bool& dtok, std::string& errmes);
