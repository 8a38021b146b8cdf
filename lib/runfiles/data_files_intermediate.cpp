// The intermediate versions (slots 3 to 9) of the data files: names, and a test creation
// of the slots the solution method will use.
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "multistep/mslave.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"

namespace {

using data_files::afn;
using data_files::afs;
using data_files::stop;

// Turns one base name per row into the names of slots 3 to 9 and tries out the slots the solution
// will need. mgoadf_intermediate calls plan_of first, since the row count and the suffix length
// that default_base cuts off come from it. A base then comes from a statement, a default or the
// terminal and waits in slot 3 of the row until the full slot 3 name overwrites it.
// intermediate_files goes through the same naming steps for the logical files without creating
// anything, and puts the changed names back.
std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, std::string(text)); }

// A text file that is not updated counts too: only the selection flag, the 't' format and the kind
// "old" or "wuv" are looked at.
bool takes_part_as_text(const mrmgcom1::variables& t, int32_t f) {
    const std::string_view kind = fixed::trim(t.fltyp(f));
    return t.flsm(f).value && t.flfm(f)[0] == 't' && (kind == "old" || kind == "wuv");
}

// Built by plan_of and only read afterwards. first_text 0 means that no text file takes part; rows
// is numfl, or numfl + 1 when the extra row is in use.
struct intermediate_plan {
    bool extra = false;       // the extra intermediate file is used
    int32_t first_text = 0;   // first taking-part text file
    int32_t rows = 0;
    int32_t lsuf = 4;
};

// "intermediate file <logical name> = <base name> ;" statements into slot 3.
void read_intermediate_statements(mrmgcom1::variables& t, std::string& errmes) {
    auto& store = kvcm::vars().store;
    int32_t number = 0;
    // The statements are fetched one by one until number comes back 0. A base stored here makes
    // slot 3 non-blank, which command_file_base later takes as "already named".
    for (cmgnck("intermediate file", number, store, errmes); number != 0;
         cmgnck("intermediate file", number, store, errmes)) {
        int32_t at = 0;
        const int32_t f = data_files::statement_file(t, number, 2, at, errmes);
        if (f == 0) return;
        if (!data_files::name_file_version(t, f, 3, number, 4, at, "intermediate",
                                           "E-Intermediate file name specified twice", errmes)) {
            return;
        }
    }
}

// The default base name of row r: its updated name less the suffix, "" when there is none.
std::string default_base(mrmgcom1::variables& t, const data_files::run_settings& s, const intermediate_plan& p,
                         int32_t r) {
    // Without updated files there is no name to derive a default from, so the callers fall back on
    // the prompt or on a built name.
    if (!s.doud) return "";
    int32_t from = r;
    if (r > t.numfl) {
        if (s.extuf || s.suvfi) {
            // The extra row borrows from its own slot 2 when terminal or formula data has updated
            // versions, otherwise from the first text file taking part. With numfl 3 and text file
            // 2 as the first, row 4 takes its default from row 2.
            from = t.numfl + 1;
        } else if (p.first_text > 0) {
            from = p.first_text;
        } else {
            return "";
        }
    }
    const std::string_view updated = fixed::trim(afn(t, from, 2));
    // The suffix is cut by length alone, without looking at its characters. With lsuf 4, a
    // 10-character name keeps its first 6; a name of 4 characters or fewer would leave nothing, so
    // it gives no default.
    if (updated.size() <= static_cast<std::size_t>(p.lsuf)) return "";
    return std::string(updated.substr(0, updated.size() - static_cast<std::size_t>(p.lsuf)));
}

