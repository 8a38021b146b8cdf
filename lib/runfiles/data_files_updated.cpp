// The updated (slot 2) and intermediate (slots 3 to 9) versions of the data files.
#include <string>

#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "multistep/mslave.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "terminal/prompted_file_names.h"

namespace {

using data_files::afn;
using data_files::afs;
using data_files::is_updated;
using data_files::replace_cmf;
using data_files::stop;

// Names the updated versions of the data and creates each one once, early in the run, so that a
// bad or clashing name shows up before the simulation. mgoadf_updated first takes the "updated
// file" statements into slot 2, then passes each row through name_updated_row and
// create_updated_row. The rows are the logical files, then terminal data, then FORMULA(INITIAL)
// data, whose name is held in the settings and not in the name table. In recovery mode without a
// Command file, a clash sends the row back to be named again. updated_terminal_data only reports a
// name and leaves the statement for the later pass.
constexpr std::string_view placeholder = "KVXXX";

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, std::string(text)); }

// "updated file <logical name> = <name> ;" statements into slot 2.
void read_updated_statements(mrmgcom1::variables& t, std::string& errmes) {
    auto& store = kvcm::vars().store;
    int32_t number = 0;
    for (cmgnck("updated file", number, store, errmes); number != 0; cmgnck("updated file", number, store, errmes)) {
        int32_t at = 0;
        const int32_t f = data_files::statement_file(t, number, 2, at, errmes);
        if (f == 0) return;
        const std::string lname = trimmed(t.fllnam(f));
        // This test comes before the name is read, so a NEW file is refused whatever name the
        // statement gives.
        if (fixed::trim(t.fltyp(f)) == "new") {
            cmsep("sm", number, at, store, errmes);
            kv_output::kv_to_out('t', 0, R"(\\n %% Logical file ')", lname,
                                 R"(' is a NEW file so must not\\n  produce updated version of it.)");
            stop("E-Do not update NEW file", termination::ordinary_error, errmes);
        }
        // Relies on slot 2 being blank until a statement fills it, so the names must not be set
        // before this function runs.
        if (!fixed::is_blank(afn(t, f, 2))) {
            cmsep("sm", number, at, store, errmes);
            kv_output::kv_to_out('t', 0, R"(\\n %% Name of updated version of file ')", lname,
                                 R"('\\n  has been specified twice on the Command file.)");
            stop("E-Updated file name specified twice", termination::ordinary_error, errmes);
        }
        int32_t nextp = 0;
        // The "=" is expected as word 3, the name is word 4 and the ";" is word 5; "<cmf>" is
        // replaced only after the whole statement has been checked.
        cmexwd("=", 1, nextp, 3, number, store, errmes);
        std::string value = data_files::statement_name(number, 4, 512, at, errmes);
        cmexwd(";", 1, nextp, 5, number, store, errmes);
        replace_cmf(value, errmes);
        fixed::assign(afn(t, f, 2), value);
        if (!is_updated(t, f)) {
            kv_output::kv_to_out('t', 0, R"(\\n %% For information only. Nothing read from logical file ')", lname,
                                 R"(' is\\n )", " updated so an updated version of this file will not be produced.");
            kv_output::kv_to_out('t', 0, R"( [Thus a statement of the form\\n  "updated file )", lname,
                                 R"( = ... ;"\\n is not needed in your Command file.])");
            // Blanking the slot drops the unwanted name. It also means that a second statement for
            // the same file gets this note again and not the "specified twice" error.
            fixed::assign(afn(t, f, 2), "");
        }
    }
}

// A one-value statement into `value` with "<cmf>" replaced; false when absent.
bool one_value(std::string_view key, int32_t wrdno, std::string& value, std::string& errmes) {
    // wrdno is the position of the value, counting the words of the key and the "=": "updated
    // terminal data =" has four, so its value is word 5, and "updated formula initial data =" puts
    // it at 6. When the statement is absent, value keeps what it held.
    bool found = false;
    std::string cval = fixed::blanks(512);
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(key, 'c', wrdno, found, cval, ival, rval, kvcm::vars().store, errmes);
    if (found) {
        replace_cmf(cval, errmes);
        fixed::assign(value, cval);
    }
    return found;
}

