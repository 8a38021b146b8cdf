/*
 * Names and opens the model's data files, and answers questions about those names beforehand.
 * mgoadf takes one unit for reading and one for writing, clears the name table, reads all "file"
 * statements into slot 1 and then takes the logical files in order. A new file gets its creation
 * information and is closed at once, while an original stays open until the next original needs
 * the unit; u.lfnord remembers which. Updated and intermediate files follow in their own routines.
 * The listing functions read the same statements but leave them untaken, so they can run before
 * mgoadf.
 */
#include "runfiles/data_files.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/new_results.h"
#include "base/kvbas1_variables.h"
#include "base/units.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/record_conventions.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/creation_info.h"
#include "har/new_file_close.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"
#include "textdata/hmd_writer.h"

namespace data_files {

unit_state& run_units() {
    static run_state::registered<unit_state> u;
    return u;
}

report_count& vars() {
    static run_state::registered<report_count> r;
    return r;
}

bool same_file_name(std::string_view a, std::string_view b) {
    std::string errmes = fixed::blanks(70);
    int32_t casesensitive = 1;
    kvbnf1("case-sensitive file names", casesensitive, errmes);
    // The texts are compared first; file_conflicts::same_file is asked only when they differ, so
    // two spellings of one file can still count as the same.
    if (casesensitive == 1) return fixed::equal_padded(a, b) || file_conflicts::same_file(a, b);
    bool same = false;
    icceq2(a, b, same, errmes);
    return same || file_conflicts::same_file(a, b);
}

std::string command_file_root() {
    std::string errmes = fixed::blanks(70);
    bool cmrtok = false;
    std::string cmroot = fixed::blanks(512);
    int32_t lcmroot = 0;
    mgcmrt2(kvbas1_variables::vars().cmdfil, cmrtok, cmroot, lcmroot, errmes);
    // An empty result stands for "no root", and replace_cmf relies on that.
    return cmrtok ? std::string(fixed::trim(cmroot)) : std::string();
}

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("MGOADF", errmes, type);
}

// Gives the number of the logical file, counted from 1, or 0 when the name is unknown. Names are
// compared with icceq2, the comparison same_file_name uses where case does not count.
int32_t logical_file(const mrmgcom1::variables& t, std::string_view lname) {
    std::string errmes = fixed::blanks(70);
    for (int32_t f = 1; f <= t.numfl; ++f) {
        bool same = false;
        icceq2(fixed::trim(lname), fixed::trim(t.fllnam(f)), same, errmes);
        if (same) return f;
    }
    return 0;
}

std::string statement_word(int32_t number, int32_t skip, std::size_t width, int32_t& at, std::string& errmes) {
    std::string word = fixed::blanks(width);
    int32_t nextp = 0;
    const auto& store = kvcm::vars().store;
    // skip is the number of words passed over: in "file X = y.dat ;" a skip of 1 gives X and a
    // skip of 3 gives y.dat.
    cmgnwc(word, number, 1, nextp, skip, store, errmes);
    // The store position of the word, where a faulty statement is shown.
    at = std::abs(store.st(number)) + nextp - static_cast<int32_t>(fixed::trimmed_length(word)) - 1;
    return word;
}

std::string statement_name(int32_t number, int32_t skip, std::size_t width, int32_t& at, std::string& errmes) {
    std::string word = statement_word(number, skip, width, at, errmes);
    // "file X = ;" names no file: its ";" would otherwise be taken as the file's name.
    if (fixed::trim(word) == ";") {
        const auto& store = kvcm::vars().store;
        // Turns the store position back into an offset: 206 less a start of 200 is 6, so the six
        // characters ahead of the faulty word are passed on as the part of the statement to show.
        const int32_t in_statement = at - std::abs(store.st(number));
        refuse_missing_word("MGOADF", fixed::trim(store.text(number).substr(0, static_cast<std::size_t>(in_statement))),
                            number, at, store, errmes);
    }
    return word;
}

// Comes back only with a real file number, since an unknown name ends the run after the statement
// has been shown.
int32_t statement_file(const mrmgcom1::variables& t, int32_t number, int32_t skip, int32_t& at, std::string& errmes) {
    // The word is read at the width of the table's own logical names.
    const std::string lname = statement_name(number, skip, t.fllnam.fill().size(), at, errmes);
    const int32_t f = logical_file(t, lname);
    if (f == 0) {
        cmsep("sm", number, at, kvcm::vars().store, errmes);
        kv_output::kv_to_out('t', 0, R"(\\n %% Unknown logical file name ')", std::string(fixed::trim(lname)), "'.");
        stop("E-Unknown logical file name", termination::ordinary_error, errmes);
    }
    return f;
}

