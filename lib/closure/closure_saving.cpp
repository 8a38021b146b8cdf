// Saving the closure to Environment and LU files.
#include "closure/closure_saving.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/file_names.h"
#include "base/installation_constants.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/new_results.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/io_failures.h"
#include "files/sequential_files.h"
#include "har/creation_info.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/write_style.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"

namespace {

constexpr std::size_t file_name_length = 512;

[[noreturn]] void refuse(std::string_view report, std::string_view text, std::string& errmes) {
    kv_output::kv_to_out_1('t', 0, report);
    error_text::stop_with_errmes("NVESVKV", text, termination::ordinary_error, errmes);
}

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, text); }

// The value of the statement that begins with `phrase` (its fourth word) without `suffix`;
// empty when there is no such statement. `suffix` becomes the one the statement writes, in
// its letter case, when it writes one; `written` the value as the statement writes it.
std::string statement_name(std::string_view phrase, std::string& suffix, std::string& written, std::string& errmes) {
    bool found = false;
    std::string name(file_name_length, ' ');
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(phrase, 'c', 4, found, name, ival, rval, kvcm::vars().store, errmes);
    if (!found) return {};
    written = fixed::trim(name);
    suffix = cut_suffix(name, suffix, errmes);
    return std::string(fixed::trim(name));
}

// "<cmf>" in an LU file's name replaced by the Command file's name less ".cmf", when it has that suffix.
std::string with_command_file_root(const std::string& lunam, std::string& errmes) {
    const std::string_view cmdfil = fixed::trim(kvbas1_variables::vars().cmdfil);
    constexpr std::string_view cmf = ".cmf";
    bool is_cmf = false;
    if (cmdfil.size() > cmf.size()) icceq2(cmdfil.substr(cmdfil.size() - cmf.size()), cmf, is_cmf, errmes);
    if (!is_cmf) return lunam;
    std::string name = fixed::make(lunam, file_name_length);
    kvreps("cmf", true, cmdfil.substr(0, cmdfil.size() - cmf.size()), name, errmes);
    return std::string(fixed::trim(name));
}

// The same file by name (letter case aside, suffix removed) or, when the old one exists, on
// disk (both names with the suffix).
bool same_file(std::string_view saved, std::string_view spfile, std::string_view suffix, std::string& errmes) {
    std::string old = fixed::make(fixed::trim(spfile), file_name_length);
    kvomsf(old, suffix, errmes);
    bool same = false;
    icceq2(saved, old, same, errmes);
    if (same) return true;
    std::error_code ec;
    const std::string ending(fixed::trim(suffix));
    const std::filesystem::path new_path = std::string(saved) + ending;
    const std::filesystem::path old_path = std::string(fixed::trim(old)) + ending;
    return std::filesystem::exists(old_path, ec) && std::filesystem::equivalent(new_path, old_path, ec);
}

// The Environment file to be saved is the one the closure comes from: refused before the
// simulation, naming both statements.
[[noreturn]] void refuse_saving_over_the_closures_file(const closure_saving::save_request& r, std::string_view written,
                                                       std::string& errmes) {
    say("\\\\n %% The statements \"" + r.envstatement + " ;\" and \"save Environment file " + std::string(written) +
        " ;\"\\\\n    name the same file: a run cannot save its closure over the Environment file it reads.");
    if (r.modenv) {
        refuse("\\\\n %% Cannot save a new Environment file with same name as the old Environment file being "
               "modified.",
               "E-Modify/Save Environment file must not have same name", errmes);
    }
    refuse(" ", "E-File name conflict", errmes);
}

// What the Command file asks for: 'e', 'l', 'b' or 'n', with the names of the files and their
// suffixes as written.
char command_file_choice(const closure_saving::save_request& r, std::string& envsuf, std::string& lusuf,
                         std::string& envnam, std::string& lunam, std::string& errmes) {
    std::string written;
    envnam = statement_name("save Environment file", envsuf, written, errmes);
    if (!envnam.empty() && !r.envstatement.empty() && same_file(envnam, r.spfile, envsuf, errmes)) {
        refuse_saving_over_the_closures_file(r, written, errmes);
    }
    lunam = statement_name("save LU file", lusuf, written, errmes);
    if (!lunam.empty()) {
        if (r.useolu) {
            refuse("\\\\n Cannot save an LU file when are using one.", "E-Cannot save LU file if using one", errmes);
        }
        if (!r.dosim) {
            refuse("\\\\n Cannot save an LU file when are not doing a simulation.", "E-Cannot save LU file when no sim",
                   errmes);
        }
        if (r.ludecomposetranspose) {
            refuse("\\\\n Cannot save an LU file when are LU decomposing transpose of LHS Matrix.",
                   "E-Cannot save LU file when LU decompose transpose", errmes);
        }
        lunam = with_command_file_root(lunam, errmes);
    }
    if (!envnam.empty()) return lunam.empty() ? 'e' : 'b';
    return lunam.empty() ? 'n' : 'l';
}

// The user's answer at the terminal.
char terminal_choice(const closure_saving::save_request& r, std::string& errmes) {
    std::string choice(1, ' ');
    if (r.useolu || !r.dosim || r.ludecomposetranspose) {
        say("\\\\n  Do you wish to save an Environment file  [e] or not [N]?");
        ansck(choice, " en", errmes);
    } else {
        bool fullp = true;
        kvfprt(fullp, errmes);
        if (fullp) {
            say("\\\\n  Do you wish to save an");
            say("  LU file                     [l]\\\\n  or an Environment file      [e]");
            say("  or both of these            [b]\\\\n  or neither of these?        [N] (the default)");
        } else {
            say("\\\\n  Save E(nvironment file) L(U file) B(oth) N(one:default) ?");
        }
        ansck(choice, " lebn", errmes);
    }
    return choice[0] == ' ' ? 'n' : choice[0];
}

