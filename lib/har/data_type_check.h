// Does the type of data found on a file do for the type a caller expects?
#pragma once

#include <string>

// Whether the reads below can take data of file type `tp` ("r", "d", "i" or "c").
bool data_type_known(char tp);

// extp must be "r", "i", "c" or "d". dtok is true when the letters are equal or, without
// needexact, when both are real ("r" or "d"); otherwise the mismatch is explained on the
// terminal and dtok is false. A newtp of another type ends the run as the user's error.
void kvcdt2(bool needexact, char extp, char newtp, bool& dtok, std::string& errmes);