void replace_cmf(std::string& name, std::string& errmes) {
    const std::string root = command_file_root();
    kvreps("cmf", !root.empty(), root, name, errmes);
}

bool name_file_version(mrmgcom1::variables& t, int32_t f, int32_t slot, int32_t number, int32_t skip, int32_t& at,
                       std::string_view version, std::string_view error, std::string& errmes) {
    // A blank slot means "not named yet", so this check depends on mgoadf having cleared the
    // table. It comes before the name is read: `at` still points to the logical name, which is the
    // place shown in the message.
    if (!fixed::is_blank(afn(t, f, slot))) {
        cmsep("sm", number, at, kvcm::vars().store, errmes);
        kv_output::kv_to_out('t', 0, R"(\\n %% Name of )", version, " version of file '", fixed::trim(t.fllnam(f)),
                             R"('\\n  has been specified twice on the Command file.)");
        stop(error, termination::ordinary_error, errmes);
    }
    std::string value = statement_name(number, skip, 512, at, errmes);
    replace_cmf(value, errmes);
    fixed::assign(afn(t, f, slot), value);
    return true;
}

bool is_updated(const mrmgcom1::variables& t, int32_t f) {
    // Either the file is marked as updated, or it is of the type that holds nothing but updated
    // values.
    return t.fludst(f)[0] == 'y' || fixed::trim(t.fltyp(f)) == "wuv";
}

namespace {

std::string data_file_use(std::string_view lname) {
    return "data file with logical name '" + std::string(fixed::trim(lname)) + "'";
}

struct named_file {
    std::string lname, name;
};

// The logical and actual names (words skip + 1 and skip + 3) of every statement beginning with
// `keyword` not yet taken, "<cmf>" replaced; the statements are left untaken for mgoadf.
std::vector<named_file> statements_naming(std::string_view keyword, int32_t skip) {
    std::vector<named_file> named;
    bool iscmdf = false;
    std::string errmes = fixed::blanks(70);
    kvcmdf(iscmdf, errmes);
    if (!iscmdf) return named;
    auto& store = kvcm::vars().store;
    // Has to outlive the loop: the search below goes through the statements, and this guard keeps
    // them available to later readers.
    const statements_left_untaken untaken(store);
    int32_t number = 0;
    // The search starts from number 0 and ends when cmgnck gives 0 again.
    for (cmgnck(keyword, number, store, errmes); number != 0; cmgnck(keyword, number, store, errmes)) {
        int32_t at = 0;
        // A statement that names no file ("file ;", "file X = ;") is refused where the data
        // files are named.
        const std::string lname = statement_word(number, skip, 512, at, errmes);
        if (fixed::trim(lname) == ";") continue;
        // The "=" lies between the two names, so the actual name is two words further on: with
        // skip 2, "updated file X = y.dat ;" gives X and then, with skip 4, y.dat.
        std::string name = statement_word(number, skip + 2, 512, at, errmes);
        if (fixed::trim(name) == ";") continue;
        // Only the actual name may contain "<cmf>"; the logical name is left as written.
        replace_cmf(name, errmes);
        named.push_back({std::string(fixed::trim(lname)), std::string(fixed::trim(name))});
    }
    return named;
}

std::vector<named_file> file_statements() { return statements_naming("file", 1); }

// A data file with the statement naming it.
std::string named_data_file(std::string_view phrase, const named_file& n) {
    // For logical name X and file y.dat with the phrase "file" the text reads: data file with
    // logical name 'X' ("file X = y.dat ;").
    return data_file_use(n.lname) + R"( (")" + std::string(phrase) + " " + n.lname + " = " + n.name + R"( ;"))";
}

}  // namespace

std::vector<std::pair<std::string, std::string>> statement_names(std::string_view keyword, int32_t skip) {
    std::vector<std::pair<std::string, std::string>> names;
    for (const named_file& n : statements_naming(keyword, skip)) names.emplace_back(n.lname, n.name);
    return names;
}