// XXVN, the file's version 1: a header of a header-array file; on a "4b" file a tag record
// and one block, as its other records.
void write_version(int32_t unit, std::string_view style, std::string_view long_name, std::string& errmes) {
    const std::array<int32_t, 1> version{1};
    if (style != "4b") {
        putiv(unit, "XXVN", version, 1, 1, 1, 1, fixed::make(long_name, 70), errmes);
        return;
    }
    constexpr std::string_view tag = "XXVN";
    if (const int32_t ios = units::write_record(unit, std::as_bytes(std::span(tag.data(), tag.size()))); ios != 0) {
        stop_on_write_failure("NVESVKV", "E-Write error", ios, unit, errmes);
    }
    int32_t mmrli = 0;
    kvbnf1("mmrli", mmrli, errmes);
    wr1i1b(unit, version, 1, 1, mmrli, "    ", errmes);
}

// The kind of file the run's Environment-file style makes.
std::string_view saved_kind() { return kvbas1_variables::vars().programenvfilewritetype == "4b" ? "unformatted" : "header"; }

// Opens the file (by the Command file's name, or asking for one), and writes what comes
// before the closure and the closure itself; false when it did not open.
bool save_to(const closure_saving::save_request& r, const environment_file::closure& c, bool lu,
             std::string_view name, std::string_view suffix, bool iscmdf, std::string& errmes) {
    std::string fname(file_name_length, ' ');
    if (!iscmdf) {
        say(lu ? "\\\\n  NAME OF LU FILE TO BE SAVED" : "\\\\n  NAME OF ENVIRONMENT FILE TO BE SAVED");
        say(lu ? "  ---------------------------" : "  ------------------------------------");
        return save_closure_at_prompt(r.savun, lu, r.prognv, c, fname, errmes);
    }
    say("");
    bool opened = false;
    opflps(r.savun, "new", saved_kind(), name, suffix, fname, opened, errmes);
    if (opened) write_saved_closure(r.savun, lu, r.prognv, c, errmes);
    return opened;
}

}  // namespace

void write_saved_closure(int32_t unit, bool lu, std::string_view prognv, const environment_file::closure& c,
                         std::string& errmes) {
    const std::string style = kvbas1_variables::vars().programenvfilewritetype;
    // A header-array file gets creation information only beside a "4b" Equations file,
    // as the readers of saved closures read none.
    if (style == "4b") {
        wrcref(unit, prognv, "unformatted", errmes);
    } else if (kvbas1_variables::vars().programeqfilewritetype == "4b") {
        wrcref(unit, prognv, "header", errmes);
    }
    std::string written_style = style;
    kvflwt("wr", unit, written_style, errmes);
    write_version(unit, style, lu ? "LU file Version number" : "Environment file Version number", errmes);
    wren4(unit, c, errmes);
}

bool save_closure_at_prompt(int32_t unit, bool lu, std::string_view prognv, const environment_file::closure& c,
                            std::string& fname, std::string& errmes) {
    bool opened = false;
    opapps(unit, "new", saved_kind(), file_suffix(lu ? "lu" : "env", errmes), fname, opened, errmes);
    if (opened) write_saved_closure(unit, lu, prognv, c, errmes);
    return opened;
}

std::vector<file_conflicts::use> closure_saving::written_files(std::string& errmes) {
    std::vector<file_conflicts::use> uses;
    const statements_left_untaken untaken(kvcm::vars().store);
    const auto add = [&](std::string_view phrase, std::string_view code, std::string_view what, bool lu) {
        std::string suffix = file_suffix(code, errmes);
        std::string written;
        std::string name = statement_name(phrase, suffix, written, errmes);
        if (name.empty()) return;
        if (lu) name = with_command_file_root(name, errmes);
        uses.push_back({name + suffix, std::string(what) + R"( (")" + std::string(phrase) + " " + written + R"( ;"))"});
    };
    add("save Environment file", "env", "Environment file", false);
    add("save LU file", "lu", "LU file", true);
    return uses;
}

void nvesvkv(const closure_saving::save_request& r, const environment_file::closure& c, bool& savelu,
             std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVESVKV"};
    kv_callinfo::call_frame frame(name);
    std::string envsuf = file_suffix("env", errmes);
    std::string lusuf = file_suffix("lu", errmes);
    savelu = false;
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    std::string envnam;
    std::string lunam;
    const char savean =
        iscmdf ? command_file_choice(r, envsuf, lusuf, envnam, lunam, errmes) : terminal_choice(r, errmes);
    if (savean == 'e' || savean == 'b') {
        if (save_to(r, c, false, envnam, envsuf, iscmdf, errmes)) {
            kviefn(0, r.savun, " Saved Environment file", errmes);
            const std::string saved = units::file_name(r.savun);
            clseq(r.savun, "keep", errmes);
            termination_types::remove_if_run_fails(saved);
            new_results::note_new_file(saved);
        }
    }
    if (savean == 'l' || savean == 'b') {
        savelu = save_to(r, c, true, lunam, lusuf, iscmdf, errmes);
        if (savelu) new_results::note_new_file(units::file_name(r.savun));
    }
}