// Asks for the base name of row r at the terminal.
void ask_base(mrmgcom1::variables& t, int32_t r, const std::string& def, bool isrec, std::string& errmes) {
    // Repeats until the first character is acceptable. Outside recovery mode (isrec false) the
    // first bad answer ends the run, because nobody can be asked again.
    for (;;) {
        say(R"(\\n Name of file to use for intermediate updated versions)");
        if (r <= t.numfl) {
            kv_output::kv_to_out('t', 0, "   of data file with logical name '", trimmed(t.fllnam(r)), "'.");
        } else {
            say("   of extra data. (No suffix is necessary.)");
        }
        if (!def.empty()) {
            say(" Enter carriage-return to use the name:");
            kv_output::kv_to_out('t', 0, "   '", def, "'");
        }
        std::string& base = afn(t, r, 3);
        kvincs(base, errmes);
        // An empty answer takes the default. If the default is empty as well, the base stays
        // blank, and the test of the first character below rejects it.
        if (fixed::is_blank(base)) fixed::assign(base, def);
        const char c = base[0];
        if (c != ' ' && c != '"' && c != ';' && c != '=') return;
        say(R"(\\n The first character of your answer cannot be part of a file name.)");
        if (!isrec) {
            stop("E-Unexpected input", termination::unexpected_input, errmes);
        }
        say(" Please enter your answer again.");
    }
}

// The base name of row r with a Command file: statement, default, or a name built from the root.
void command_file_base(mrmgcom1::variables& t, int32_t r, const std::string& def, std::string& errmes) {
    // The order of precedence is fixed by the early returns: a statement, then the default, then a
    // name built from the root. For a logical file the statement was already stored in slot 3 by
    // read_intermediate_statements; the extra row has its own statement, read here.
    std::string& base = afn(t, r, 3);
    if (r > t.numfl) {
        bool found = false;
        std::string cval = fixed::blanks(512);
        int32_t ival = 0;
        float rval = 0.0f;
        cmpsc("intermediate extra data =", 'c', 5, found, cval, ival, rval, kvcm::vars().store, errmes);
        if (found) {
            data_files::replace_cmf(cval, errmes);
            fixed::assign(base, cval);
        }
    }
    // Must come before the default is applied, or a name given in a statement would be
    // overwritten.
    if (!fixed::is_blank(base)) return;
    if (!def.empty()) {
        fixed::assign(base, def);
        return;
    }
    const std::string root = data_files::command_file_root();
    // There is one extra row at most, so without a root its name needs no number.
    if (r > t.numfl && root.empty()) {
        fixed::assign(base, "KVXXX");
        return;
    }
    // Reached only by rows with neither a statement nor a default, so a row above 9999 passes if
    // it was named by either of them.
    if (r > 9999) {
        // The default name numbers the row in at most four digits.
        const bool file = r <= t.numfl;
        const std::string what = file ? "data file with logical name '" + trimmed(t.fllnam(r)) + "'" : "extra data";
        const std::string statement =
            file ? "intermediate file " + trimmed(t.fllnam(r)) + " = <name> ;" : "intermediate extra data = <name> ;";
        kv_output::kv_to_out('t', 0, R"(\\n %% The default names of intermediate updated files number at most 9999 )",
                             R"(files,\\n  and the )", what, " is number ", std::to_string(r),
                             R"(:\\n  name its intermediate files in a statement ")", statement, R"(".)");
        stop("E-LCHINT too large", termination::reached_by_input, errmes);
    }
    // With root "sim", row 3 becomes "sim-KVXXX3"; without a root it becomes "KVXXX3". The row
    // number keeps the built names of different rows apart.
    fixed::assign(base, (root.empty() ? std::string() : root + "-") + "KVXXX" + std::to_string(r));
}