// The name of "updated terminal data = <name> ;" into `value`; false when absent.
bool terminal_data_statement(std::string& value, std::string& errmes) {
    // Shared by the naming of the terminal row and by updated_terminal_data, so that both look for
    // the same statement.
    return one_value("updated terminal data =", 5, value, errmes);
}

// A clash between two names: asks again in recovery mode at the terminal, otherwise stops.
bool ask_again_or_stop(bool iscmdf, bool isrec, std::string_view rerun, std::string_view text, std::string& errmes) {
    // Either returns true or stops the run; it never returns false. The callers then return false
    // themselves, which starts the naming of the row again.
    if (isrec && !iscmdf) {
        say(" Please enter your answer again.");
        return true;
    }
    say(rerun);
    stop(text, termination::ordinary_error, errmes);
}

// With numfl 3 and both flags set, ntodo is 5: rows 1 to 3 are logical files, 4 is terminal data
// and 5 is formula data. With suvfi alone, ntodo is 4 and row 4 is formula data. ntodo must
// therefore be counted from the same two flags, or the last row would be taken for the wrong kind.
struct updated_rows {
    int32_t numfl = 0;
    int32_t ntodo = 0;
    bool extuf = false;
    bool suvfi = false;
    bool is_logical(int32_t i) const { return i <= numfl; }
    bool is_terminal(int32_t i) const { return extuf && i == numfl + 1; }
    bool is_formula_initial(int32_t i) const { return suvfi && i == ntodo; }
};

// The updated name of row i: slot 2, or the FORMULA(INITIAL) file.
std::string& updated_name(mrmgcom1::variables& t, data_files::run_settings& s, const updated_rows& rows, int32_t i) {
    // Returned by reference, so a name entered while the file is opened is stored where the row's
    // name belongs.
    return rows.is_formula_initial(i) ? s.suifil : afn(t, i, 2);
}

// Terminal and formula rows have no logical name, so messages show an empty one for them.
std::string row_name(mrmgcom1::variables& t, int32_t i) {
    return i <= t.numfl ? trimmed(t.fllnam(i)) : std::string();
}

// Names row i of the updated files; false when the row has nothing to create.
bool name_updated_row(mrmgcom1::variables& t, data_files::run_settings& s, const updated_rows& rows, int32_t i,
                      bool iscmdf, std::string& errmes) {
    if (rows.is_logical(i)) {
        // False here makes the caller go on to the next row, so a file that is not selected or not
        // updated gets no heading and no file.
        if (!t.flsm(i).value || !is_updated(t, i)) return false;
        const std::string lname = row_name(t, i);
        kv_output::kv_to_out('t', 0, R"(\\n UPDATED VERSION OF DATA FILE WITH LOGICAL NAME ')", lname, "'");
        // The heading above is 50 characters long without the logical name, so a 4-character name
        // gives a line of 54: one blank and 53 dashes. The cap of 75 takes effect for names longer
        // than 25 characters.
        std::string line(std::min<std::size_t>(50 + fixed::significant_length(lname), 75), '-');
        line[0] = ' ';
        say(line);
        if (iscmdf && fixed::is_blank(afn(t, i, 2))) {
            kv_output::kv_to_out('t', 0, R"(\\n %% No name has been given to updated data file with logical name ')",
                                 lname, "'.");
            kv_output::kv_to_out('t', 0, R"( (Put a statement of the form\\n  "updated file )", lname,
                                 R"( = <file_name> ;"\\n in your Command file.))");
            stop("E-One updated data file not named", termination::ordinary_error, errmes);
        }
        return true;
    }
    if (rows.is_terminal(i)) {
        const bool updterm = t.fludst(i)[0] == 'y';
        if (updterm) say(R"(\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\n  READ INITIALLY FROM THE TERMINAL)");
        // Without a Command file there is no statement to look for; the name is left to opfile in
        // create_updated_row.
        if (!iscmdf) return updterm;
        const bool found = terminal_data_statement(afn(t, i, 2), errmes);
        if (found && !updterm) {
            say(R"(\\n %% For information only. Nothing read from the terminal is updated\\n  so an updated version of terminal data will not be produced.)");
            say(R"( [Thus a statement of the form\\n  "updated terminal data = <file_name> ;"\\n is not needed in your Command file.])");
            fixed::assign(afn(t, i, 2), "");
            return false;
        }
        if (!found && updterm) {
            say(R"(\\n %% No name has been given to the file to hold updated versions of\\n   data read initially from the terminal..)");
            say(R"( (Put a statement of the form\\n  "updated terminal data = <file_name> ;"\\n in your Command file.))");
            stop("E-Updated terminal data file not named", termination::ordinary_error, errmes);
        }
        // The two mixed cases are dealt with above, so found and updterm agree here: the row is
        // created if both are true and skipped if neither is.
        return found;
    }
    say(R"(\\n FILE TO CONTAIN UPDATED VERSIONS OF DATA\\n  SET INITIALLY VIA FORMULA(INITIAL)s)");
    // Without a Command file the first test already decides, and no statement is looked for.
    if (!iscmdf || one_value("updated formula initial data =", 6, s.suifil, errmes)) return true;
    if (s.dopostsimpass1) {
        const std::string root = data_files::command_file_root();
        // In this pass a missing name is not an error. With root "sim" the file becomes
        // "sim-suifil.ud0", and without a root "KVXXX.ud0".
        fixed::assign(s.suifil, root.empty() ? std::string(placeholder) + ".ud0" : root + "-suifil.ud0");
        return true;
    }
    say(R"(\\n %% No name has been given to the file to hold updated versions of\\n   data set initially via FORMULA(INITIAL)s..)");
    say(R"( (Put a statement of the form\\n  "updated formula initial data = <file_name> ;"\\n in your Command file.))");
    stop("E-Updated formula initial data file not named", termination::ordinary_error, errmes);
}

