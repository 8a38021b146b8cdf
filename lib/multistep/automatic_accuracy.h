// Automatic accuracy: the verdict on a subinterval from the figures of agreement of its
// extrapolation, the length of the next subinterval (or of the repeat), the solution at the
// start of the subinterval kept in step with the verdict, the rejected subinterval's report
// cut from the Extrapolation Accuracy file, and one line per accepted subinterval on the
// automatic-accuracy log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// Where the simulation stands, as fractions of the whole: done before the subinterval, its
// length and its end. On return: the next subinterval's (or the repeat's) length and end.
struct subinterval_fractions {
    double sidone = 0.0;
    double silen = 1.0;
    double sitot = 1.0;
};

// The command-line test switches that deem a subinterval not accurate enough. The "done"
// flags live with the caller for the whole run, so each of those switches acts once.
struct accuracy_test_switches {
    bool failsi_set = false;  // -aaflsi=: subinterval failsi
    int32_t failsi = 0;
    bool failsi_done = false;
    bool failsia_set = false;  // -aaflsia=: the attempt with that running number
    int32_t failsia = 0;
    bool faillast_set = false;  // -aafllast: the subinterval that would end the simulation
    bool faillast_done = false;
};

struct accuracy_judgement {
    int32_t ksint = 1;   // the subinterval ...
    int32_t ksinta = 1;  // ... and the running number of the attempt
    char acctst = 'd';   // 'd' the data, 's' the solution, 'b' both
    int32_t accfig = 4;  // figures required
    float accpc = 80.0f; // percentage of components that must reach them
    std::span<const int32_t> dnpfig;  // components per figures of agreement, 0..machf at least
    std::span<const int32_t> vnpfig;
    int32_t tbcol = 0;          // result columns of endsol and pndsol
    std::span<float> endsol;    // the solution at the end of the subinterval
    std::span<float> pndsol;    // the solution at its start
    bool slxop = false;  // the Extrapolation Accuracy file is open on slxun
    int32_t slxun = 0;
    // Where the file stood when the attempt began, when known (-1: not known). Everything the
    // rejected attempt wrote goes, including what came before its report's heading; without
    // it the report is found by its heading.
    int64_t xac_offset = -1;
    bool rtsiok = true;  // the subinterval's results can be judged
    float minsil = 1.0e-6f;
    char minsfl = 's';  // at the minimum length: 's' stop, 'c' continue
    int32_t nsubto = 0;
    int32_t pnsun = 0, ensun = 0;  // the PNS and ENS work files, when pnsop
    bool pnsop = false, ensop = false;
    std::string_view method = "euler";
    bool doaal = false;  // the automatic-accuracy log is written to aalfil
    std::string_view aalfil;
};

}  // namespace multistep

// accok is an input for the method "path" (the caller's verdict) and the verdict out;
// accstp: a subinterval of minimum length failed and the run must stop ("E-Insufficient
// accuracy" is the caller's). Every error ends the run.
void mgacok(const multistep::accuracy_judgement& j, multistep::accuracy_test_switches& switches,
            multistep::subinterval_fractions& f, bool& accok, bool& accstp, std::string& errmes);
