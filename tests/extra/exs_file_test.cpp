// The EXS file: the record layout against a file that an independent Fortran compiler
// wrote, the private work file, and a failed write.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "driver/run_pass_phases.h"
#include "extra/exs_file.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;

struct action {
    const char* actp;
    int32_t igno;
};

// The records of data/exs_reference.exs, written by gfortran with write(u) ch4, ch2, i4.
constexpr std::array<action, 5> reference_actions = {
    {{"st", 5}, {"ss", 6}, {"wr", 2147483647}, {"tr", -4}, {"dn", 0}}};

class exs_file_test : public run_state::dir_test {};

TEST_F(exs_file_test, records_are_framed_as_the_reference_file) {
    units::open_options o;
    o.status = units::file_status::replace;
    o.form = units::file_form::unformatted;
    ASSERT_EQ(units::open(60, "ours.exs", o), 0);
    std::string errmes(70, ' ');
    for (const action& a : reference_actions) exs_file::write_action(60, a.actp, a.igno, "TEST", errmes);
    ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
    const std::string expected = test_support::read_file(std::string(TEST_DATA_DIR) + "/exs_reference.exs");
    ASSERT_EQ(expected.size(), 90u);
    EXPECT_EQ(test_support::read_file("ours.exs"), expected);
}

TEST_F(exs_file_test, decode_reads_what_encode_writes) {
    for (const action& a : reference_actions) {
        const auto bytes = exs_file::encode(a.actp, a.igno);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 4), "    ");
        const exs_file::record r = exs_file::decode(bytes);
        EXPECT_EQ(r.actp, a.actp);
        EXPECT_EQ(r.igno, a.igno);
    }
}

// The work file lives in the temporary directory under a name no one chose, is read back
// after a rewind, and is gone once closed.
TEST_F(exs_file_test, work_file_is_private_and_removed_on_close) {
    fs::create_directories("tmp");
    ASSERT_EQ(setenv("TEMP", (fs::current_path() / "tmp").c_str(), 1), 0);
    std::string errmes(70, ' ');
    bool exsop = false;
    exs_file::open_exs(61, exsop, errmes);
    unsetenv("TEMP");
    ASSERT_TRUE(exsop);
    EXPECT_FALSE(fs::is_empty("tmp"));
    exs_file::write_action(61, "ss", 12, "TEST", errmes);
    exs_file::write_action(61, "dn", 0, "TEST", errmes);
    ASSERT_EQ(units::rewind(61), 0);
    for (const action& a : {action{"ss", 12}, action{"dn", 0}}) {
        std::array<std::byte, exs_file::record_length> bytes{};
        std::size_t length = 0;
        ASSERT_EQ(units::read_record(61, bytes, length), 0);
        ASSERT_EQ(length, exs_file::record_length);
        const exs_file::record r = exs_file::decode(bytes);
        EXPECT_EQ(r.actp, a.actp);
        EXPECT_EQ(r.igno, a.igno);
    }
    ASSERT_EQ(units::close(61, units::close_mode::keep), 0);
    EXPECT_TRUE(fs::is_empty("tmp"));
}

TEST_F(exs_file_test, failed_write_ends_the_run_naming_the_unit) {
    units::open_options o;
    o.status = units::file_status::old_file;
    o.form = units::file_form::unformatted;
    o.action = units::file_action::read;
    std::ofstream("ro.exs").put('x');
    ASSERT_EQ(units::open(62, "ro.exs", o), 0);
    std::string errmes(70, ' ');
    const run_state::outcome r = run_state::must_stop([&] { exs_file::write_action(62, "st", 1, "MGPEST", errmes); });
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(run_state::contains(r.out, "MGPEST")) << r.out;
}

// The driver's replay of a list the writer made: the end record ends it; a list cut short
// and an unknown action end the run.
TEST_F(exs_file_test, replay_stops_at_the_end_record_and_refuses_damage) {
    struct replay_case {
        std::vector<action> records;
        int status;  // -1: the replay returns
        const char* shown;
    };
    const std::vector<replay_case> cases = {
        {{{"dn", 0}}, -1, ""},
        {{}, 1, "REVERI"},
        {{{"zz", 3}, {"dn", 0}}, 4, "E-Unexpected ThisACTP on extra (EXS) file: zz"},
    };
    for (const replay_case& c : cases) {
        run_state::reset_all();
        process_exit::throw_on_exit();
        units::open_options o;
        o.status = units::file_status::scratch;
        o.form = units::file_form::unformatted;
        ASSERT_EQ(units::open(63, "", o), 0);
        std::string errmes(70, ' ');
        for (const action& a : c.records) exs_file::write_action(63, a.actp, a.igno, "TEST", errmes);
        run_passes::pass_state ps;
        const run_state::outcome r =
            run_state::fresh_run([&] { run_passes::replay_extra_statements(63, ps, errmes); });
        EXPECT_EQ(r.status, c.status) << c.shown << r.out;
        EXPECT_TRUE(run_state::contains(r.out, c.shown)) << r.out;
        units::close(63, units::close_mode::keep);
    }
}

}  // namespace