// Checks, creates and closes row i of the updated files; false when the row is to be named again.
bool create_updated_row(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s,
                        const updated_rows& rows, int32_t i, bool iscmdf, bool isrec, std::string& errmes) {
    const bool fi = rows.is_formula_initial(i);
    std::string& name = updated_name(t, s, rows, i);
    // Checked before the file is opened as "new", so that the original data file of any logical
    // file, not just of this row, is not opened for writing under its own name.
    for (int32_t f = 1; f <= t.numfl; ++f) {
        if (fixed::is_blank(afn(t, f, 1)) || !data_files::same_file_name(name, afn(t, f, 1))) continue;
        say(R"(\\n %% Names for updated data files must\\n  not be the same as for any original data file.)");
        kv_output::kv_to_out('t', 0, R"( But you have used the same name ")", trimmed(name),
                             R"("\\n  for updated logical file ")", row_name(t, i), R"(" as for\\n  original logical file ")",
                             trimmed(t.fllnam(f)), R"(".)");
        ask_again_or_stop(iscmdf, isrec, R"( Please re-run the program and choose a different \\n  name for the updated data file.)",
                          "E-Update file name same as orig file name", errmes);
        return false;
    }
    // Formula data is written as a header file, terminal data as text; a logical file keeps the
    // format of its original.
    const bool header = fi || (rows.is_logical(i) && t.flfm(i)[0] == 'h');
    const std::string_view ftype = header ? "header" : "formatted";
    bool openok = false;
    if (iscmdf) {
        // This check and the opening by name apply only with a Command file, where the name is
        // known beforehand. At the terminal no name has been set yet, and opfile has to supply it.
        file_conflicts::refuse_if_read(name, i <= t.numfl ? "updated version of data file with logical name '" +
                                                         row_name(t, i) + "'"
                                                   : std::string("updated data file"));
        opflpn(u.wrun, name, "new", ftype, openok, errmes);
    } else {
        opfile(u.wrun, "new", ftype, name, openok, errmes);
    }
    if (!openok) {
        stop("E-Unable to open updated data file", termination::ordinary_error, errmes);
    }
    data_files::delete_if_run_fails(u.wrun);
    // Closed now and written at the end: a run that fails in between leaves no empty file.
    termination_types::remove_if_run_fails(trimmed(name));
    bool isrpt = false;
    int32_t rptun = 0;
    kvrpt(isrpt, rptun, errmes);
    // The formula file goes into the report only if the user asked for it. The other rows are
    // reported whenever a report is being written.
    if (isrpt && (!fi || s.suvfiaskedbyuser))
        data_files::report_data_file(rptun, header, "updated", row_name(t, i), u.wrun, "", errmes);
    // The formula file has no place in the table of names and states, so setting a state for it
    // would mark a row it does not own.
    if (!fi) fixed::assign(afs(t, i, 2), "w");
    // Terminal and formula files are created only as a trial and removed at once; the files of
    // logical rows stay on disk. A header file needs its own closing routine.
    if (!rows.is_logical(i)) {
        clseq(u.wrun, "delete", errmes);
    } else if (header) {
        clnwhf(u.wrun, "keep", errmes);
    } else {
        clseq(u.wrun, "keep", errmes);  // the next file created on the write unit needs it free
    }
    if (!fi) fixed::assign(afs(t, i, 2), "n");
    // Looking back is enough, because each later row makes the same comparison on its own turn.
    // Rows without an updated name are blank and are passed over.
    for (int32_t j = 1; j < i; ++j) {
        const std::string& earlier = updated_name(t, s, rows, j);
        if (fixed::is_blank(earlier) || !data_files::same_file_name(earlier, name)) continue;
        say(R"(\\n %% Names for updated data files must\\n  be different for different logical files.)");
        kv_output::kv_to_out('t', 0, " But you have used the same name '", trimmed(name), R"('\\n  for logical files ')",
                             row_name(t, j), "' and '", row_name(t, i), "'.");
        ask_again_or_stop(iscmdf, isrec, " Please re-run the program and choose different names for one of these.",
                          "E-Update file name problem", errmes);
        return false;
    }
    return true;
}

}  // namespace

