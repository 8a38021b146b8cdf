/*
 * Parks coefficient values in one header-array file per coefficient, brings them back on request
 * and clears away what the run created. mgrwcsscr writes or reads a copy under the path that
 * file_name builds; the directory and the read routine come from the services() slots, which a
 * layer above fills beforehand. make_directory and mgrwcsscr note what they create in the shared
 * made() record. That record tells a first copy from a rewrite and lists what remove_copies has to
 * delete at the end.
 */
#include "multistep/coefficient_scratch.h"

#include <filesystem>
#include <set>
#include <vector>

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/os_services.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace coefficient_scratch {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view caller = "MGRWCSSCR";
constexpr int32_t max_header_number = 9999;

// What this run made: the scratch directory and the copies written so far.
struct made_by_run {
    // Stays empty until make_directory has created and checked a directory; while it is empty,
    // remove_copies deletes files but no directory.
    std::string directory;
    // Numbers of the coefficients that have a copy from this run. Membership is what lets a second
    // "w" go ahead on a file that exists, where a first one would stop.
    std::set<int32_t> written;
    std::vector<std::string> files;
    void reset() { *this = made_by_run{}; }
};

made_by_run& made() {
    static run_state::registered<made_by_run> m;
    return m;
}

// Debug option 124 keeps the run's work files, the scratch copies among them.
bool keeping() { return mgdebg::is_on(124); }

}  // namespace

service_slots& services() {
    static service_slots s;
    return s;
}

// Stops the run unless csno lies in 1..numcs. With no directory service set, the directory part
// handed to kvflpn is empty text.
std::string file_name(int32_t csno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (csno < 1 || csno > m.numcs) {
        termination::error_stop(caller, "E-Unexpected THISCSNO: " + std::to_string(csno), termination::internal_error);
    }
    std::string name(fixed::trim(m.csnam(csno)));
    // A name of blanks trims to nothing; its first character is kept so that something still
    // stands in front of ".har".
    if (name.empty()) name = m.csnam(csno).substr(0, 1);
    const std::string directory = services().directory ? services().directory() : std::string();
    std::string full = fixed::blanks(512);
    kvflpn(fixed::trim(directory), name + ".har", full, errmes);
    return std::string(fixed::trim(full));
}

void mgrwcsscr(std::string_view action, int32_t thiscsno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRWCSSCR"};
    kv_callinfo::call_frame frame(name);
    const std::string_view act = fixed::trim(action);
    if (act != "w" && act != "r") {
        termination::error_stop(caller, "E-Unexpected ACTION: " + std::string(action), termination::internal_error);
    }
    const bool write = act == "w";
    int32_t unit = 0;
    std::string desc = "CSSCUN";
    kvuni2("new", unit, desc, errmes);
    // Comes before the test of the header limit because it also rejects numbers outside 1..numcs,
    // and the csnam lookups below rely on that.
    const std::string full = file_name(thiscsno, errmes);
    // The header holds at most four characters: a model of more coefficients is the user's.
    if (thiscsno > max_header_number) {
        const std::string coefficient(fixed::trim(mrmgcom1::vars().csnam(thiscsno)));
        kv_output::kv_to_out('t', 0, "\\\\n %% Coefficient \"", coefficient, "\" is number ", std::to_string(thiscsno),
                             " of the model: the scratch copies\\\\n  of the minimum-memory data job (debug option ",
                             "236) name at most ", std::to_string(max_header_number),
                             " coefficients: run without debug option 236.");
        termination::error_stop(caller, "E-THISCSNO too large for a scratch header", termination::reached_by_input);
    }
    // The first copy of a coefficient is a new file: one of that name is not this run's.
    const bool first = write && !made().written.contains(thiscsno);
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as existing. A query that
    // fails gives a type other than not_found and stops the run as well.
    if (first && fs::symlink_status(full, ec).type() != fs::file_type::not_found) {
        fixed::assign(errmes, "E-Scratch file " + full + " exists already");
        termination::error_stop(caller, errmes, termination::ordinary_error);
    }
    bool openok = false;
    {
        const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
        opflpn(unit, full, write ? "nwk" : "old", "header", openok, errmes);
        // A rewrite was registered with its first copy. Kept work files stay unregistered, since
        // registration is what gets them removed when the run fails.
        if (openok && first && !keeping()) run_cleanup::add_file(full);
    }
    if (!openok) termination::error_stop(caller, "E-Did not open scratch file", termination::ordinary_error);
    // Noted after the open has succeeded, so a copy that never came into being is neither taken
    // for rewritable nor listed for deletion.
    if (first) {
        made().written.insert(thiscsno);
        made().files.push_back(full);
    }
    // Writing and reading must agree on this text: coefficient 37 is stored and looked up under
    // "37".
    const std::string header = std::to_string(thiscsno);
    if (write) {
        program_hooks::value_write w;
        w.csvctp = "cs";
        w.csvcno = thiscsno;
        w.writeto = "har";
        w.wrun = unit;
        w.headin = header;
        w.speclname = fixed::make(mrmgcom1::vars().csnam(thiscsno), 70);
        ::mgwcuvv(w, errmes);
        clnwhf(unit, "keep", errmes);
    } else {
        // An unset slot is an empty std::function, and calling it would throw; the run stops with
        // a message instead.
        if (!services().read_values) {
            termination::error_stop(caller, "E-Not supplied by this program", termination::internal_error);
        }
        services().read_values(unit, header, thiscsno, errmes);
        clseq(unit, "keep", errmes);
    }
    kvunit("end", unit, errmes);
}

void make_directory(std::string_view directory, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MAKESCRATCHDIR"};
    kv_callinfo::call_frame frame(name);
    const std::string dir(fixed::trim(directory));
    // A repeated call for the directory already made has to return here: by then it may hold
    // copies, and the emptiness test below would stop the run.
    if (dir.empty() || dir == made().directory) return;
    const run_cleanup::creating stretch;  // an interrupt waits until the directory is registered
    kvmkdir(dir, errmes);
    std::error_code ec;
    // A directory that cannot be opened also yields the end iterator, so ec is tested too, after
    // the left side has set it.
    if (fs::directory_iterator(dir, ec) != fs::directory_iterator() || ec) {
        fixed::assign(errmes, "E-Scratch directory " + dir + " holds other files");
        termination::error_stop("MAKESCRATCHDIR", errmes, termination::ordinary_error);
    }
    made().directory = dir;
    if (!keeping()) run_cleanup::add_directory(dir);
}

// Files go before the directory, since fs::remove deletes a directory only when it is empty.
// Failures are ignored and the cleanup entries are dropped either way. When work files are kept,
// the return comes before the reset and the record stays as it is.
void remove_copies() {
    if (keeping()) return;
    made_by_run& m = made();
    std::error_code ignored;
    for (const std::string& file : m.files) {
        fs::remove(file, ignored);
        run_cleanup::forget_file(file);
    }
    if (!m.directory.empty()) {
        fs::remove(m.directory, ignored);
        run_cleanup::forget_directory(m.directory);
    }
    m.reset();
}

}  // namespace coefficient_scratch
