// Every kind of file a later run reads back - the Solution file for its closure, the
// Environment and LU files, the Equations and SLC files, header-array and text files of
// closure values and shocks - made by a first run (or written here, for the text files) and
// damaged in each way a file can be: cut short, a length word changed, a type record changed,
// a set or a name cut, a count raised, a header removed, its creation record spoiled. The run
// that reads it ends with exit status 0 or 1, never as an internal error or a signal; when it
// refuses the file its output names the file; the first run's files stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/framed_records.h"
#include "trade_fixture.h"

namespace trade_test {
namespace {

// A file's records, each the body between its two length words.
using record_list = std::vector<std::string>;

record_list records_of(const std::string& bytes) {
    record_list out;
    for (const std::size_t at : test_support::record_bodies(bytes)) {
        if (at > bytes.size()) break;
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + at - 4, 4);
        out.push_back(bytes.substr(at, static_cast<std::size_t>(n)));
    }
    return out;
}

std::string word(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

std::string framed(const record_list& records) {
    std::string out;
    for (const std::string& r : records) {
        const std::string length = word(static_cast<int32_t>(r.size()));
        out += length + r + length;
    }
    return out;
}

int32_t int_in(const std::string& r, std::size_t at) { return test_support::int_at(r, at); }
void set_int(std::string& r, std::size_t at, int32_t v) { test_support::set_word(r, at, v); }

// The position of the tag record of a header (a record of just its four characters).
std::size_t tag_at(const record_list& r, const std::string& tag) {
    for (std::size_t k = 0; k < r.size(); ++k) {
        if (r[k] == tag) return k;
    }
    ADD_FAILURE() << "no header " << tag;
    return 0;
}

bool is_tag(const std::string& r) { return r.size() == 4 && r != "    "; }

// A header's tag and every record up to the next tag.
void remove_header(record_list& r, const std::string& header) {
    const std::size_t k = tag_at(r, header);
    std::size_t end = k + 1;
    while (end < r.size() && !is_tag(r[end])) ++end;
    r.erase(r.begin() + static_cast<std::ptrdiff_t>(k), r.begin() + static_cast<std::ptrdiff_t>(end));
}

// A header-array type record: four blanks, the type, the storage, the long name, then the
// number of dimensions and the first two (the string length of a character header).
constexpr std::size_t type_record = 92, first_dimension = 84, second_dimension = 88;
// A block record: four blanks, the records still to come, the total and this record's count.
constexpr std::size_t block_total = 8, block_count = 12;

// One damage, given the file's style and the header it is aimed at.
struct aim {
    bool ha;
    std::string header;   // a count raised, a type changed, removed
    std::string strings;  // a header of names, cut
};
using damage = std::function<void(std::string& bytes, const aim& a)>;

void edit_records(std::string& bytes, const std::function<void(record_list&)>& edit) {
    record_list r = records_of(bytes);
    edit(r);
    bytes = framed(r);
}

// The strings of a character header one character shorter, its type record saying so.
void cut_strings(record_list& r, const std::string& header, int32_t by = 1) {
    const std::size_t k = tag_at(r, header);
    ASSERT_GE(r[k + 1].size(), type_record) << header;
    const int32_t length = int_in(r[k + 1], second_dimension);
    ASSERT_GT(length, by) << header;
    set_int(r[k + 1], second_dimension, length - by);
    const std::string& data = r[k + 2];
    std::string cut = data.substr(0, 16);
    const auto width = static_cast<std::size_t>(length);
    for (std::size_t at = 16; at + width <= data.size(); at += width) cut += data.substr(at, width - static_cast<std::size_t>(by));
    r[k + 2] = cut;
}

const std::vector<std::pair<std::string, damage>> damages = {
    {"cut at its middle", [](std::string& b, const aim&) { b.resize(b.size() / 2); }},
    {"cut inside its last record", [](std::string& b, const aim&) { b.resize(b.size() - 2); }},
    {"its first record's trailing length word 5",
     [](std::string& b, const aim&) {
         set_int(b, 4 + static_cast<std::size_t>(int_in(b, 0)), 5);
     }},
    {"its middle record's leading length word one more",
     [](std::string& b, const aim&) {
         const std::vector<std::size_t> at = test_support::record_bodies(b);
         const std::size_t lead = at[at.size() / 2] - 4;
         set_int(b, lead, int_in(b, lead) + 1);
     }},
    {"a type record changed (a fill not blank)",
     [](std::string& b, const aim& a) {
         edit_records(b, [&](record_list& r) {
             std::string& t = r[tag_at(r, a.header) + 1];
             if (!a.ha) {
                 t[0] = 'x';
             } else {
                 t.replace(4, 2, t.compare(4, 2, "2I") == 0 ? "1C" : "2I");
             }
         });
     }},
    {"names cut (a run's count one less)",
     [](std::string& b, const aim& a) {
         edit_records(b, [&](record_list& r) {
             if (a.ha) return cut_strings(r, a.strings);
             std::string& block = r[tag_at(r, a.strings) + 1];
             set_int(block, block_count, int_in(block, block_count) - 1);
         });
     }},
    {"a count raised",
     [](std::string& b, const aim& a) {
         edit_records(b, [&](record_list& r) {
             // In block records the first record is a run's, or a record of one count.
             std::string& t = r[tag_at(r, a.header) + 1];
             const std::size_t at = a.ha ? first_dimension : t.size() > block_total ? block_total : 4;
             set_int(t, at, int_in(t, at) + 1);
         });
     }},
    {"a header removed",
     [](std::string& b, const aim& a) { edit_records(b, [&](record_list& r) { remove_header(r, a.header); }); }},
    {"its creation record spoiled (or the header of its style or creation removed)",
     [](std::string& b, const aim& a) {
         edit_records(b, [&](record_list& r) {
             if (!a.ha) {
                 r[tag_at(r, "CREI") + 1][0] = 'x';
                 return;
             }
             // A data file records no style: its creation header goes.
             const bool styled = std::find(r.begin(), r.end(), "XXWT") != r.end();
             const std::size_t k = tag_at(r, styled ? "XXWT" : "XXCR");
             r.erase(r.begin() + static_cast<std::ptrdiff_t>(k), r.begin() + static_cast<std::ptrdiff_t>(k + 3));
         });
     }},
};

const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";
const std::string usual = "exogenous supf pnum ;\nrest endogenous ;\n";

// A kind of file a second run reads back: the first run's file, the copy the second run
// reads, the statements that make it read the copy, and the aim of the damages.
struct file_kind {
    const char* what;
    std::string sound;      // the first run's file
    std::string damaged;    // the copy the second run reads
    std::string closure;    // the second run's closure and shock statements
    aim target;
};

class trade_damaged_saved_files : public trade_run {
protected:
    std::map<std::string, std::string> first_files;  // each file of the first runs, as written

    // The first runs: in header-array style and in block records, each saving its Equations,
    // SLC, Environment and LU files.
    void first_runs() {
        for (const std::string style : {"ha", "4b"}) {
            const std::string name = style == "ha" ? "first" : "first4b";
            const auto r = run(name,
                               command_file(name, "johansen", "1", shock,
                                            "equations file = " + name + " ;\nsave environment file " + name +
                                                " ;\nsave LU file " + name + " ;\n"),
                               style == "ha" ? std::vector<std::string>{} : std::vector<std::string>{"-deb=184"});
            ASSERT_EQ(r.exit_status, 0) << r.out;
        }
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("first", 0) == 0 && entry.is_regular_file()) {
                first_files[name] = test_support::read_file(entry.path().string());
            }
        }
    }

