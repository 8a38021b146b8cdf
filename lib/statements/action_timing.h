// Timing of each formula, submatrix, backsolve and update when the run reports the CPU time
// of every action, and the per-step report of the longest actions of each kind.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace action_timing {

// One of the slowest submatrices.
struct tpsmcpuinfo {
    int32_t vcno = 0;
    int32_t eqno = 0;
    float cputime = 0.0f;
};

constexpr int32_t top_submatrices = 10;

// The times of the last execution of each backsolve (by variable) and update (by updated
// coefficient); formula times are mrmgcom1::fmcputime. The driver allocates and zeroes the
// two columns; the list of slowest submatrices spans the run.
struct variables {
    mrmgcom1::column<float> vcbscputime;
    // Statement number of each variable's last timed backsolve, which names its equation in
    // the report (the equation table of the description may not say which one backsolves it).
    mrmgcom1::column<int32_t> vcbsigno;
    mrmgcom1::column<float> csudcputime;
    std::array<tpsmcpuinfo, top_submatrices> smtopcpuinfo{};
    float minsmtopcputime = 0.0f;
    int32_t minsmtopcpupos = 0;  // 0 while the list has never had an entry
    void reset() { *this = variables(); }
};

variables& vars();

}  // namespace action_timing

// The start value of an action of kind acttp ("fm", "sm", "bs", "ud"): CPU seconds, or
// wall-clock seconds when the kind runs on more than one thread.
void mgicpu1act(std::string_view acttp, double& startcpuvalue, std::string& errmes);

// igno > 0: the end of one action (statement igno; vcno the variable of a submatrix or
// backsolve): stores and prints its time. igno < 0: the report of the longest actions of
// the kind. igno 0: only the check of acttp.
void mgcpu1act(std::string_view acttp, double startcpuvalue, int32_t igno, int32_t vcno, std::string& errmes);

// What action (acttp, igno) was, into actstring (cut or blank-filled); for "ud" igno is the
// updated coefficient's number. Any other acttp leaves actstring unchanged.
void mgcpu1actstring(std::string_view acttp, int32_t igno, std::string_view varname, std::string& actstring,
                     std::string& errmes);

// Seconds as text: "zero", "less than 0.0001" or the value with 4 decimals.
void mgcpu1actcpustring(float cpuseconds, std::string& cpustring, std::string& errmes);
