// The shared blocks of a run with complementarities that no lower layer holds: the mode of the
// run, the settings of the statement table and where the approximate run stands. cplog2 (a step
// redone, steps of varying length), cpdbl2 (length of the step, part done), cplog9 (state changes)
// and cpch1 (the user's method) live in base, where the solve and shock layers read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/run_state.h"

namespace cplog1 {
struct block {
    bool cpdoac = false;  // the accurate run is under way
    bool cpdoap = false;  // the approximate run is under way
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog1

namespace cplog1a {
struct block {
    bool cpfstpasdoneaccrun = false;  // the first pass of the accurate run is done
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog1a

namespace cplog3 {
struct block {
    bool cprds2 = false;  // the redone step is to be redone once more, slightly longer
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog3

// The user's automatic accuracy, method counts and step counts, saved for the accurate run.
namespace cplog4 {
struct block {
    bool autac0 = false;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog4

namespace cplog5 {
struct block {
    bool cprsar = true;  // "complementarity redo_steps"
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog5

namespace cplog6 {
struct block {
    bool cpsbef = true;  // state and bound errors are fatal
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog6

namespace cplog7 {
struct block {
    bool cpskac = false;  // the accurate run is skipped
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog7

namespace cplog8 {
struct block {
    bool cpsubtotonapprox = true;  // subtotals on the approximate run
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cplog8

namespace cpch2 {
struct block {
    char cpapproxassubtotset = ' ';  // 'f', 'l' or blank
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cpch2

namespace cpin1 {
struct block {
    int32_t nmsts0 = 0;
    std::array<int32_t, 3> mstsl0{};
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cpin1

namespace cpdbl1 {
struct block {
    double cpslfr = 1.0;  // fraction of the step at which the first state change occurs
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cpdbl1

// cpstot sits here beside the previous step's length: base's cpdbl2 holds only what the shock
// shares read. redos counts the redos of the current step, for the limit of step_redo.h.
namespace cpdbl3 {
struct block {
    double cpslenpreviousstep = 0.0;  // length of the previous step of the approximate run
    double cpstot = 0.0;              // part of the approximate run done at the end of this step
    double cpslor = 0.0;              // the ordinary step length 1/N
    int32_t redos = 0;                // times the current step has been redone
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cpdbl3

// The state store: one state character per component of every complementarity.
namespace cpstates {
struct block {
    std::string cpcst;  // dcpcst = cpcst.size()
    bool allocated = false;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace cpstates