    // The second run from a damaged copy: status 0 or 1, the copy named when refused, no
    // Solution file when refused, the first runs' files untouched.
    void expect_sound_end(const std::string& closure, const std::string& damaged,
                          const std::vector<std::string>& words) {
        fs::remove(dir.file("second.sl4"));
        const auto r = run("second", command_file("second", "johansen", "1", "", "", closure), words);
        EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 1) << r.exit_status << "\n" << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        if (r.exit_status == 1) {
            EXPECT_TRUE(contains(r.out, damaged)) << damaged << "\n" << r.out;
            EXPECT_FALSE(fs::exists(dir.file("second.sl4")));
        }
        for (const auto& [name, bytes] : first_files) {
            EXPECT_EQ(test_support::read_file(dir.file(name)), bytes) << name;
        }
    }
};

TEST_F(trade_damaged_saved_files, every_damaged_file_ends_the_run_as_the_users_error) {
    first_runs();
    const std::string from_first = "use equations file first ;\nuse slc file first ;\n";
    const std::vector<file_kind> kinds = {
        {"Solution file for the closure", "first.sl4", "bad.sl4", "take closure from solution file bad ;\n" + shock,
         {true, "VNCP", "VARS"}},
        {"Environment file", "first.en4", "bad.en4", "take closure from environment file bad ;\n" + shock,
         {true, "ORND", "VARS"}},
        {"Environment file in block records", "first4b.en4", "bad.en4",
         "take closure from environment file bad ;\n" + shock, {false, "ORND", "VARS"}},
        {"LU file for the closure", "first.lu4", "bad.lu4", "take closure from lu file bad ;\n" + shock,
         {true, "ORND", "VARS"}},
        {"LU file whose factors are used", "first.lu4", "bad.lu4", from_first + "use lu file bad ;\n" + shock,
         {true, "IK48", "VARS"}},
        {"LU file in block records whose factors are used", "first4b.lu4", "bad.lu4",
         "use equations file first4b ;\nuse slc file first4b ;\nuse lu file bad ;\n" + shock,
         {false, "LU48", "VARS"}},
        {"Equations file", "first.eq4", "bad.eq4", "use equations file bad ;\nuse slc file first ;\n" + usual + shock,
         {true, "RPOS", "STNM"}},
        {"Equations file in block records", "first4b.eq4", "bad.eq4",
         "use equations file bad ;\nuse slc file first4b ;\n" + usual + shock, {false, "NROW", "VARS"}},
        {"SLC file", "first.slc", "bad.slc", "use equations file first ;\nuse slc file bad ;\n" + usual + shock,
         {true, "SSZ ", "STNM"}},
        {"header-array file of closure values", "first-upd.har", "bad.har",
         "exogenous supf = nonzero value on file bad.har header \"WLEV\" ;\nexogenous pnum ;\nrest endogenous ;\n" +
             shock,
         {true, "WLEV", "XXHS"}},
        {"header-array file of shocks", "first-upd.har", "bad.har",
         usual + "shock supf = file bad.har header \"WLEV\" ;\n", {true, "WLEV", "XXCR"}},
    };
    for (const file_kind& k : kinds) {
        SCOPED_TRACE(k.what);
        const std::vector<std::string> words =
            k.target.ha ? std::vector<std::string>{} : std::vector<std::string>{"-deb=184"};
        // The sound file itself is taken.
        fs::copy_file(dir.file(k.sound), dir.file(k.damaged), fs::copy_options::overwrite_existing);
        const auto sound = run("second", command_file("second", "johansen", "1", "", "", k.closure), words);
        ASSERT_EQ(sound.exit_status, 0) << sound.out;
        for (const auto& [how, apply] : damages) {
            SCOPED_TRACE(how);
            std::string bytes = first_files.at(k.sound);
            apply(bytes, k.target);
            std::ofstream(dir.file(k.damaged), std::ios::binary | std::ios::trunc) << bytes;
            expect_sound_end(k.closure, k.damaged, words);
        }
    }
}

