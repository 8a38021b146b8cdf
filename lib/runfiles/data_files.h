// The data files of a run by logical name: the actual names of the original, new, updated
// and intermediate versions of every logical file (slots 1 to 9 of the actual-name table
// of the model tables), their checks, the opening of the original and new files and the
// test creation of the updated and intermediate ones.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_conflicts.h"
#include "tables/mrmgcom1.h"

namespace data_files {

// The read and write units of the data files and what each holds.
struct unit_state {
    int32_t rdun = 0;   // read unit
    int32_t wrun = 0;   // write unit
    int32_t lfnord = 0;  // logical file open on rdun (0 none) and its slot
    int32_t rdfsno = 0;
    int32_t lfnowr = 0;  // logical file open on wrun (0 none), its slot and format
    int32_t wrfsno = 0;
    std::string lffowr = " ";
    void reset() { *this = unit_state(); }
};

// The read and write units of the run and the files open on them, shared by every statement
// that reads or writes a data file (SET, SUBSET, READ, WRITE), so that none of them finds a
// unit connected to a file it does not know of.
unit_state& run_units();

// What the run does, as far as naming its data files goes.
struct run_settings {
    bool pgdoud = false;  // the program has updated data
    bool doud = false;    // this run produces updated data
    bool pgdowr = false;  // the program writes new data files
    bool pgdsim = false;  // the program simulates
    bool usoebc = false;  // the run starts from existing Equations and BCV files
    int32_t nmstsl = 1;   // multi-step calculations and their step counts
    std::array<int32_t, 3> mstsl{1, 1, 1};
    std::string method = std::string(6, ' ');
    std::string prognv = std::string(70, ' ');  // program and version for creation information
    bool extuf = false;  // the extra updated file is needed
    bool extif = false;  // the extra intermediate file is needed
    int32_t nsint = 1;   // subintervals
    bool autacc = false;
    bool ucshm = false;  // slots 3 and 4 are used (Gragg-type methods)
    bool suvfi = false;  // save updated FORMULA(INITIAL) data
    bool suvfiaskedbyuser = false;
    std::string suifil = std::string(512, ' ');
    bool anyinu = false;          // some FORMULA(INITIAL) data is updated
    bool dopostsimpass1 = false;  // the first post-simulation pass is to be done
    bool dopostsimpass3 = false;  // the post-simulation reads, formulas and writes are done
};

// Lines of the report file numbered across the run's input and output files.
struct report_count {
    int32_t nioufl = 0;
    void reset() { *this = report_count(); }
};
report_count& vars();

// Rows 1..numfl are logical files; row numfl+1 the extra data.
inline std::string& afn(mrmgcom1::variables& t, int32_t row, int32_t slot) {
    return t.afn(row)[static_cast<std::size_t>(slot - 1)];
}
inline std::string& afs(mrmgcom1::variables& t, int32_t row, int32_t slot) {
    return t.afs(row)[static_cast<std::size_t>(slot - 1)];
}

// File names compared as the installation says (exactly, or without regard to case), and
// names of one file (through "./", a link, a hard link) as the same.
bool same_file_name(std::string_view a, std::string_view b);

// The data files the Command file names ("file <logical name> = <name> ;"), whatever their
// kind: what a log opened before the model's files are known must not be.
std::vector<file_conflicts::use> file_statement_names();
// The data files the run will write, each with the statement naming it: the new files of
// "file" statements and of extra statements that name their file themselves when the run
// writes new files (pgdowr), and the updated versions of
// "updated file" statements when it updates its data (doud).
std::vector<file_conflicts::use> written_files(const mrmgcom1::variables& t, bool pgdowr, bool doud);
// The updated versions of "updated file" statements alone, when the run updates its data (doud).
std::vector<file_conflicts::use> updated_files(const mrmgcom1::variables& t, bool doud);
// The logical and actual names (words skip + 1 and skip + 3, "<cmf>" replaced) of every
// statement beginning with `keyword` not yet taken; the statements are left untaken.
std::vector<std::pair<std::string, std::string>> statement_names(std::string_view keyword, int32_t skip);
// Notes as read every original data file the run reads, named in the Command file or by the
// model itself, so that nothing the run writes is one of them.
void note_original_files(const mrmgcom1::variables& t);

// The Command-file root ("" when there is none): the Command file's name less ".cmf".
std::string command_file_root();

// Logical file number of lname (any case), 0 when it is not declared.
int32_t logical_file(const mrmgcom1::variables& t, std::string_view lname);
// The logical file named by word skip + 1 of statement `number` (at: where it is in the
// statement store); an undeclared name stops.
int32_t statement_file(const mrmgcom1::variables& t, int32_t number, int32_t skip, int32_t& at, std::string& errmes);
// Word skip + 1 of statement `number` in `width` characters; `at` is its store position.
std::string statement_word(int32_t number, int32_t skip, std::size_t width, int32_t& at, std::string& errmes);
// The same word as a name (of a file or logical file): a statement that ends where the name
// should be ("file X = ;") is refused at its ";".
std::string statement_name(int32_t number, int32_t skip, std::size_t width, int32_t& at, std::string& errmes);
// "<cmf>" in name replaced by the Command-file root.
void replace_cmf(std::string& name, std::string& errmes);
// The actual name of logical file f in `slot`, from word skip + 1 of statement `number`
// ("<cmf>" replaced). A slot named before stops the run with the lines naming the `version`
// ("original", "intermediate") and `error`; false then.
bool name_file_version(mrmgcom1::variables& t, int32_t f, int32_t slot, int32_t number, int32_t skip, int32_t& at,
                       std::string_view version, std::string_view error, std::string& errmes);
// Data read from logical file f are updated.
bool is_updated(const mrmgcom1::variables& t, int32_t f);
// Ends the run from mgoadf with `text`.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes);

// The new file on `unit` is removed by the fatal-error exit until it is closed, so a run
// that fails leaves no half-made data file behind; the end of such a run names it.
void delete_if_run_fails(int32_t unit);

// A report-file line of one data file: its number, "HA  " or "text", its use and name.
void report_data_file(int32_t rptun, bool isha, std::string_view use, std::string_view lname, int32_t unit,
                      std::string_view savedname, std::string& errmes);

}  // namespace data_files

// Names and opens the data files of a run, then names and test-creates their updated and
// intermediate versions. The logical-file tables and actual-name tables are those of the
// model tables `t`.
void mgoadf(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s, std::string& errmes);

namespace data_files {
// The intermediate versions of the data files that a simulation with settings `s` will make
// (of a logical file updated in more than one step; the extra data's row is left out), each
// with the statement it is named after, as mgoadf will name them; `t` and the statements are
// left as they were.
std::vector<file_conflicts::use> intermediate_files(mrmgcom1::variables& t, const run_settings& s,
                                                   std::string& errmes);
// The file of updated terminal data that mgoadf will name from "updated terminal data = <name> ;"
// when the model updates data it reads from the terminal (extuf, row numfl + 1 updated) and
// the run updates its data; the statements are left untaken.
std::vector<file_conflicts::use> updated_terminal_data(const mrmgcom1::variables& t, const run_settings& s,
                                                       std::string& errmes);
}  // namespace data_files

// The updated versions (slot 2) and the intermediate versions (slots 3 to 9): the second
// half of mgoadf.
void mgoadf_updated(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s,
                    bool iscmdf, bool isrec, std::string& errmes);
void mgoadf_intermediate(mrmgcom1::variables& t, data_files::unit_state& u, data_files::run_settings& s,
                         bool iscmdf, bool isrec, std::string& errmes);