// Which rows get intermediate versions: the extra row's need and the first text file taking part.
intermediate_plan plan_of(const mrmgcom1::variables& t, const data_files::run_settings& s, std::string& errmes) {
    intermediate_plan p;
    std::string suffix = fixed::blanks(4);
    // Only the length of this suffix is kept, for default_base; the text itself is built again for
    // each slot in slot_name.
    kvsuf("ud3", suffix, p.lsuf, errmes);
    for (int32_t f = 1; f <= t.numfl && p.first_text == 0; ++f)
        if (takes_part_as_text(t, f)) p.first_text = f;
    const bool textpart = p.first_text > 0;
    const bool gragg = fixed::trim(s.method).substr(0, 5) == "gragg";
    // A text file taking part satisfies both halves, so it is enough by itself. With extif alone,
    // one of the other reasons is needed as well: with nmstsl 1, mstsl[0] 1 and no updated
    // terminal or formula data, only ucshm together with a method starting "gragg" gives an extra
    // row.
    p.extra = (textpart || s.extif) &&
              (s.nmstsl > 1 || s.extuf || textpart || s.suvfi || (s.ucshm && gragg) || s.mstsl[0] > 1);
    p.rows = t.numfl;
    if (p.extra) {
        // The extra row has index numfl + 1, so that number is tested against mmnfl before the row
        // is used.
        tstlei(t.numfl + 1, t.mmnfl, "E 1 430", errmes);
        p.rows = t.numfl + 1;
    }
    return p;
}

// Both tests are needed: nmstsl 1 with mstsl[0] 4 is one solution in several steps, and its
// intermediate versions are still named.
bool one_step(const data_files::run_settings& s) { return s.nmstsl == 1 && s.mstsl[0] == 1; }

// Logical file r is a header-array file the run reads in more than one step: if it is updated,
// its intermediate versions are named.
bool read_in_steps(const mrmgcom1::variables& t, const data_files::run_settings& s, int32_t r) {
    const std::string_view kind = fixed::trim(t.fltyp(r));
    return t.flsm(r).value && (kind == "old" || kind == "wuv") && t.flfm(r)[0] == 'h' && !one_step(s);
}

// The name of intermediate slot k (3 to 9) of a row whose base name is `base`.
std::string slot_name(std::string_view base, int32_t k, std::string& errmes) {
    std::string suffix = fixed::blanks(4);
    int32_t lsuf = 0;
    kvsuf("ud" + std::to_string(k), suffix, lsuf, errmes);
    // The base is trimmed first because the names are padded with blanks, and the suffix would
    // otherwise land behind the padding.
    return std::string(fixed::trim(base)) + suffix;
}

// Slots 3 and 4 are never skipped. For a logical file with nmstsl 3, nsint 2 and no automatic
// accuracy, slots 5 to 8 are kept and 9 is skipped; with nmstsl 1 and nsint 1, only 3 and 4
// remain. The extra row also keeps slot 5 in that last case. When dopostsimpass1 is set, the extra
// row keeps slot 8 in every case and slot 9 as soon as there is more than one subinterval or
// automatic accuracy.
bool slot_skipped(const data_files::run_settings& s, bool extra, int32_t k) {
    const bool single = !s.autacc && s.nsint == 1;
    switch (k) {
        case 5: return !extra && s.nmstsl == 1;
        case 6: return s.nmstsl == 1;
        case 7: return s.nmstsl <= 2;
        case 8: return extra && s.dopostsimpass1 ? false : single;
        case 9: return extra && s.dopostsimpass1 ? single : !s.autacc && s.nsint <= 2;
        default: return false;
    }
}