// Each refusal says what the file does not hold, naming the file (and the header): the
// damages that ended as internal errors, one by one, and the counters and fill of a
// block-record run.
TEST_F(trade_damaged_saved_files, each_refusal_names_the_file_and_what_it_does_not_hold) {
    first_runs();
    const auto header_line = [](const std::string& file, const std::string& header) {
        return "%%Error-Encountered error while reading file \"" + file + "\" at header \"" + header + "\"";
    };
    const auto records_line = [](const std::string& file) {
        return "  %% The records of file '" + file + "' do not hold what they say: the file is damaged.";
    };
    // A change of the file's records, as a change of its bytes.
    using change = std::function<void(std::string&)>;
    const auto on_records = [](std::function<void(record_list&)> edit) -> change {
        return [edit](std::string& b) { edit_records(b, edit); };
    };
    const auto in_type = [&](const std::string& header, std::size_t at, int32_t by) {
        return on_records([=](record_list& r) {
            std::string& t = r[tag_at(r, header) + 1];
            set_int(t, at, int_in(t, at) + by);
        });
    };
    // The first value of an integer header (its data record's values start 32 bytes in).
    const auto first_value = [&](const std::string& header, int32_t by) {
        return on_records([=](record_list& r) {
            std::string& d = r[tag_at(r, header) + 2];
            set_int(d, 32, int_in(d, 32) + by);
        });
    };
    // A counter of the first record of a block-record run.
    const auto in_run = [&](const std::string& tag, std::size_t at, int32_t by) {
        return on_records([=](record_list& r) {
            std::string& d = r[tag_at(r, tag) + 1];
            set_int(d, at, int_in(d, at) + by);
        });
    };
    // The header's tag and run again after the header `after`, the run two strings longer: a
    // reader that searches the tag from there meets a longer run than the count it was given.
    // A run of strings in one record, its first two strings again at its end.
    const auto two_more = [](std::string run) {
        const std::size_t width = (run.size() - 16) / static_cast<std::size_t>(int_in(run, block_count));
        run += run.substr(16, 2 * width);
        set_int(run, block_total, int_in(run, block_total) + 2);
        set_int(run, block_count, int_in(run, block_count) + 2);
        return run;
    };
    const auto again_longer = [&](const std::string& tag, const std::string& after) {
        return on_records([=](record_list& r) {
            const std::string run = two_more(r[tag_at(r, tag) + 1]);
            const auto at = r.begin() + static_cast<std::ptrdiff_t>(tag_at(r, after) + 2);
            r.insert(r.insert(at, run), tag);
        });
    };
    const auto spoil_fill = [&](const std::string& tag) {
        return on_records([=](record_list& r) { r[tag_at(r, tag) + 1][0] = 'x'; });
    };
    // Every set's size the largest 4-byte count, the names header STEL removed: the count of the
    // names is the sum of the sizes. In block records the sizes (STSZ) follow the run's counters
    // in the record after the tag; in header-array style (SSZ) they follow the data record's
    // start, and the type record holds their number.
    const auto too_many_names = [&](bool ha) {
        return on_records([=](record_list& r) {
            const std::size_t k = tag_at(r, ha ? "SSZ " : "STSZ");
            std::string& d = r[k + (ha ? 2 : 1)];
            const int32_t n = ha ? int_in(r[k + 1], first_dimension) : int_in(d, block_count);
            const std::size_t at = ha ? 32 : 16;
            for (int32_t j = 0; j < n; ++j) set_int(d, at + 4 * static_cast<std::size_t>(j), 2147483647);
            remove_header(r, "STEL");
        });
    };
    const std::string closure_sl4 = "take closure from solution file bad ;\n" + shock;
    const std::string closure_en4 = "take closure from environment file bad ;\n" + shock;
    const std::string eq4 = "use equations file bad ;\nuse slc file first ;\n" + usual + shock;
    const std::string eq4b = "use equations file bad ;\nuse slc file first4b ;\n" + usual + shock;
    const std::string lu4 = "use equations file first ;\nuse slc file first ;\nuse lu file bad ;\n" + shock;
    struct refusal {
        const char* what;
        std::string sound, damaged, closure;
        bool blocks;  // the second run writes block records
        change edit;
        std::vector<std::string> messages;
    };
    const std::vector<refusal> cases = {
        {"the first record's trailing length word 5", "first.sl4", "bad.sl4", closure_sl4, false,
         [](std::string& b) { set_int(b, 4 + static_cast<std::size_t>(int_in(b, 0)), 5); },
         {" of file 'bad.sl4' opens with length ", "(E-Mismatch in records length)"}},
        {"the style cut to one character", "first.sl4", "bad.sl4", closure_sl4, false,
         on_records([](record_list& r) { cut_strings(r, "XXWT"); }),
         {" %% Header 'XXWT' of file 'bad.sl4' says neither 'ha' nor '4b'.", "(E-Unexpected WriteType:h)"}},
        {"the style's run of two strings", "first.sl4", "bad.sl4", closure_sl4, false,
         on_records([](record_list& r) {
             std::string& d = r[tag_at(r, "XXWT") + 2];
             set_int(d, block_total, int_in(d, block_total) + 1);
         }),
         {records_line("bad.sl4"), "(Parameter problem with 'XXWT'.)", "(E-Parameter value problem)"}},
        {"the style's run without its blank fill", "first.sl4", "bad.sl4", closure_sl4, false,
         on_records([](record_list& r) { r[tag_at(r, "XXWT") + 2][0] = 'x'; }),
         {records_line("bad.sl4"), "(E-Header Corrupted: Non blanks at start)"}},
        {"the variables' names cut", "first.sl4", "bad.sl4", closure_sl4, false,
         on_records([](record_list& r) { cut_strings(r, "VARS"); }),
         {"Header 'VARS' of file 'bad.sl4' holds names of ",
          "(E-NCRead/LLVC problem)"}},
        {"a variable's size missing", "first.sl4", "bad.sl4", closure_sl4, false, in_type("VNCP", first_dimension, -1),
         {"Header 'VNCP' of file 'bad.sl4' holds ", "(E--TYPE: 2  POSITION: 110)"}},
        {"the variables' sizes without their column", "first.sl4", "bad.sl4", closure_sl4, false,
         in_type("VNCP", second_dimension, -1), {"Header 'VNCP' of file 'bad.sl4' holds ",
                                             "(E--TYPE: 2  POSITION: 120)"}},
        {"the set names cut to 11 characters", "first.eq4", "bad.eq4", eq4, false,
         on_records([](record_list& r) { cut_strings(r, "STNM"); }),
         {header_line("bad.eq4", "STNM"), "(E-NCRead/LLST problem)"}},
        {"the set labels cut", "first.eq4", "bad.eq4", eq4, false,
         on_records([](record_list& r) { cut_strings(r, "STLB"); }),
         {header_line("bad.eq4", "STLB"), "(E-NCRead/LLABEL problem)"}},
        {"a set's size missing", "first.eq4", "bad.eq4", eq4, false, in_type("SSZ ", first_dimension, -1),
         {header_line("bad.eq4", "SSZ"), "(E-N1 /= NUMST)"}},
        {"the creation record of an Environment file without its blanks", "first4b.en4", "bad.en4", closure_en4, true,
         spoil_fill("CREI"),
         {"%% The creation record of file 'bad.en4' does not start with four blanks: the file is damaged.",
          "(E--TYPE: 3  POSITION: 210)"}},
        {"the creation record of an Equations file without its blanks", "first4b.eq4", "bad.eq4", eq4b, true,
         spoil_fill("CREI"),
         {"%% The creation record of file 'bad.eq4' does not start with four blanks: the file is damaged.",
          "(E--TYPE: 3  POSITION: 210)"}},
        {"a row number fewer than the values", "first.eq4", "bad.eq4", eq4, false, in_type("RPOS", first_dimension, -1),
         {"(It holds 192 where 193 are needed.)", header_line("bad.eq4", "RPOS"), "(E--TYPE: 3  POSITION: 130)"}},
        {"a variable's component count raised", "first.eq4", "bad.eq4", eq4, false, first_value("VNCP", 1),
         {"(Parameter problem with 'MMNCOL'.)", "(E-MMTCOL too small)"}},
        {"a variable's component count lowered", "first.eq4", "bad.eq4", eq4, false, first_value("VNCP", -1),
         {"(It holds 52 where 51 are needed.)", header_line("bad.eq4", "CPTR"), "(E--TYPE: 3  POSITION: 140)"}},
        {"the row numbers without their column", "first.eq4", "bad.eq4", eq4, false,
         in_type("RPOS", second_dimension, -1), {header_line("bad.eq4", "RPOS"), "(E-Expect one column in RPOS)"}},
        {"the values without their column", "first.eq4", "bad.eq4", eq4, false, in_type("NONZ", second_dimension, -1),
         {header_line("bad.eq4", "NONZ"), "(E-Expect one column in NONZ)"}},
        {"the number of rows without its column", "first.eq4", "bad.eq4", eq4, false,
         in_type("NROW", second_dimension, -1), {header_line("bad.eq4", "NROW"), "(E--TYPE: 3  POSITION: 120)"}},
        {"two numbers of rows", "first.eq4", "bad.eq4", eq4, false, in_type("NROW", first_dimension, 1),
         {"Header 'NROW' does not fit the array.", "(The header is on file 'bad.eq4'.)"}},
        {"the number of rows without its blank fill", "first4b.eq4", "bad.eq4", eq4b, true, spoil_fill("NROW"),
         {header_line("bad.eq4", "NROW"), "(E--TYPE: 3  POSITION: 110)"}},
        {"a run whose count is above its total", "first4b.eq4", "bad.eq4", eq4b, true,
         on_records([](record_list& r) {
             std::string& d = r[tag_at(r, "VARS") + 1];
             set_int(d, block_total, int_in(d, block_total) - 1);
         }),
         {records_line("bad.eq4"), header_line("bad.eq4", "VARS"), "(E--TYPE: 1  POSITION: 220)"}},
        {"a run whose second record has another total", "first4b.en4", "bad.en4", closure_en4, true,
         on_records([](record_list& r) {
             std::string& d = r[tag_at(r, "ORND") + 1];
             set_int(d, 4, int_in(d, 4) + 1);  // one record more to come
         }),
         {records_line("bad.en4"), header_line("bad.en4", "ORND"), "(E--TYPE: 4  POSITION: 250)"}},
        {"the set names' run without its blank fill", "first4b.eq4", "bad.eq4", eq4b, true, spoil_fill("STNM"),
         {records_line("bad.eq4"), header_line("bad.eq4", "STNM"), "(E--TYPE: 2  POSITION: 225)"}},
        {"the set names' run one name short of its total", "first4b.eq4", "bad.eq4", eq4b, true,
         in_run("STNM", block_count, -1), {records_line("bad.eq4"), header_line("bad.eq4", "STNM"),
                                           "(E--TYPE: 4  POSITION: 260)"}},
        {"the set names' run of a negative count", "first4b.eq4", "bad.eq4", eq4b, true,
         in_run("STNM", block_count, -4), {records_line("bad.eq4"), header_line("bad.eq4", "STNM"),
                                           "(E--TYPE: 1  POSITION: 210)"}},
        {"the set names' run in two records whose second says more records to come", "first4b.eq4", "bad.eq4",
         eq4b, true, on_records([](record_list& r) {
             // The run of three names as two records, the second saying two records follow.
             const std::size_t k = tag_at(r, "STNM") + 1;
             const std::string one = r[k];
             const std::size_t name_bytes = (one.size() - 16) / 3;
             std::string first = one.substr(0, 16 + name_bytes), second = one.substr(0, 16) + one.substr(16 + name_bytes);
             set_int(first, 4, 2);
             set_int(first, block_count, 1);
             set_int(second, 4, 3);
             set_int(second, block_count, 2);
             r[k] = first;
             r.insert(r.begin() + static_cast<std::ptrdiff_t>(k + 1), second);
         }),
         {records_line("bad.eq4"), header_line("bad.eq4", "STNM"), "(E--TYPE: 2  POSITION: 230)"}},
        {"the set names again after the element statuses, two more", "first4b.eq4", "bad.eq4", eq4b, true,
         again_longer("STNM", "ELST"),
         {records_line("bad.eq4"), header_line("bad.eq4", "STNM"),
          "(Parameter problem with 'MMNST - local to this routine'.)", "(E-Parameter value problem)"}},
        {"the variables' names again after them, two more", "first4b.eq4", "bad.eq4", eq4b, true,
         again_longer("VARS", "VARS"),
         {records_line("bad.eq4"), header_line("bad.eq4", "VARS"),
          "(Parameter problem with 'MMNVC - local to this routine'.)", "(E-Parameter value problem)"}},
        {"the row numbers' run claiming more than the room for the values", "first4b.eq4", "bad.eq4", eq4b, true,
         in_run("RPOS", block_total, 5000),
         {"(Cannot use the matrix on the Equations file 'bad.eq4'.)", "(Parameter problem with 'MMNZ'.)",
          "(E-Parameter value problem)"}},
        {"the number of rows raised, a sound copy of it before the model's name", "first4b.eq4", "bad.eq4", eq4b,
         true, on_records([](record_list& r) {
             // The sizing reads the copy (the rows of the model), the matrix reader the one raised.
             const std::size_t k = tag_at(r, "NROW");
             const std::string sound = r[k + 1];
             set_int(r[k + 1], 4, 1000);
             const auto at = r.begin() + static_cast<std::ptrdiff_t>(tag_at(r, "MODL"));
             r.insert(r.insert(at, sound), "NROW");
         }),
         {"(Cannot use the matrix on the Equations file 'bad.eq4'.)", "(Parameter problem with 'MMNROW'.)",
          "(E-MMTOTE too small)"}},
        {"every set's size the largest 4-byte count and the names of the sets removed, so that the count of the "
         "names is taken from the sizes", "first4b.eq4", "bad.eq4", eq4b, true, too_many_names(false),
         {"Header 'STSZ' of file 'bad.eq4' gives its sets of known elements ",
          " is more than 2147483647, the largest this program holds here.", "(E-IntI8 is too large)"}},
        {"the same in header-array style", "first.eq4", "bad.eq4", eq4, false, too_many_names(true),
         {"Header 'SSZ' of file 'bad.eq4' gives its sets of known elements ",
          " is more than 2147483647, the largest this program holds here.", "(E-IntI8 is too large)"}},
        {"a closure list's counts for one variable more than the file has", "first4b.en4", "bad.en4", closure_en4,
         true, in_run("ORND", block_total, 1),
         {records_line("bad.en4"), header_line("bad.en4", "ORND"), "(E--TYPE: 3  POSITION: 240)"}},
        {"a closure list's run claiming more entries than a list has room for", "first4b.en4", "bad.en4",
         closure_en4, true, on_records([](record_list& r) {
             // The counts' run follows the tag, the list's run the counts.
             std::string& d = r[tag_at(r, "OREX") + 2];
             set_int(d, block_total, int_in(d, block_total) + 100000);
         }),
         {records_line("bad.en4"), header_line("bad.en4", "OREX"), "(Parameter problem with 'MMLIST'.)",
          "(E-Parameter value problem)"}},
        {"the variables' names two more, a sound copy of them before the model's name", "first4b.en4", "bad.en4",
         closure_en4, true, on_records([=](record_list& r) {
             // The count of variables is taken from the copy, the names from the run made longer.
             const std::size_t k = tag_at(r, "VARS");
             const std::string sound = r[k + 1];
             r[k + 1] = two_more(sound);
             const auto at = r.begin() + static_cast<std::ptrdiff_t>(tag_at(r, "MODL"));
             r.insert(r.insert(at, sound), "VARS");
         }),
         {records_line("bad.en4"), header_line("bad.en4", "VARS"), "(Parameter problem with 'NUMCVC'.)",
          "(E-Parameter value problem)"}},
        {"the header-array records of a file whose style is missing", "first.eq4", "bad.eq4", eq4, false,
         on_records([](record_list& r) {
             const std::size_t k = tag_at(r, "XXWT");
             r.erase(r.begin() + static_cast<std::ptrdiff_t>(k), r.begin() + static_cast<std::ptrdiff_t>(k + 3));
         }),
         {"%% File 'bad.eq4' holds header-array records, but no header XXWT says it is written so.",
          "(E-Damaged file: header XXWT missing)"}},
        {"two partly exogenous variables of the model's 52 columns each", "first.sl4", "bad.sl4", closure_sl4, false,
         on_records([](record_list& r) {
             // supf and pnum, exogenous in full, grow to 52 components: the 4 and 1 listed leave
             // 99 outside the list, more than the model's 52 columns hold.
             const std::string& names = r[tag_at(r, "VARS") + 2];
             std::string& sizes = r[tag_at(r, "VNCP") + 2];
             for (const std::string variable : {"supf", "pnum"}) {
                 const std::size_t at = names.find(variable + std::string(15 - variable.size(), ' '));
                 ASSERT_NE(at, std::string::npos) << variable;
                 set_int(sizes, 32 + 4 * ((at - 16) / 15), 52);
             }
             const std::size_t k = tag_at(r, "OREL");
             set_int(r[k + 1], first_dimension, 5);
             r[k + 2] = "    ";
             for (const int32_t v : {1, 5, 1, 1, 5, 1, 1, 1, 2, 3, 4, 1}) r[k + 2] += word(v);
         }),
         {"%% The variables of the file leave more components outside the list than this model can hold.",
          "( The list was read from 'bad.sl4'.)", "(Parameter problem with 'MMLIST'.)",
          "(E-Parameter value problem)"}},
        // A block-record file in the SLC file's place: its values are read by header.
        {"an Environment file of block records named as the SLC file", "first4b.en4", "bad.slc",
         "use equations file first4b ;\nuse slc file bad ;\n" + usual + shock, true, [](std::string&) {},
         {" %% File 'bad.slc' is not an SLC file: it is not of header-array style.",
          "(E-SLC file not of header-array style)"}},
        {"a keep array one short", "first.lu4", "bad.lu4", lu4, false, in_type("IK48", first_dimension, -1),
         {"(%% Cannot use the LU decomposition on the LU file 'bad.lu4'.)", "(E-NIKeep1Read /=  6*NENDOG+2+3*nblock)"}},
        {"a factor's row numbers one short", "first.lu4", "bad.lu4", lu4, false, in_type("IR48", first_dimension, -1),
         {"(%% Cannot use the LU decomposition on the LU file 'bad.lu4'.)", "(E-N2 /= lunz)"}},
        {"a factor's row numbers without their column", "first.lu4", "bad.lu4", lu4, false,
         in_type("IR48", second_dimension, -1), {header_line("bad.lu4", "IR48"), "(E-Expect one column in IR48)"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = first_files.at(c.sound);
        c.edit(bytes);
        std::ofstream(dir.file(c.damaged), std::ios::binary | std::ios::trunc) << bytes;
        fs::remove(dir.file("second.sl4"));
        const auto r = run("second", command_file("second", "johansen", "1", "", "", c.closure),
                           c.blocks ? std::vector<std::string>{"-deb=184"} : std::vector<std::string>{});
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("second.sl4")));
    }
}

