// The generated routines of the equation sequencers m00058-m00075, compiled into the including
// test so that their body templates run over the test's plain arrays. The sequencers of these
// files are renamed (and made local) so that they do not clash with the program's own.
#pragma once

#include "equations_2_context.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define m00058 static test_m00058
#define m00059 static test_m00059
#define m00060 static test_m00060
#define m00061 static test_m00061
#define m00062 static test_m00062
#define m00063 static test_m00063
#define m00064 static test_m00064
#define m00065 static test_m00065
#define m00066 static test_m00066
#define m00067 static test_m00067
#define m00068 static test_m00068
#define m00069 static test_m00069
#define m00070 static test_m00070
#define m00071 static test_m00071
#define m00072 static test_m00072
#define m00073 static test_m00073
#define m00074 static test_m00074
#define m00075 static test_m00075
#include "ormasim/generated/m00058-m00064.cpp"
#include "ormasim/generated/m00065-m00069.cpp"
#include "ormasim/generated/m00070-m00075.cpp"
#undef m00058
#undef m00059
#undef m00060
#undef m00061
#undef m00062
#undef m00063
#undef m00064
#undef m00065
#undef m00066
#undef m00067
#undef m00068
#undef m00069
#undef m00070
#undef m00071
#undef m00072
#undef m00073
#undef m00074
#undef m00075
#pragma GCC diagnostic pop
