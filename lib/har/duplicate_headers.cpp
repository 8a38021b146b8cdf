/*
 * Keeps the run's answer to duplicate headers in two characters of the shared run flags, plus the
 * name of the first file where they were met. One routine serves four actions: "s" sets policy and
 * occurrence and forgets the file, "o" records a case and hands back the policy, "?" reads both
 * characters, and "m" warns from what the earlier calls left behind.
 */
#include "har/duplicate_headers.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"

namespace duplicate_headers {

// One object for the whole run, built at the first call; it carries the file name from "o" to "m".
module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace duplicate_headers

namespace {

constexpr int32_t policy_position = 16;
constexpr int32_t occurrence_position = 18;

bool is_policy(char c) { return c == 'd' || c == 'k' || c == 'w' || c == 'i'; }

// Stops the run unless an error is already being handled.
void stop_unless_error(std::string_view text, std::string& errmes) {
    // Returns quietly when errmes already holds an error, so callers put a valid value in place
    // before calling.
    if (fixed::begins_with(errmes, 'E')) return;
    fixed::assign(errmes, text);
    termination::error_stop("KVDPHS", text, termination::internal_error);
}

}  // namespace

void kvdphs(std::string_view action, char& dupfat, char& dupocc, int32_t dupun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDPHS"};
    kv_callinfo::call_frame frame(name);
    // References into the shared flags: assigning to them changes the policy and occurrence for
    // the whole run.
    char& policy = run_control::flags().position(policy_position);
    char& occurrence = run_control::flags().position(occurrence_position);
    std::string& first_file = duplicate_headers::vars().first_file;
    const std::string_view act = fixed::trim(action);

    if (act == "s") {
        // Same length, all blank, which "o" and "m" read as no file recorded.
        first_file = fixed::blanks(first_file.size());
        if (is_policy(dupfat)) {
            policy = dupfat;
        } else {
            policy = 'd';
            stop_unless_error("E-Unexpected DUPFAT value to set", errmes);
        }
        if (dupocc == 'y' || dupocc == 'n') {
            // A blank matches neither branch and leaves the occurrence as it was.
            occurrence = dupocc;
        } else if (dupocc != ' ') {
            occurrence = 'n';
            stop_unless_error("E-Unexpected DUPOCC value to set", errmes);
        }
    } else if (act == "o") {
        occurrence = dupocc;
        // Filled only while blank, so later files with duplicates do not replace the first.
        if (fixed::is_blank(first_file)) fixed::assign(first_file, units::file_name(dupun));
        dupfat = policy;
        // Policies "d" and "k" report an error through errmes without ending the run here; "w" and
        // "i" leave errmes alone. An error already there is kept.
        if ((policy == 'd' || policy == 'k') && !fixed::begins_with(errmes, 'E')) {
            fixed::assign(errmes, "E-Duplicate headers");
        }
    } else if (act == "?") {
        dupfat = policy;
        dupocc = occurrence;
        if (!is_policy(policy)) {
            policy = 'd';
            stop_unless_error("E-Unexpected value in KVRCON(16:16)", errmes);
        }
        if (occurrence != 'y' && occurrence != 'n') {
            occurrence = 'n';
            stop_unless_error("E-Unexpected value in KVRCON(18:18)", errmes);
        }
    } else if (act == "m") {
        // Policy "i" promises not even a warning.
        if (occurrence != 'y' || policy == 'd' || policy == 'k' || policy == 'i') return;
        // Reached only when the occurrence is "y" and the policy is not "d", "k" or "i".
        kv_output::kv_to_out_1('t', 0, " ");
        kv_output::kv_to_out_1('t', 0, "%%WARNING. There have been duplicate headers on at least one file.");
        if (!fixed::is_blank(first_file)) {
            kv_output::kv_to_out_1('t', 0, "First such file is");
            kv_output::kv_to_out_1('t', 0, fixed::trim(first_file));
        }
        kv_output::kv_to_out_1('t', 0, "See the LOG file (if is one) for details.");
        kv_output::kv_to_out_1('t', 0, " ");
        termination::kvwrn("in", 1);
        // An earlier message, even a warning, takes precedence over this one.
        if (fixed::is_blank(errmes)) fixed::assign(errmes, "W-Have been duplicate headers");
    } else {
        stop_unless_error(std::string("E-Unexpected ACTION=").append(action), errmes);
    }
}
