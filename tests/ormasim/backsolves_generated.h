// The generated backsolve routines, compiled into the including test so that their body
// templates run over the test's plain arrays; the sequencers are renamed and made local so that
// they do not clash with the program's own.
#pragma once

#include "backsolves_context.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define m00076 static test_m00076
#define m00077 static test_m00077
#define m00078 static test_m00078
#define m00079 static test_m00079
#define m00080 static test_m00080
#define m00081 static test_m00081
#include "ormasim/generated/m00076-m00081.cpp"
#undef m00076
#undef m00077
#undef m00078
#undef m00079
#undef m00080
#undef m00081
#pragma GCC diagnostic pop
