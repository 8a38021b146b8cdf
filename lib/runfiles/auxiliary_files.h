// The model's two description files beside every generated program: the statement file
// (split by LOOP statements) and the table file, named, opened and left open for the
// readers of the model tables.
#pragma once

#include <string>
#include <string_view>

// caller "mg" (a generated program) or "pv" (the interpreting simulator); axsfil and
// axtfil (512 characters) hold the default names without suffix on entry and the names
// used on return. The units and open flags go to the run's file blocks.
void mgoaxf(std::string_view caller, std::string& axsfil, std::string& axtfil, bool iscmdf, std::string& errmes);
