// The SET statement at run time: settles the size and element names of a set once per
// run, from the statement itself, a data file, a coefficient, an intertemporal range or
// other sets, checks the size against the declared maximum and the element-name store
// for gaps. Every failure ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Carries out SET statement igno. caller is handed to the value copier of ranked sets;
// sertab asks for the strict naming style of names read from files.
void mgst(std::string_view caller, int32_t igno, bool sertab, std::string& errmes);

// The blocks of the element-name store lie in set order from position 1 without gaps and
// end at tpstel; stops the run when they do not.
void mgst_check_store(std::string& errmes);
