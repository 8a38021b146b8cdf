#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/debug_options.h"
#include "cmdfile/kvcm.h"
#include "driver/run_startup.h"
#include "files/sequential_files.h"
#include "runfiles/auxiliary_files.h"
#include "runfiles/run_files.h"
#include "sets/element_store_startup.h"
#include "startup/startup_checks.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "terminal/prompted_file_names.h"
#include "terminal/temporary_log.h"

namespace fuzz_support {

namespace {

// kvxx1.log ... kvx99.log, the temporary logs' names.
bool is_temporary_log_name(const std::string& name) {
    if (name.size() != 9 || !name.starts_with("kvx") || !name.ends_with(".log")) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return (name[3] == 'x' || digit(name[3])) && digit(name[4]);
}

}  // namespace

void reset_state() {
    // A run that returned leaves its temporary log, and a Command file with errors keeps it as
    // the log it points the user to; the next run would take the next name, and after 99 of
    // them none would be left. The fuzzer runs in a directory of its own.
    const int32_t log = temporary_log::vars().unit;
    if (log != 0) units::close(log, units::close_mode::remove);
    run_state::reset_all();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
        if (e.is_regular_file() && is_temporary_log_name(e.path().filename().string())) {
            std::filesystem::remove(e.path(), ec);
        }
    }
}

void reset_run() {
    reset_state();
    const run_startup::identity id;
    std::string errmes = fixed::blanks(70);
    run_startup::set_start_values();
    run_startup::library_startup(id, errmes);
}

int32_t open_input(const std::string& name, units::file_form form) {
    int32_t unit = 0;
    std::string errmes = fixed::blanks(70);
    kvunit("new", unit, errmes);
    units::open_options o;
    o.status = units::file_status::old_file;
    o.action = units::file_action::read;
    o.form = form;
    if (units::open(unit, name, o) != 0) std::abort();
    return unit;
}

void begin_input(const std::string& name, const uint8_t* data, std::size_t size) {
    reset_run();
    write_input(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

int32_t open_saved_input(const std::string& stem, const std::string& suffix, const uint8_t* data, std::size_t size) {
    begin_input(stem + suffix, data, size);
    std::string errmes = fixed::blanks(70);
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    std::string fname = fixed::blanks(512);
    bool openok = false;
    run([&] { opflps(unit, "old", "unformatted", stem, suffix, fname, openok, errmes); });
    return openok ? unit : 0;
}

void write_input(const std::string& name, std::string_view bytes) {
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void read_command_file(const std::string& name) {
    std::string errmes = fixed::blanks(70);
    std::string newname = fixed::blanks(512);
    mgrwcmf(name, newname, errmes);
    store_statements_and_debug_options(errmes);
}

int32_t read_description(const std::string& root, run_startup::model_start& m) {
    std::string errmes = fixed::blanks(70);
    // Files of several models serve as seeds: their creation stamps are not matched to one program's.
    mgdebg::debg(26) = 1;
    // The files are found by the name given, not beside the program.
    kvbas1_variables::vars().programfullpathnameknown = false;
    auto& b = mgbas1::vars();
    fixed::assign(b.axsfil, root);
    fixed::assign(b.axtfil, root);
    mgoaxf("mg", b.axsfil, b.axtfil, false, errmes);
    const int32_t axtun = run_files::vars().mgun1.axtun;
    startup_checks::read_table_file_headers(axtun, m.axt, errmes);
    run_startup::identity id;
    run_startup::read_model_tables(id, m, errmes);
    auto& t = mrmgcom1::vars();
    int32_t el2un = 0;
    mgrfe(axtun, t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, errmes);
    // As in the driver: a run that fails before the elements are loaded leaves no scratch file.
    termination_types::set_file_handle(el2un, "element scratch file", "delete");
    return el2un;
}

}  // namespace fuzz_support

// Once per process: a fatal exit throws process_exit::exit_called, the run's reports of
// damaged input (expected here) stay off the fuzzer's output, and the terminal has no input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    process_exit::throw_on_exit();
    // The parsers use no threads; idle OpenMP workers would only spin.
    setenv("OMP_NUM_THREADS", "1", 1);
    // Work files of the run (those of the extra statements) go beside it.
    setenv("TEMP", std::filesystem::current_path().c_str(), 1);
    // KORVINE_FUZZ_OUTPUT set keeps them, to read a finding's report when its input is run again.
    if (std::getenv("KORVINE_FUZZ_OUTPUT") == nullptr && std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    // A question at the terminal (a debug option may ask one) meets the end of its input.
    if (std::freopen("/dev/null", "r", stdin) == nullptr) std::abort();
    return 0;
}