std::vector<file_conflicts::use> file_statement_names() {
    std::vector<file_conflicts::use> uses;
    // Takes in each complete statement, whether or not the run uses the file; written_files and
    // updated_files do the sifting.
    for (const named_file& n : file_statements()) uses.push_back({n.name, named_data_file("file", n)});
    return uses;
}

std::vector<file_conflicts::use> written_files(const mrmgcom1::variables& t, bool pgdowr, bool doud) {
    std::vector<file_conflicts::use> uses;
    // Unknown logical names and files that this run does not use both come out as 0, so the loop
    // needs a single test.
    const auto used = [&t](std::string_view lname) {
        const int32_t f = logical_file(t, lname);
        return f != 0 && t.flsm(f).value ? f : 0;
    };
    for (const named_file& n : file_statements()) {
        const int32_t f = used(n.lname);
        // New files count only when the run writes them, which pgdowr tells.
        if (f == 0 || !pgdowr || fixed::trim(t.fltyp(f)) != "new") continue;
        uses.push_back({n.name, "new " + named_data_file("file", n)});
    }
    // A new file that an extra statement names in quotes has no "file" statement.
    for (int32_t f = 1; pgdowr && f <= t.numfl; ++f) {
        if (!t.flsm(f).value || fixed::trim(t.fltyp(f)) != "new" || fixed::trim(t.flstat(f)) != "a") continue;
        uses.push_back({std::string(fixed::trim(t.flanam(f))),
                        "new " + data_file_use(t.fllnam(f)) + " (named by an extra statement)"});
    }
    // The updated files depend on doud, not on pgdowr, and so are added whatever the loops above
    // found.
    for (auto& u : updated_files(t, doud)) uses.push_back(std::move(u));
    return uses;
}

std::vector<file_conflicts::use> updated_files(const mrmgcom1::variables& t, bool doud) {
    std::vector<file_conflicts::use> uses;
    std::vector<int32_t> listed;
    for (const named_file& n : statements_naming("updated file", 2)) {
        const int32_t f = logical_file(t, n.lname);
        // An unknown name is passed over quietly here; the listing is not the place where it is
        // refused.
        if (f == 0 || !t.flsm(f).value || !doud || !is_updated(t, f)) continue;
        // A second statement for the file, even with the same name, is refused where the
        // updated files are named ("E-Updated file name specified twice"), not as a conflict.
        if (std::find(listed.begin(), listed.end(), f) != listed.end()) continue;
        listed.push_back(f);
        uses.push_back({n.name, "updated version of " + named_data_file("updated file", n)});
    }
    return uses;
}

void note_original_files(const mrmgcom1::variables& t) {
    // The test for 0 has to come first, because logical_file gives 0 for an unknown name and the
    // table is counted from 1.
    auto is_read = [&t](int32_t f) { return f != 0 && t.flsm(f).value && fixed::trim(t.fltyp(f)) == "old"; };
    for (const named_file& n : file_statements()) {
        if (is_read(logical_file(t, n.lname))) file_conflicts::reads(n.name, named_data_file("file", n));
    }
    for (int32_t f = 1; f <= t.numfl; ++f) {
        // An original named by an extra statement has its name in flanam, so the statements alone
        // would miss it.
        if (is_read(f) && fixed::trim(t.flstat(f)) == "a") file_conflicts::reads(t.flanam(f), data_file_use(t.fllnam(f)));
    }
}

void delete_if_run_fails(int32_t unit) {
    termination_types::set_file_handle(unit, "new data file", "delete");
    // The name is looked up from the unit, so the file must be open when this is called.
    new_results::note_new_file(units::file_name(unit));
}

void report_data_file(int32_t rptun, bool isha, std::string_view use, std::string_view lname, int32_t unit,
                      std::string_view savedname, std::string& errmes) {
    // The count goes up before it is printed, and mgoadf reports its final value as the total.
    const std::string count = std::to_string(++vars().nioufl);
    std::string line = fixed::blanks(45);
    const std::string head = "Lfile " + count + " =";
    // The line has fixed columns, counted from 0: the heading at 0, the file's form at 14, its use
    // at 19 and the logical name at 27. Text is laid over the blanks, and the heading is cut so
    // that it cannot make the line longer.
    line.replace(0, std::min(head.size(), line.size()), head.substr(0, line.size()));
    line.replace(14, 4, isha ? "HA  " : "text");
    line.replace(19, use.size(), use);
    // 45 - 27 leaves 18 characters for the logical name; the rest of a longer one is dropped.
    const std::string_view name = fixed::trim(lname).substr(0, line.size() - 27);
    line.replace(27, name.size(), name);
    kv_output::kv_to_out_1('f', rptun, std::string(fixed::trim(line)));
    if (!savedname.empty()) {
        kv_output::kv_to_out('f', rptun, "File ", count, " = ", std::string(fixed::trim(savedname)));
    } else {
        // Without a saved name the unit supplies it, so the file has to be open still;
        // open_data_file therefore reports a new file before closing it.
        kvfnrp("File " + count, unit, errmes);
    }
}

}  // namespace data_files