// Creates and removes again each slot of row r the solution will use; false when the
// row is to be named again, at the terminal.
bool test_create(mrmgcom1::variables& t, data_files::unit_state& u, const data_files::run_settings& s, int32_t r,
                 std::string& errmes) {
    const bool extra = r > t.numfl;
    for (int32_t k = 3; k <= 9; ++k) {
        // A slave tries one slot only, thisslavekmstsl + 4, so 1 gives slot 5 and 3 gives slot 7;
        // slot_skipped is not asked there. Names were set for all seven slots beforehand, so
        // skipping a slot here leaves its name in place.
        if (mslave::vars().isslave ? k != mslave::vars().thisslavekmstsl + 4 : slot_skipped(s, extra, k)) continue;
        mgcfn(t.mmnfl, t.afn, r, k, errmes);
        bool openok = false;
        opflpn(u.wrun, afn(t, r, k), "new", "unformatted", openok, errmes);
        if (!openok) {
            say(R"(\\n Unable to open one of the intermediate update files.)");
            bool tryag = false;
            // The error text is set before kvdfnm decides on another try. It has to be cleared
            // again when the answer is yes, or the run would carry on with an error pending.
            fixed::assign(errmes, "E-File not opened");
            kvdfnm(tryag, errmes);
            if (tryag) {
                fixed::assign(errmes, "");
                // Blanking slot 3 drops the failed name; returning false makes the caller ask for
                // a new base and then try all the slots of the row again.
                fixed::assign(afn(t, r, 3), "");
                return false;
            }
            stop("E-File not opened", termination::ordinary_error, errmes);
        }
        // Only a trial, removed again below: an exit in between removes it, but it is no
        // result of the run, so a failed run does not name it among the files it removes.
        termination_types::set_file_handle(u.wrun, "new data file", "delete");
        if (mgdebg::is_on(174)) {
            if (extra) {
                kv_output::kv_to_out('t', 0, R"(Will be using extra temp update file\\n   )", trimmed(afn(t, r, k)));
            } else {
                kv_output::kv_to_out('t', 0, R"(Associated with logical file ")", trimmed(t.fllnam(r)),
                                     R"(",  will be using temp update file\\n   )", trimmed(afn(t, r, k)));
            }
        }
        // The status is "w" only while the write unit holds the file. Closing with "delete" also
        // frees the unit, which the next slot is opened on.
        fixed::assign(afs(t, r, k), "w");
        clseq(u.wrun, "delete", errmes);
        fixed::assign(afs(t, r, k), "n");
    }
    return true;
}

}  // namespace

void mgoadf_intermediate(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s,
                         bool iscmdf, bool isrec, std::string& errmes) {
    const intermediate_plan p = plan_of(t, s, errmes);
    kvsefo(false, errmes);
    if (iscmdf) read_intermediate_statements(t, errmes);
    for (int32_t r = 1; r <= p.rows; ++r) {
        if (r <= t.numfl) {
            // For a logical file, no name is needed if the run does not read it in steps; the
            // extra row skips these tests because plan_of has already decided on it.
            if (!read_in_steps(t, s, r)) continue;
            if (!data_files::is_updated(t, r)) {
                if (s.usoebc && (s.autacc || s.nsint > 1)) {
                    kv_output::kv_to_out('t', 0, R"(\\n %% Nothing on data file with logical name ')",
                                         trimmed(t.fllnam(r)),
                                         R"(' is updated.\\n Consequently, at present you cannot carry out this)");
                    say(R"(  simulation starting from existing Equations and BCV files.\\n Please re-run this starting from the original data\\n  files (rather than from the Equations/BCV files).)");
                    stop("E-Must start from original data", termination::ordinary_error, errmes);
                }
                // A file that is not updated stays the same throughout, so slots 8 and 9 simply
                // name the original. The row gets no base name and no trial creation, and its
                // original file is never opened as "new" here.
                fixed::assign(afn(t, r, 8), afn(t, r, 1));
                fixed::assign(afn(t, r, 9), afn(t, r, 1));
                continue;
            }
        }
        const std::string def = default_base(t, s, p, r);
        // A name that cannot be created is asked for at the terminal, also under a Command file.
        bool at_terminal = !iscmdf;
        for (bool named = false; !named;) {
            if (!at_terminal) {
                command_file_base(t, r, def, errmes);
            } else {
                ask_base(t, r, def, isrec, errmes);
            }
            // A copy is needed because the first pass of the loop below writes the full slot 3
            // name over the base, and slots 4 to 9 must still start from the plain base.
            const std::string base = trimmed(afn(t, r, 3));
            for (int32_t k = 3; k <= 9; ++k) fixed::assign(afn(t, r, k), slot_name(base, k, errmes));
            named = true;
            // Comparing slot 3 is enough, since the names in a row differ only in their suffixes.
            // Earlier rows without a slot 3 name are passed over.
            for (int32_t j = 1; j < r && named; ++j) {
                if (fixed::is_blank(afn(t, j, 3)) || !data_files::same_file_name(afn(t, j, 3), afn(t, r, 3))) continue;
                say(R"(\\n %% Names excluding suffix for updated data files must\\n  be different for different logical files.)");
                kv_output::kv_to_out('t', 0, " But you have used the same name excluding suffix '", base,
                                     R"('\\n  for logical files ')", j <= t.numfl ? trimmed(t.fllnam(j)) : "",
                                     "' and '", r <= t.numfl ? trimmed(t.fllnam(r)) : "", "'.");
                // A clash is asked about again only in recovery mode without a Command file;
                // otherwise the run stops here.
                if (!isrec || iscmdf) {
                    say(" Please re-run the program and choose different names for one of these.");
                    stop("E-Intermediate file name problem", termination::ordinary_error, errmes);
                }
                say(" Please enter your answer again.");
                fixed::assign(afn(t, r, 3), "");
                named = false;
            }
            if (named) named = test_create(t, u, s, r, errmes);
            // Once a name has failed, the row stays with the terminal. Going back to
            // command_file_base would produce the same default or built name and fail in the same
            // way.
            at_terminal = at_terminal || !named;
        }
    }
    kvsefo(true, errmes);
}

