// Checks of names that a user introduces at run time (sets, elements, coefficients,
// variables, equations, logical files) against the rules for model names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Checks nametocheck as a name of the kind typestring ("coefficient", "variable",
// "linear variable", "levels variable", "equation", "complementarity", "set",
// "logical file" in any case; "Set element" or "set element" exactly). A refused name
// gives isok false and the reason in message; an unknown kind ends the run.
void kvchname(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
              bool& isok, std::string& message, std::string& errmes);

// As kvchname with the length limit allowedmaxlength (0 or less: none; "set element"
// never has one).
void kvchname2(std::string_view typestring, std::string_view nametocheck, bool checkallcharasexpected,
               int32_t allowedmaxlength, bool& isok, std::string& message, std::string& errmes);
