// Debug options chosen by number at the terminal (code DEB of a program's options screen).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Clears every switch of debug (switch k is debug[k - 1]), asks how many options and which,
// and sets those switches to 1. An invalid number is reported and skipped at the terminal
// and ends the run otherwise.
void kvdbsl(std::span<int32_t> debug, std::string& errmes);