namespace data_files {
// Gives an empty list when no updated terminal file will be made or its statement is absent. The
// name goes into a local string because t must stay unchanged.
std::vector<file_conflicts::use> updated_terminal_data(const mrmgcom1::variables& t, const run_settings& s,
                                                       std::string& errmes) {
    if (!s.pgdoud || !s.doud || !s.extuf || t.fludst(t.numfl + 1)[0] != 'y') return {};
    std::string name = fixed::blanks(512);
    // Has to be in place before the statement is read, since name_updated_row reads the same
    // statement later and stops the run if it is not found while terminal data is updated.
    const statements_left_untaken untaken(kvcm::vars().store);
    if (!terminal_data_statement(name, errmes)) return {};
    const std::string file = trimmed(name);
    return {{file, R"(updated terminal data ("updated terminal data = )" + file + R"( ;"))"}};
}
}  // namespace data_files

void mgoadf_updated(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s, bool iscmdf,
                    bool isrec, std::string& errmes) {
    // Comes before the loop, which treats a blank slot 2 under a Command file as a missing
    // statement.
    if (iscmdf) read_updated_statements(t, errmes);
    updated_rows rows;
    rows.numfl = t.numfl;
    rows.extuf = s.extuf;
    rows.suvfi = s.suvfi;
    rows.ntodo = t.numfl + (s.extuf ? 1 : 0) + (s.suvfi ? 1 : 0);
    for (int32_t i = 1; i <= rows.ntodo; ++i) {
        bool done = false;
        while (!done) {
            // Leaves the inner loop only, so the remaining rows are still handled.
            if (!name_updated_row(t, s, rows, i, iscmdf, errmes)) break;
            // Works on slot 2 of the name table, so it is left out for the formula row, whose name
            // is not kept there.
            if (iscmdf && !rows.is_formula_initial(i)) mgcfn(t.mmnfl, t.afn, i, 2, errmes);
            // A slave needs the names but creates nothing. The test must come after the naming and
            // before create_updated_row, or several processes would create the same files.
            if (mslave::vars().isslave) break;
            // False comes back only after a clash in recovery mode without a Command file; the row
            // then starts again from its heading.
            done = create_updated_row(t, u, s, rows, i, iscmdf, isrec, errmes);
        }
    }
}
