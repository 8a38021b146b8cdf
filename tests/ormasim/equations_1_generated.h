// The generated routines of the equation sequencers m00046-m00057, compiled into the including
// test so that their body templates run over the test's plain arrays. The sequencers of these
// files are renamed (and made local) so that they do not clash with the program's own.
#pragma once

#include "equations_2_context.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define m00046 static test_m00046
#define m00047 static test_m00047
#define m00048 static test_m00048
#define m00049 static test_m00049
#define m00050 static test_m00050
#define m00051 static test_m00051
#define m00052 static test_m00052
#define m00053 static test_m00053
#define m00054 static test_m00054
#define m00055 static test_m00055
#define m00056 static test_m00056
#define m00057 static test_m00057
#include "ormasim/generated/m00046-m00051.cpp"
#include "ormasim/generated/m00052-m00057.cpp"
#undef m00046
#undef m00047
#undef m00048
#undef m00049
#undef m00050
#undef m00051
#undef m00052
#undef m00053
#undef m00054
#undef m00055
#undef m00056
#undef m00057
#pragma GCC diagnostic pop