// Lists the names that mgoadf_intermediate would give to logical files under a Command file, each
// with a text saying where the name came from. The extra row is not listed, because the loops end
// at numfl.
std::vector<file_conflicts::use> data_files::intermediate_files(mrmgcom1::variables& t, const run_settings& s,
                                                               std::string& errmes) {
    std::vector<file_conflicts::use> uses;
    if (!s.pgdoud || !s.pgdsim) return uses;
    // The actual names and the statements as they were, for mgoadf.
    std::vector<mrmgcom1::actual_names> saved;
    for (int32_t r = 1; r <= t.numfl; ++r) saved.push_back(t.afn(r));
    const statements_left_untaken untaken(kvcm::vars().store);
    std::vector<std::string> updated(static_cast<std::size_t>(t.numfl) + 1);
    for (const auto& [lname, name] : statement_names("updated file", 2)) {
        const int32_t f = logical_file(t, lname);
        if (f != 0 && is_updated(t, f)) {
            // The updated names go into slot 2 because default_base derives the default base from
            // there; without them a row would be listed under a built name instead.
            fixed::assign(afn(t, f, 2), name);
            updated[static_cast<std::size_t>(f)] = R"((named after "updated file )" + lname + " = " + name + R"( ;"))";
        }
    }
    read_intermediate_statements(t, errmes);
    const intermediate_plan p = plan_of(t, s, errmes);
    for (int32_t r = 1; r <= t.numfl; ++r) {
        if (!read_in_steps(t, s, r) || !is_updated(t, r)) continue;
        const std::string lname = trimmed(t.fllnam(r));
        // Has to be worked out before command_file_base fills slot 3, as a blank slot 3 is the
        // only sign that no "intermediate file" statement named the row. The text is empty when
        // the row has no "updated file" statement either.
        const std::string how = fixed::is_blank(afn(t, r, 3))
                                    ? updated[static_cast<std::size_t>(r)]
                                    : R"((")" + std::string("intermediate file ") + lname + " = " + trimmed(afn(t, r, 3)) +
                                          R"( ;"))";
        command_file_base(t, r, default_base(t, s, p, r), errmes);
        for (int32_t k = 3; k <= 9; ++k) {
            if (slot_skipped(s, false, k)) continue;
            uses.push_back({slot_name(afn(t, r, 3), k, errmes),
                            "intermediate version of data file with logical name '" + lname + "' " + how});
        }
    }
    // Without this, mgoadf_intermediate would find slot 3 filled and report the statement as given
    // twice. saved starts at index 0, hence r - 1.
    for (int32_t r = 1; r <= t.numfl; ++r) t.afn(r) = saved[static_cast<std::size_t>(r - 1)];
    return uses;
}
