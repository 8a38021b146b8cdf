// The generated update routines, compiled into the including test so that their body
// templates run over the test's plain arrays; the sequencers are renamed and made local so that
// they do not clash with the program's own.
#pragma once

#include "backsolves_context.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define m00082 static test_m00082
#define m00083 static test_m00083
#define m00084 static test_m00084
#define m00085 static test_m00085
#define m00086 static test_m00086
#define m00087 static test_m00087
#define m00088 static test_m00088
#define m00089 static test_m00089
#define m00090 static test_m00090
#define m00091 static test_m00091
#define m00092 static test_m00092
#define m00093 static test_m00093
#include "ormasim/generated/m00082-m00093.cpp"
#undef m00082
#undef m00083
#undef m00084
#undef m00085
#undef m00086
#undef m00087
#undef m00088
#undef m00089
#undef m00090
#undef m00091
#undef m00092
#undef m00093
#pragma GCC diagnostic pop