// Text files of closure values and of shocks (supf over INPUT by AREA), damaged: cut short,
// more values announced than given, the sizes line's type or layout words changed, a value
// that is no number, values without their sizes line.
TEST_F(trade_damaged_saved_files, every_damaged_text_file_ends_the_run_as_the_users_error) {
    first_runs();
    const std::string sound = "2 2 real row_order ;\n1 1\n1 1\n";
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"cut short", sound.substr(0, sound.size() / 2)},
        {"more values announced", "3 2 real row_order ;\n1 1\n0 1\n"},
        {"a dimension more", "2 2 2 real row_order ;\n1 1\n0 1\n"},
        {"another type", "2 2 integer row_order ;\n1 1\n0 1\n"},
        {"an unknown layout", "2 2 real diagonal ;\n1 1\n0 1\n"},
        {"a value that is no number", "2 2 real row_order ;\n1 1x\n0 1\n"},
        {"no sizes line", "1 1\n0 1\n"},
        {"empty", ""},
    };
    const std::vector<std::pair<std::string, std::string>> uses = {
        {"closure values", "exogenous supf = nonzero value on file bad.txt ;\nexogenous pnum ;\nrest endogenous ;\n" +
                               shock},
        {"shocks", usual + "shock supf = file bad.txt ;\n"},
    };
    for (const auto& [use, closure] : uses) {
        SCOPED_TRACE(use);
        std::ofstream(dir.file("bad.txt"), std::ios::binary | std::ios::trunc) << sound;
        const auto r = run("second", command_file("second", "johansen", "1", "", "", closure));
        ASSERT_EQ(r.exit_status, 0) << r.out;
        for (const auto& [how, text] : texts) {
            SCOPED_TRACE(how);
            std::ofstream(dir.file("bad.txt"), std::ios::binary | std::ios::trunc) << text;
            expect_sound_end(closure, "bad.txt", {});
        }
    }
}

}  // namespace
}  // namespace trade_test
