// A servant's results handed back to its master: the cumulative results of its multi-step
// calculation with their subtotals and its largest residual ratios (the servant's output
// file), and the servant's updated-data work file of that calculation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace servant_results {

// Servant side: writes "MSTS" (mstsol(1..tbcol, 1..nsubto+1, thisslavekmstsl)) and "MXRR"
// (the three whole-simulation residual maxima) to mslave::vars().thisslaveoutputfile. The
// file is written under a temporary name beside it and renamed into place, so the master
// never reads half of it. numcp is accepted and not used.
void mgwslo(int32_t numcp, std::string& errmes);

// Master side: reads servant thiskmstsl's output file (outputfile) into mstsol(., ., k),
// each residual maximum replaced by the servant's when that is larger, then copies the
// servant's updated-data work file of subinterval ksint (in workdir) onto the master's own
// name. Every size on the file is checked against the master's tables before it is used;
// a failed copy ends the run. numcp is accepted and not used.
void mgrslo(int32_t thiskmstsl, int32_t ksint, int32_t numcp, std::string_view outputfile, std::string_view workdir,
            std::string& errmes);

// Master side: the step results a servant wrote to its Extrapolation Accuracy file
// (accuracyfile; debug option 1), from its first step's heading to the end, appended to the
// master's own on unit slxun, where a run in one process writes them. A file that cannot be
// read ends the run.
void append_step_results(std::string_view accuracyfile, int32_t slxun, std::string& errmes);

}  // namespace servant_results

namespace mslave_methods {

// Full name of servant kmstsl's updated-data work file of subinterval ksint: workdir joined
// with "servant-cmf-<ksint>-<kmstsl>.uc5/6/7"; cut or blank-padded to filename's length.
void getservantucxfilename(int32_t kmstsl, int32_t ksint, std::string_view workdir, std::string& filename,
                           std::string& errmes);

}  // namespace mslave_methods
