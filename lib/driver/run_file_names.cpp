/*
 * Collects the files a run is going to write, each paired with a text saying what it is, and has
 * the list checked against itself and the inputs named by the Command file's statements. The list
 * grows in stages: log, data files, copies of updated data, the caller's own new files, then those
 * that only a simulation writes. The check comes after the last stage, because it needs the whole
 * list.
 */
#include "driver/run_file_names.h"

#include <string>
#include <string_view>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/run_control.h"
#include "closure/closure_saving.h"
#include "driver/final_updated_data.h"
#include "multistep/mslave.h"
#include "runfiles/data_files.h"
#include "runfiles/work_files.h"
#include "shocks/subtotals_file.h"
#include "startup/command_file_inputs.h"
#include "stepsolve/submatrix_info_file.h"
#include "tables/mrmgcom1.h"

namespace run_file_names {

namespace {

// A file named by a one-value statement: its name and what it is with the statement.
file_conflicts::use named_by(std::string_view name, std::string_view what, std::string_view phrase) {
    const std::string file(fixed::trim(name));
    // For example, the name "a.svi" with the phrase "SVI file =" gives: SVI file ("SVI file =
    // a.svi ;").
    return {file, std::string(what) + R"( (")" + std::string(phrase) + " " + file + R"( ;"))"};
}

}  // namespace

void refuse_conflicts(const run_startup::program_run& r, const run_setup::values& v,
                      const run_new_files::new_files& own) {
    const program_options::settings& o = r.model.options;
    // A run without a Command file, and a servant, leave here with nothing checked.
    if (!o.iscmdf || mslave::vars().isslave) return;
    std::string errmes = fixed::blanks(70);
    std::vector<file_conflicts::use> written;
    char logch = 'n';
    int32_t logun = 0;
    kvlog(logch, logun, errmes);
    if (logch != 'n') written.push_back({std::string(fixed::trim(kvbas1_variables::vars().logfil)), "log file"});
    // Both the program and this run's settings must ask for updated data; the flag selects the
    // written files and the updated files alike.
    const bool doud = r.model.head.pgdoud && v.doud;
    for (auto& u : data_files::written_files(mrmgcom1::vars(), v.pgdowr, doud)) written.push_back(std::move(u));
    data_files::run_settings data = run_setup::data_settings(r, v);
    // Set on the local copy before it is used below for the terminal data and the intermediate
    // files; the run's own settings stay as they are.
    data.nsint = work_files::subintervals(v.files);
    std::vector<file_conflicts::use> updated = data_files::updated_files(mrmgcom1::vars(), doud);
    // Kept as a named list because it is used twice: these files are written themselves, and they
    // also join the updated files from which the kept copies are worked out. They must be in that
    // list before kept_updated_copies runs.
    const auto terminal = data_files::updated_terminal_data(mrmgcom1::vars(), data, errmes);
    written.insert(written.end(), terminal.begin(), terminal.end());
    updated.insert(updated.end(), terminal.begin(), terminal.end());
    for (auto& u : kept_updated_copies(updated)) written.push_back(std::move(u));
    written.insert(written.end(), own.uses.begin(), own.uses.end());
    if (kv_callinfo::writes_callgraph()) {
        written.push_back({std::string(kv_callinfo::callgraph_file),
                           R"(call-graph file of the traced run ("--trace=)" +
                               std::to_string(kv_callinfo::cinfo().info_limit) + R"(" on the command line))"});
    }
    for (auto& u : data_files::intermediate_files(mrmgcom1::vars(), data, errmes)) written.push_back(std::move(u));
    if (v.pgdsim) {
        if (o.wrcli) written.push_back(named_by(o.clifil, "Closure Information file", "closure information file ="));
        if (o.wrsvi) written.push_back(named_by(o.svifil, "SVI file", "SVI file ="));
        if (o.wrcdi) {
            written.push_back(named_by(o.cdifil, "Condensation Information file", "condensation information file ="));
        }
        const auto& run = mgrun1::vars();
        if (run.wrsmz) {
            file_conflicts::use smz = named_by(run.smzfil, "Submatrix Nonzeros Information file",
                                               "submatrix nonzeros information file =");
            // The name compared is the one submatrix_nonzeros_file derives, while the description
            // still quotes the name as the user's statement gave it.
            smz.name = submatrix_nonzeros_file(run.smzfil);
            written.push_back(smz);
        }
        // The work file's name is derived from the solution file's, so without a solution name
        // there is nothing to add.
        if (v.nsubto > 0 && !own.solution.empty()) {
            written.push_back({subtotals_file_name(own.solution), "subtotals work file, " + own.after});
        }
        for (auto& u : closure_saving::written_files(errmes)) written.push_back(std::move(u));
    }
    file_conflicts::refuse_conflicts(written, command_file_inputs::statement_inputs());
    // Kept under debug switch 124, the subtotals work file would take the place of a file of its
    // name at the end; it is opened only once the subtotal statements are read, after the first pass.
    if (v.pgdsim && v.nsubto > 0 && !own.solution.empty() && mgdebg::is_on(124)) {
        file_conflicts::refuse_existing_work_file(subtotals_file_name(own.solution), "subtotals work file");
    }
}

}  // namespace run_file_names
