// The classic step-solve road ("KorvineLU = no ;"): the LU48 analysis, or LU28 with
// "M28 = yes ;", with the reuse of pivots between steps. Same arguments as the default road.
#pragma once

#include "stepsolve/step_solve.h"

void mgsim(mgsim_kv::step_arguments& a);