namespace {

using data_files::afn;
using data_files::afs;
using data_files::stop;

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// "file <logical name> = <actual name> ;" statements into slot 1.
void read_file_statements(mrmgcom1::variables& t, std::string& errmes) {
    auto& store = kvcm::vars().store;
    int32_t number = 0;
    for (cmgnck("file", number, store, errmes); number != 0; cmgnck("file", number, store, errmes)) {
        int32_t at = 0;
        const int32_t f = data_files::statement_file(t, number, 1, at, errmes);
        if (f == 0) return;
        // Word 4 is the actual name: "file", the logical name and "=" are passed over.
        if (!data_files::name_file_version(t, f, 1, number, 3, at, "original", "E-Original file name specified twice",
                                           errmes)) {
            return;
        }
        if (fixed::trim(t.fltyp(f)) == "wuv") {
            const std::string ln = trimmed(t.fllnam(f));
            kv_output::kv_to_out('t', 0, R"(\\n %% For information only. Logical file ')", ln,
                                 "' is only to hold updated");
            kv_output::kv_to_out('t', 0, R"( values.  Thus a statement of the form\\n  "file )", ln,
                                 R"( = ... ;"\\n is not needed in your Command file.)");
            // The name is blanked again, so the conflict check, which passes over blank names,
            // does not take it for a file of the run.
            fixed::assign(afn(t, f, 1), "");
        }
    }
}

// Asks for the name of a text file until it opens; false when the answer makes it the terminal.
bool open_prompted_text(mrmgcom1::variables& t, int32_t f, int32_t unit, std::string_view status,
                        std::string& errmes) {
    for (;;) {
        kv_output::kv_to_out_1('t', 0, " Please input the full name (including suffix) of this file, or");
        kv_output::kv_to_out_1('t', 0, "  enter a carriage-return to make this the terminal.");
        // The answer goes straight into slot 1, so after a failure the next answer replaces the
        // name that did not open.
        kvincs(afn(t, f, 1), errmes);
        if (fixed::is_blank(afn(t, f, 1))) return false;
        bool openok = false;
        opflpn(unit, afn(t, f, 1), status, "formatted", openok, errmes);
        if (openok) return true;
        kv_output::kv_to_out_1('t', 0, R"(\\n Unable to open this.)");
        bool tryag = false;
        // The text is in place before kvdfnm is asked whether to try again, and is cleared before
        // another attempt so that the old failure does not linger.
        fixed::assign(errmes, "E-File not opened");
        kvdfnm(tryag, errmes);
        if (!tryag) {
            stop("E-File not opened", termination::ordinary_error, errmes);
        }
        fixed::assign(errmes, "");
    }
}

// What one call of mgoadf carries from file to file: whether names come from a Command file, and
// the report unit with its switch.
struct phase3_context {
    bool iscmdf = false;
    bool isrpt = false;
    int32_t rptun = 0;
    std::vector<std::string> afnorig1;  // slot-1 names of original files before any conversion
};

