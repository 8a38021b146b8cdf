// A program that starts as every program of the system does (call tracing, then the
// start-up sequence with its command line), runs the scenarios named, comma-separated, in
// the environment variable STARTUP_SCENARIO, ends the temporary log as the main program
// does when the options are final, and ends the run.
//
// Scenarios: "words" prints what the command line chose; "prompts" asks for an integer
// from 1 to 9, a choice "y"/"n", three reals and a name; "menu" runs the basic options
// menu (while the temporary log is still the log, as the menu's end ends it); "debug"
// selects debug options; "hold" waits until a second temporary log exists in the
// directory, then writes lines naming the run's first extra word; "temporary" prints the
// temporary log's name; "cmf" prints the first extra word with "<cmf>" replaced; "fail"
// ends the run with an error.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "cmdfile/command_line.h"
#include "startup/basic_options.h"
#include "startup/debug_selection.h"
#include "startup/start_up.h"
#include "terminal/numeric_input.h"
#include "terminal/prompted_input.h"
#include "terminal/temporary_log.h"

#include "support/child_programs.h"

namespace {

std::string errmes = fixed::blanks(70);
const std::string prognv = fixed::make("<startup_run  1-JAN-2025 (a MIRTA-generated program)>", 70);

void say(const std::string& text) { kv_output::kv_to_out_1('t', 0, text); }

std::string first_word() { return std::string(fixed::trim(kvbas1_variables::vars().pgotherwordscommandline[0])); }

void words() {
    const auto& v = kvbas1_variables::vars();
    auto file = [](bool on, const std::string& name) { return on ? std::string(fixed::trim(name)) : "-"; };
    bool silent = false;
    kvsil(silent, errmes);
    say("cmf=" + file(v.cmfcml, v.cmdfil) + " sti=" + file(v.sticml, v.stifil) + " log=" + file(v.logcml, v.logfil) +
        " lon=" + file(v.loncml, v.logfil) + (silent ? " silent" : ""));
    for (int32_t k = 0; k < v.pgnumotherwordscommandline; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        say("word " + std::to_string(k + 1) + " [" + std::string(fixed::trim(v.pgotherwordscommandline[i])) + "] " +
            std::to_string(v.lenpgotherwordscmdline[i]));
    }
}

void prompts() {
    say("Pick a number from 1 to 9");
    int32_t number = 0;
    kvbet(1, 9, number, errmes);
    say("Continue? [y/n]");
    std::string choice(1, ' ');
    ansck(choice, "yn", errmes);
    say("Three reals");
    float reals[3] = {};
    bool doneok = false;
    kvinra(0, "kv", reals, 1, 3, 1, doneok, errmes);
    say("A name");
    std::string name = fixed::blanks(40);
    kvincs(name, errmes);
    std::ostringstream out;
    out << "got " << number << " " << choice << " " << reals[0] << " " << reals[1] << " " << reals[2] << " ["
        << fixed::trim(name) << "]";
    say(out.str());
}

void debug() {
    kvdbsl(mgdebg::vars().debg, errmes);
    std::string on = "debug on:";
    for (int32_t k = 1; k <= mgdebg::mmdeb; ++k) {
        if (mgdebg::is_on(k)) on += " " + std::to_string(k);
    }
    say(on);
}

int32_t log_unit() {
    char logch = 'n';
    int32_t unit = 0;
    kvlog(logch, unit, errmes);
    return unit;
}

void hold() {
    namespace fs = std::filesystem;
    for (int tries = 0; tries < 500; ++tries) {
        int logs = 0;
        for (const auto& entry : fs::directory_iterator(".")) {
            if (entry.path().filename().string().starts_with("kvx")) ++logs;
        }
        if (logs >= 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int i = 0; i < 3; ++i) say("hello from run " + first_word());
}

void cmf() {
    std::string name = fixed::make(first_word(), 512);
    mgecmf(name, errmes);
    say("file name [" + std::string(fixed::trim(name)) + "]");
}

}  // namespace

int child_programs::startup_run(int, char**) {
    kv_callinfo::init_callinfo(0.0f, false, 0);
    auto& v = kvbas1_variables::vars();
    v.pgmaxotherwordscommandline = 15;
    kvstrt(prognv, "2001-2025", true, false, "REVERI", 41000, errmes);
    // The temporary log is still open unless a log file named on the command line took
    // its place.
    bool tlogop = !(v.logcml || v.loncml);

    const char* list = std::getenv("STARTUP_SCENARIO");
    std::istringstream scenarios(list == nullptr ? "words" : list);
    std::string scenario;
    while (std::getline(scenarios, scenario, ',')) {
        if (scenario == "words") words();
        if (scenario == "prompts") prompts();
        if (scenario == "debug") debug();
        if (scenario == "hold") hold();
        if (scenario == "cmf") cmf();
        if (scenario == "temporary") say("temporary log " + units::file_name(log_unit()));
        if (scenario == "menu") {
            kvcbop(prognv, false, false, errmes);
            tlogop = false;
        }
        if (scenario == "fail") termination::error_stop("STARTUP_RUN", "E-Failure asked for", termination::ordinary_error);
    }
    kvtlg(tlogop, false, errmes);
    termination::kvstop(errmes);
}
