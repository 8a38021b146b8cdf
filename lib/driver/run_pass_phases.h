// The pass phases of a run: the bookkeeping at the top of every subinterval and pass
// (counters, flags, banners), the reads and formulas of a pass (the statement plan, the file
// versions, the program's sequencers in order with the replay of the Command file's extra
// statements at the program's place among them, then the end of the data phase: data files
// closed, CPU lines, range verdict) and the storage set-up after the preliminary pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/run_passes.h"
#include "driver/program_description.h"
#include "driver/run_order.h"
#include "driver/run_startup_options.h"

namespace run_passes {

// What the run set-up settles for the passes. The run set-up fills it before the loops.
struct pass_settings {
    bool pgdoeq = false;   // the program builds equations
    bool data_program = false;  // neither equations nor variables: the run only handles data
    bool pgdods = false;   // the run does the program's DISPLAYs, WRITEs and ASSERTIONs
    bool pgdowr = false;
    bool pgdoas = false;
    bool dodso = false;    // ... of the model's own statements
    bool dowro = false;
    bool doaso = false;
    bool dsalls = false;   // DISPLAYs and WRITEs at every step, not only the first
    bool wtalls = false;
    bool echall = true;    // echo all activity
    bool kzc1 = false;     // keep zero entries in the first pass, in later passes
    bool kzc2 = false;
    bool rcpu = true;      // CPU lines
    bool dolev = false;    // levels results are wanted
    bool doalli = false;   // debug switch 14: every statement is carried out
    int32_t numigo = 0;    // the model's own statements; later ones come from the Command file
    int32_t numucs = 0;    // the model's own coefficients
    bool slcasc = false;   // coefficient files take every coefficient
    bool exsuse = false;   // the Command file has extra statements: the EXS file on exsun
    int32_t debug240 = 0;  // debug switch 240: a time-stamped line after every banner
    bool extif = false;    // the extra intermediate data file is used
    bool ucshm = false;    // data-file versions 3 and 4 are used
    bool lowmem = false;   // the program was generated for low memory (refuses extra statements)
    bool doud = false;     // final updates are done
    bool randst = false;   // the random numbers' seed is drawn, not given
};

// The driver's values for the passes, kept for the whole run.
struct pass_state {
    pass_settings settings;
    // The objects handed to every sequencer. The run set-up fills the run-wide ones (axtun,
    // sertab, the range-test settings; minsil and minsfl keep their defaults without a
    // simulation); the passes set the counters and flags.
    generated_program::sequencer_args args;
    bool ctrthr = false;        // false in the preliminary pass and the first pass of subinterval 1
    bool planfixed = false;     // the statement plan is no longer recomputed
    std::string lsactp = "1 ";  // the last extra action carried out and its statement number
    int32_t lsacno = 0;
    // The closure and shock set-up sites of a simulation: 0 before the sequencers of a pass,
    // 1 after the closure sequencer (the 30th, or the last of fewer), 2 after the next one,
    // 3 at the top of every replayed extra statement. Empty in a run without simulation.
    std::function<void(int32_t site, const run_order::state& s)> setup_site;
    const run_order::state* current = nullptr;  // the run's state while the reads run
    float reads_cpu = 0.0f;     // CPU seconds and elapsed-time stamp at the start of the reads
    int32_t reads_year = 0, reads_day = 0, reads_second = 0;
    void reset() { *this = pass_state(); }
};

// Fills the pass phase slots of p (subinterval top, pass top, the preliminary pass and pass
// banners, the reads and formulas, the storage set-up at the end of the preliminary pass).
// d, m and ps must outlive the run.
void install_pass_phases(const generated_program::description& d, const run_startup::model_start& m, pass_state& ps,
                         run_order::phases& p);

// The line that starts a subinterval, before the other bodies of the subinterval's top (the
// switch between the complementarity runs among them), so that it sees the switches as the
// subinterval starts.
void install_subinterval_line(run_order::phases& p);

// The reads and formulas of one pass (the phase body that install_pass_phases installs).
void reads_and_formulas(const generated_program::description& d, pass_state& ps, const run_order::state& s);

// The stop of a run whose coefficient values failed a range test that the settings do not
// make a warning (initial values after the data phase, extrapolated data after a subinterval).
[[noreturn]] void coefficients_out_of_range();
// The verdict on the initial values at the end of a pass's data phase, after its coefficient
// files: the stop above when the check of all initial values found one out of range.
void initial_values_verdict(const pass_state& ps);

// Replays the extra statements of the Command file from the EXS file on unit exsun (rewound
// first): each record is 4 unused characters, an action and a statement number; "ss", "tr",
// "st", "rd", "wr" and "ds" go to mgdeac, "dn" ends the list, anything else stops the run.
void replay_extra_statements(int32_t exsun, pass_state& ps, std::string& errmes);

// The sets with their elements and the subset maps, as the preliminary pass left them
// (debug switch 141, at the first pass of the run). A simulation program numbers the
// elements and map entries by their place in the store, a data program from 1 in each set.
void set_report(bool data_program);

// The end of the preliminary pass in a run without simulation storage: the coefficients
// laid out and totalled, the memory estimated, the coefficients allocated (unless a memory
// mode of data jobs allocates them late), the string store sized and the memory reported.
void storage_setup(const run_startup::model_start& m, const run_order::state& s, std::string& errmes);

}  // namespace run_passes
