// What the Command file says about a simulation, seen once at start-up (mgclos): whether it
// holds closure statements, shock statements, and shocks that need levels values. Every
// statement looked at is left available for the routines that consume it later.
#pragma once

#include <string>

#include "cmdfile/kvcm.h"

void mgclos(bool& doclos, bool& doshck, bool& isfnlv, kvcm::statement_store& store, std::string& errmes);