// A new file named like an original one of the other logical files (any of them: the
// Command file names them all at once), or like any other file the run reads, is refused
// before it is opened; an original file is noted as read.
void refuse_name_conflicts(mrmgcom1::variables& t, int32_t f, std::string_view kind, std::string& errmes) {
    for (int32_t g = 1; g <= t.numfl; ++g) {
        // Files of the same kind are passed over, so two originals may share one actual file. With
        // prompts the later names are still blank, and a clash is found when the second of the two
        // is named.
        if (g == f || fixed::trim(t.fltyp(g)) == kind || fixed::is_blank(afn(t, g, 1))) continue;
        if (!data_files::same_file_name(afn(t, g, 1), afn(t, f, 1))) continue;
        // The lower number is shown first, so the message reads the same whichever of the two
        // files was being opened.
        kv_output::kv_to_out('t', 0, R"(\\n %% The same name has been given for files with\\n  logical names ')",
                             trimmed(t.fllnam(std::min(f, g))), "' and '", trimmed(t.fllnam(std::max(f, g))), "'.");
        const std::string first = trimmed(afn(t, std::min(f, g), 1)), second = trimmed(afn(t, std::max(f, g), 1));
        kv_output::kv_to_out('t', 0, " (File '", first, first == second ? "'.)" : "' and '" + second + "', the same file.)");
        kv_output::kv_to_out_1('t', 0, R"( You must change one of these since one is for\\n  an existing file and the other for a new file.)");
        stop("E-File name conflict", termination::ordinary_error, errmes);
    }
    const std::string use = data_files::data_file_use(t.fllnam(f));
    // A new file is checked against what has been noted as read, while an original adds itself to
    // those notes for the checks that follow.
    if (kind == "new") {
        file_conflicts::refuse_if_read(afn(t, f, 1), "new " + use);
    } else {
        file_conflicts::reads(afn(t, f, 1), use);
    }
}

// Every statement that writes to new file f is a post-simulation WRITE (and there is one).
bool written_only_after_simulation(const mrmgcom1::variables& t, int32_t f) {
    bool any = false;
    for (int32_t ig = 1; ig <= t.numig; ++ig) {
        if (t.igtp(ig) != "wr" || t.wrfln(t.igtbn(ig)) != f) continue;
        // One WRITE during the run proper is enough to need the file.
        if (t.igpostsim(ig) != "y") return false;
        any = true;
    }
    for (int32_t r = 1; r <= t.numtr; ++r) {
        // A transfer to the file counts as a use too, whatever the WRITEs are.
        if (t.trfln2(r) == f) return false;
    }
    // A file that nothing writes to gives false, so it is still created.
    return any;
}

