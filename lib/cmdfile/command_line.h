// The library's own command-line keys: "-cmf", "-sti", "-log", "-lon" and "-los" with the
// next word as a file name, "-in=" and "-out=" with the name in the same word. Every other
// word is kept, in order, for the main program. The choices go to kvbas1_variables.
#pragma once

#include <string>
#include <string_view>

// Reads the command line once, at start-up, after the temporary log was opened. prname is
// the program kind ("-cmf" is accepted only for "REVERI", "PRAVOL" and "NOVRA"). Repeated
// or contradictory keys, and more files or words than the main program allows, end the run.
void kvpcml(std::string_view prname, std::string& errmes);

// Replaces "<cmf>" in thisfilename by the root of the run's Command-file name; refused
// when that name does not end in ".cmf".
void mgecmf(std::string& thisfilename, std::string& errmes);
