/*
 * Checks that a statement file is split into one temporary file per LOOP and that each LOOP record
 * of the model tables is then given the unit to read from. Tests describe a file by short record
 * names, write it, split it and compare the bytes on the split units with records encoded
 * separately. The statement file's unit is shared by the helpers and must be taken from the pool
 * before a file is written. Splitting comes before assigning, since assigning hands out the units
 * that splitting listed. Runs that must fail go through fresh_run, after which the temporary
 * folder has to be empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kv_list_int.h"
#include "base/random_numbers.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "model/axread_fixture.h"
#include "model/axs_splitting.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

namespace fs = std::filesystem;
using axread_test::record_file;
using run_state::contains;

// The statement file's unit comes from the pool, as the opener takes it.
int32_t axsun = 0;
// Kept apart from the statement file's unit, so a single record can be encoded while the split
// files are open.
constexpr int32_t scratch_unit = 40;

// A record of the statement file as the tests name it: "R<n>" a plain record,
// "<L<n>" a LOOP begin, ">L<n>" a LOOP end, "F<n>" a FORMULA marker.
void write_statements(const std::vector<std::string>& names) {
    // The file is closed when the function returns, which lets the splitter open it by name on the
    // same unit.
    record_file f(axsun, "m.axs");
    for (const auto& n : names) {
        // The number starts at the third character: "<L2" and "R 2" both give 2. It is read for
        // plain records too, so a name without a number there makes stoi throw.
        const int32_t number = std::stoi(n.substr(2));
        if (n[0] == '<') f.marker("lp", number, 'b');
        else if (n[0] == '>') f.marker("lp", number, 'e');
        else if (n[0] == 'F') f.marker("fm", number, ' ');
        else f.bytes("plain record " + n);
    }
}

// Gives the bytes of one named record by writing it to a file and reading it back, so the result
// can be compared directly with what records_on returns. The choice of record must stay the same
// as in write_statements, or equal names would stand for different bytes.
std::vector<std::byte> encoded(const std::string& n) {
    const std::string path = "one.rec";
    {
        record_file f(scratch_unit, path);
        const int32_t number = std::stoi(n.substr(2));
        if (n[0] == '<') f.marker("lp", number, 'b');
        else if (n[0] == '>') f.marker("lp", number, 'e');
        else if (n[0] == 'F') f.marker("fm", number, ' ');
        else f.bytes("plain record " + n);
    }
    axread_test::open_records(scratch_unit, path);
    std::vector<std::byte> r;
    EXPECT_EQ(units::read_record(scratch_unit, r), 0);
    // Removing the file frees both the unit and the name for the next record.
    units::close(scratch_unit, units::close_mode::remove);
    return r;
}

// Reads on from where the unit stands and stops at the first nonzero status, be it the end of the
// file or an error. A short result is therefore noticed only by comparing its size or content.
std::vector<std::vector<std::byte>> records_on(int32_t unit) {
    std::vector<std::vector<std::byte>> out;
    std::vector<std::byte> r;
    while (units::read_record(unit, r) == 0) out.push_back(r);
    return out;
}

class AxsSplitting : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        fs::create_directory(temp);
        // The split files are expected in this folder, so the variable has to be set before
        // anything is split.
        setenv("TEMP", temp.c_str(), 1);
        take_axs_unit();
    }
    // The start-up seeds the generator that temporary names come from.
    static void take_axs_unit() {
        nd_random_number::seed_random();
        std::string e(70, ' ');
        kvunit("new", axsun, e);
    }
    void TearDown() override {
        unsetenv("TEMP");
        dir_test::TearDown();
    }
    // The pool's list counts from 1 and the returned vector from 0: element 0 is the statement
    // file's unit and element k the unit of the k-th loop, in the order the loops begin.
    std::vector<int32_t> unit_list() {
        auto& l = axs_splitting::vars().unit_list;
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= kv_list_int::list_int_size(l); ++i) out.push_back(kv_list_int::list_int_get(l, i));
        return out;
    }
    // The LOOP records of the table file, in order: "b" or "e".
    void loop_records(const std::string& letters) {
        auto& loops = mrmgcom1::vars().loopigarray;
        // Sets just the first entries, one for each letter; entries beyond them keep what they
        // held.
        for (std::size_t i = 0; i < letters.size(); ++i) loops[i].beginendtype = std::string(1, letters[i]);
    }
    std::size_t temp_files() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(temp), fs::directory_iterator()));
    }
    // An absolute path, fixed when the fixture object is built, so a later change of folder does
    // not move it.
    fs::path temp = fs::current_path() / "tmp";
};

TEST_F(AxsSplitting, EachLoopGetsItsOwnRecordsAndEachLoopRecordItsUnit) {
    // Loop 2 lies inside loop 1, while R 1 and R 5 belong to no loop and so must turn up in
    // neither split file.
    const std::vector<std::string> file = {"R 1", "<L1", "R 2", "<L2", "F 3", ">L2", "R 4", ">L1", "R 5"};
    write_statements(file);
    axs_splitting::split_axs_loops(axsun, "m.axs");
    const auto units = unit_list();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0], axsun);
    EXPECT_FALSE(units::is_open(axsun));

    // The outer loop keeps the begin marker of the inner one, which shows where it stands, but not
    // its body or end. After ">L2" the records go to loop 1 again, as R 4 shows.
    const std::vector<std::vector<std::string>> expected = {{"<L1", "R 2", "<L2", "R 4", ">L1"},
                                                            {"<L2", "F 3", ">L2"}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        std::vector<std::vector<std::byte>> want;
        for (const auto& n : expected[k]) want.push_back(encoded(n));
        EXPECT_EQ(records_on(units[k + 1]), want) << "loop " << k + 1;
        const fs::path name = units::file_name(units[k + 1]);
        EXPECT_EQ(name.parent_path(), temp);
        EXPECT_EQ(name.extension(), ".taxs");
        struct stat st {};
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        // The mask 0077 picks the permission bits of the group and of all others.
        EXPECT_EQ(st.st_mode & 0077, 0u) << "readable by its owner only";
    }
    // The statement file keeps every record.
    axread_test::open_records(axsun, "m.axs");
    EXPECT_EQ(records_on(axsun).size(), file.size());
    units::close(axsun, units::close_mode::keep);

    loop_records("bbee");
    axs_splitting::assign_loop_axs_files(4);
    const auto& loops = mrmgcom1::vars().loopigarray;
    // A begin gets the unit of its own loop, and an end gets the unit that reading returns to: the
    // third record closes loop 2 and goes back to loop 1, the fourth closes loop 1 and goes back
    // to the statement file.
    EXPECT_EQ(std::vector<int32_t>({loops[0].switch_axsun, loops[1].switch_axsun, loops[2].switch_axsun,
                                    loops[3].switch_axsun}),
              std::vector<int32_t>({units[1], units[2], units[1], axsun}));

    EXPECT_EQ(temp_files(), 2u);
    // Marked temporary copies in the unit pool, which the end of the run deletes.
    for (std::size_t k = 1; k < units.size(); ++k) {
        int32_t unit = units[k];
        std::string state(1, ' '), e(70, ' ');
        kvuni2("tempc?", unit, state, e);
        EXPECT_EQ(state, "y") << "loop " << k;
    }
}

TEST_F(AxsSplitting, LoopsSideBySideAndFilesWithoutLoops) {
    write_statements({"R 1", "<L1", ">L1", "<L2", "R 2", ">L2"});
    axs_splitting::split_axs_loops(axsun, "m.axs");
    const auto units = unit_list();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(records_on(units[1]).size(), 2u) << "an empty loop holds its begin and end";
    EXPECT_EQ(records_on(units[2]).size(), 3u);
    loop_records("bebe");
    axs_splitting::assign_loop_axs_files(4);
    const auto& loops = mrmgcom1::vars().loopigarray;
    // Neither loop encloses the other, so both ends lead back to the statement file.
    EXPECT_EQ(std::vector<int32_t>({loops[0].switch_axsun, loops[1].switch_axsun, loops[2].switch_axsun,
                                    loops[3].switch_axsun}),
              std::vector<int32_t>({units[1], axsun, units[2], axsun}));

    // The files of the first split may still be there, so the count is compared with this one and
    // not with zero.
    const std::size_t before = temp_files();
    write_statements({"R 1", "F 2", "R 3"});
    axs_splitting::split_axs_loops(axsun, "m.axs");
    // A new split starts the list afresh; the units of the two earlier loops must be gone from it.
    EXPECT_EQ(unit_list(), std::vector<int32_t>{axsun});
    EXPECT_EQ(temp_files(), before) << "no file for a statement file without loops";
    // With no LOOP records at all, assigning must return without stopping the run.
    axs_splitting::assign_loop_axs_files(0);
}

TEST_F(AxsSplitting, FailuresEndTheRunAndLeaveNoSplitFiles) {
    struct failing {
        const char* what;
        std::vector<std::string> file;
        // One letter per LOOP record of the table file; its length is also the count passed to
        // assign_loop_axs_files.
        std::string loops;
        int status;
        std::string message;
    };
    const std::vector<failing> cases = {
        {"end without begin", {"<L1", "R 1", ">L1", ">L2"}, "", 1, "E-Stack not done"},
        {"begin without end", {"<L1", "R 1"}, "b", 4, "E-Stack not done"},
        {"more loops in the table file", {"<L1", ">L1"}, "bebe", 1, "E-LOOP records of the AXS and AXT files differ"},
    };
    for (const auto& c : cases) {
        write_statements(c.file);
        const auto o = run_state::fresh_run([&] {
            // The fresh run takes a unit of its own before splitting, as the start-up would; the
            // file was already written through the unit from SetUp.
            take_axs_unit();
            axs_splitting::split_axs_loops(axsun, "m.axs");
            loop_records(c.loops);
            axs_splitting::assign_loop_axs_files(static_cast<int32_t>(c.loops.size()));
        });
        EXPECT_EQ(o.status, c.status) << c.what;
        EXPECT_TRUE(contains(o.out, c.message)) << c.what << "\n" << o.out;
        // A run that stops must also take away the loop files it had begun.
        EXPECT_EQ(temp_files(), 0u) << c.what;
        units::reset();
    }

    const auto o = run_state::fresh_run([&] {
        take_axs_unit();
        axs_splitting::split_axs_loops(axsun, "absent.axs");
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Unable to open essential file absent.axs")) << o.out;
}

TEST_F(AxsSplitting, DamagedRecordIsABadRead) {
    write_statements({"<L1", "R 1", ">L1"});
    {
        // Cut the last record's trailing length word.
        const auto size = fs::file_size("m.axs");
        // Two bytes fewer leave the length word incomplete while the text of the record is still
        // whole, so the damage shows only in the framing.
        fs::resize_file("m.axs", size - 2);
    }
    const auto o = run_state::fresh_run([&] {
        take_axs_unit();
        axs_splitting::split_axs_loops(axsun, "m.axs");
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "File 'm.axs' is damaged")) << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:split_axs_loops)")) << o.out;
    // The begin and body of loop 1 come before the damaged record, yet no file of that loop may
    // remain.
    EXPECT_EQ(temp_files(), 0u);
}

}  // namespace