// Names, opens and (for a new file) completes logical file f.
void open_data_file(mrmgcom1::variables& t, int32_t f, data_files::unit_state& u, const data_files::run_settings& s,
                    phase3_context& c, std::string& errmes) {
    const std::string kind = trimmed(t.fltyp(f));
    const std::string lname = trimmed(t.fllnam(f));
    const char form = t.flfm(f)[0];
    const bool isslave = mslave::vars().isslave;
    if (!t.flsm(f).value || kind == "wuv") return;
    // Servants do not create new data files.
    if (kind == "new" && (!s.pgdowr || isslave)) return;
    // Without the post-simulation writes the file would be left holding nothing but its
    // creation information.
    if (kind == "new" && !s.dopostsimpass3 && written_only_after_simulation(t, f)) {
        kv_output::kv_to_out('t', 0, R"(\\n (New data file with logical name ')", lname, "' not created:");
        kv_output::kv_to_out_1('t', 0, "  its only WRITEs are post-simulation ones, which this run does not do.)");
        return;
    }
    bool named = c.iscmdf;
    if (fixed::trim(t.flstat(f)) == "a") {
        // The name from an extra statement takes the place of any given by a "file" statement, and
        // makes a prompt needless even without a Command file.
        fixed::assign(afn(t, f, 1), t.flanam(f));
        named = true;
    } else if (c.iscmdf && fixed::is_blank(afn(t, f, 1))) {
        kv_output::kv_to_out('t', 0, R"(\\n %% No name has been given to data file with logical name ')", lname, "'.");
        kv_output::kv_to_out('t', 0, R"( (Put a statement of the form\\n  "file )", lname,
                             R"( = <file_name> ;"\\n in your Command file.))");
        stop("E-One data file not named", termination::ordinary_error, errmes);
    }
    int32_t unit = 0;
    if (kind == "old") {
        // There is one unit for originals, so the previous one is closed before the next is
        // opened, and its state goes from "r" to "k".
        if (u.lfnord != 0) {
            clseq(u.rdun, "keep", errmes);
            fixed::assign(afs(t, u.lfnord, 1), "k");
            u.lfnord = 0;
        }
        unit = u.rdun;
    } else if (kind == "new") {
        unit = u.wrun;
    } else {
        stop("E-Unexpected FLTYP", termination::internal_error, errmes);
    }
    // Turns the length in the table into a record length: 5 becomes 16 * 5 + 1 = 81. A value of
    // zero stays as it is and selects the ordinary text opening below.
    if (form == 't' && t.flrls(f) > 0) t.flrls(f) = 16 * t.flrls(f) + 1;
    const std::string status = kind == "old" ? "old" : "new";
    bool openok = false;
    int32_t acrecl = 0;
    if (named) {
        kv_output::kv_to_out('t', 0, R"(\\n (Data file with logical name ')", lname, "')");
        mgcfn(t.mmnfl, t.afn, f, 1, errmes);
        // Kept before the opening, because a conversion further down may put another name into
        // slot 1 and the report is to show the one the user gave.
        if (kind == "old") fixed::assign(c.afnorig1[static_cast<std::size_t>(f - 1)], afn(t, f, 1));
        // A servant stops once the name is settled: the file is not opened and lfnord is not set.
        if (isslave) return;
        // Comes before the opening, since opening a new file would already create it.
        refuse_name_conflicts(t, f, kind, errmes);
        if (form == 'h') {
            opflpn(unit, afn(t, f, 1), status, "header", openok, errmes);
        } else if (form == 't' && t.flrls(f) > 0) {
            // The name is known, so the one handed back is not used; on the prompted road the same
            // argument is slot 1 itself.
            std::string usnam = fixed::blanks(512);
            int32_t lusnam = 0;
            opsfl(unit, true, afn(t, f, 1), status, "formatted", false, "", false, "", t.flrls(f), acrecl, usnam,
                  lusnam, true, openok, errmes);
        } else {
            opflpn(unit, afn(t, f, 1), status, "formatted", openok, errmes);
        }
        if (!openok) {
            stop("E-File not opened", termination::ordinary_error, errmes);
        }
    } else {
        const std::string heading = kind == "old" ? R"(\\n ORIGINAL DATA FILE WITH LOGICAL NAME ')"
                                                  : R"(\\n NEW DATA FILE WITH LOGICAL NAME ')";
        kv_output::kv_to_out('t', 0, heading, lname, "'");
        // The line under the heading grows with the logical name: five characters under an
        // original give 45, a leading blank and 44 dashes. It ends at 75 in all.
        const std::size_t rule = (kind == "old" ? 40 : 35) + fixed::significant_length(lname);
        std::string line(std::min<std::size_t>(rule, 75), '-');
        line[0] = ' ';
        kv_output::kv_to_out_1('t', 0, line);
        if (form == 'h') {
            opfile(unit, status, "header", afn(t, f, 1), openok, errmes);
            if (!openok) {
                stop("E-Unable to open original data file", termination::ordinary_error, errmes);
            }
        } else if (form == 't' && t.flrls(f) > 0) {
            int32_t lusnam = 0;
            opsfl(unit, false, "", status, "formatted", false, "", false, "", t.flrls(f), acrecl, afn(t, f, 1), lusnam,
                  true, openok, errmes);
        } else if (form == 't' || form == 'g') {
            // When the terminal is chosen there is no file to note, report or close, so the rest
            // is skipped.
            if (!open_prompted_text(t, f, unit, status, errmes)) return;
            openok = true;
        } else {
            return;
        }
    }
    // A prompted name is known only once the file has been opened, so the check has to wait until
    // here.
    if (!named) refuse_name_conflicts(t, f, kind, errmes);
    if (kind == "new") data_files::delete_if_run_fails(unit);
    if (kind == "old" && kvcvnm::vars().convch[0] == 'y') {
        // After a conversion slot 1 names the converted file, and fltempcopy marks it as a
        // temporary copy.
        fixed::assign(afn(t, f, 1), kvcvnm::vars().convnm);
        fixed::assign(t.fltempcopy(f), "y");
        std::string desc = fixed::blanks(6);
        kvuni2("nottempc", u.rdun, desc, errmes);
    }
    // The state begins as "r" for an original and "w" for a new file, and changes when the file is
    // closed.
    fixed::assign(afs(t, f, 1), kind == "old" ? "r" : "w");
    // acrecl starts at 0 and only opsfl is given it, so the length changes only when that opening
    // has found an actual one.
    if (form == 't' && t.flrls(f) > 0 && acrecl > 0) t.flrls(f) = acrecl;
    if (c.isrpt) {
        std::string saved;
        if (kind == "old" && c.iscmdf) {
            saved = c.afnorig1[static_cast<std::size_t>(f - 1)];
            // The Command-file road above stores a name for each original it opens, so a blank
            // here means that the step was missed.
            if (fixed::is_blank(saved)) {
                stop("E-AFNOrig1 is blank", termination::internal_error, errmes);
            }
        }
        data_files::report_data_file(c.rptun, form == 'h', kind == "old" ? "input " : "output", lname, unit, saved,
                                     errmes);
    }
    if (kind == "old") {
        // The original is left open. lfnord is what lets the next original, or mgoadf at the end,
        // close it and update its state.
        u.lfnord = f;
        u.rdfsno = 1;
        return;
    }
    // In GAMS form "!" starts a comment only after this block: the creation information follows it.
    if (form == 'g') txtbgf("top", unit, errmes);
    wrcref(unit, s.prognv, form == 'h' ? "header" : "print", errmes);
    // A header file has its own closing routine; text files are closed like any other sequential
    // file.
    if (form == 'h') {
        clnwhf(unit, "keep", errmes);
    } else {
        clseq(unit, "keep", errmes);
    }
    new_results::note_new_file(afn(t, f, 1));
    // The new file now holds its creation information and is closed, which frees the write unit
    // for the next new file.
    fixed::assign(afs(t, f, 1), "d");
}

}  // namespace

void mgoadf(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGOADF"};
    kv_callinfo::call_frame frame(name);
    // Without any updated files the request to save them is dropped, together with the mark that
    // the user asked for it.
    if (!s.anyinu) s.suvfi = s.suvfiaskedbyuser = false;
    phase3_context c;
    bool isrec = false;
    kvcmdf(c.iscmdf, errmes);
    kvrec(isrec, errmes);
    std::string desc = "RDUN  ";
    kvuni2("new", u.rdun, desc, errmes);
    desc = "WRUN  ";
    kvuni2("new", u.wrun, desc, errmes);
    std::string suffix = fixed::blanks(4);
    int32_t lsuf = 0;
    for (int32_t k = 3; k <= 9; ++k) {
        int32_t l = 0;
        kvsuf("ud" + std::to_string(k), suffix, l, errmes);
        // The first suffix, ud3, sets the length that ud4 to ud9 must match.
        if (k > 3 && l != lsuf) {
            stop("E-Suffix lengths not equal", termination::ordinary_error, errmes);
        }
        lsuf = l;
    }
    u.lfnord = u.lfnowr = 0;
    fixed::assign(u.lffowr, "");
    // With extra files possible, the count is tested with one more than the model has against
    // mmnfl, the number of rows in the table.
    if (s.extif) tstlei(t.numfl + 1, t.mmnfl, "E 1 110", errmes);
    // All rows up to mmnfl are cleared, not just the numfl in use, because a blank name is the
    // sign of "not named yet" throughout.
    for (int32_t r = 1; r <= t.mmnfl; ++r) {
        for (int32_t k = 1; k <= mrmgcom1::max_actual_files; ++k) fixed::assign(afn(t, r, k), "");
        t.flntru(r) = 0;
    }
    kvrpt(c.isrpt, c.rptun, errmes);
    // One entry for each row, found at f - 1 because logical files are counted from 1.
    c.afnorig1.assign(static_cast<std::size_t>(t.mmnfl), fixed::blanks(512));
    // A run that starts from an old coefficient file skips the original and new data files
    // altogether.
    if ((t.numfl > 0 || s.extif) && !s.usoebc) {
        // All statements are read before the first file is opened, so that a clash with a file
        // later in the order is found in time.
        if (c.iscmdf) read_file_statements(t, errmes);
        for (int32_t f = 1; f <= t.numfl; ++f) open_data_file(t, f, u, s, c, errmes);
        // The last original has no successor to close it, so that is done here and the read unit
        // is free again for what follows.
        if (u.lfnord != 0) {
            clseq(u.rdun, "keep", errmes);
            fixed::assign(afs(t, u.lfnord, 1), "k");
            u.lfnord = 0;
        }
    }
    // These come last because they build on the names and units settled above.
    if (s.pgdoud && s.doud) mgoadf_updated(t, u, s, c.iscmdf, isrec, errmes);
    if (s.pgdoud && s.pgdsim) mgoadf_intermediate(t, u, s, c.iscmdf, isrec, errmes);
    kvseci(false, errmes);
    // The total belongs after all the openings, when nioufl has stopped growing.
    if (c.isrpt) kv_output::kv_to_out('f', c.rptun, "Number of IOU files = ", std::to_string(data_files::vars().nioufl));
}
