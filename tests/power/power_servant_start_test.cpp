// The power program starting its servant as its debug options show it: the command of the
// start (202), with the master's words the servant takes, and the master's wait for the
// servant's running file (205).
#include <gtest/gtest.h>

#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_servant_start : public power_fixture {};

// Gragg 2 4 6 with one servant: the servant computes the 6-step calculation in its work
// directory "start-ms3", started with the program's own path and one argument word.
TEST_F(power_servant_start, debug_202_and_205_show_the_start_and_the_wait) {
    const auto r = run("start", command_file("start", "gragg", "2 4 6", "servants = 1 ;\ndebug options = 202 205 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string before = "  [Before starting servant to do multi-step calculation 3 ,\n    master started waiting at ";
    const std::string command = "  Command for starting servant doing multi-step calculation 3 is:\n   " +
                                std::string(POWER_PROGRAM) + " -servant3=start-ms3\n";
    const std::string started = "  [Servant to do multi-step calculation 3 started at ";
    const std::string after = "  [After starting servant to do multi-step calculation 3 ,\n    master stopped waiting at ";
    std::size_t at = 0;
    for (const std::string& line : {before, command, started, after}) {
        at = r.out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_NE(r.out.find(". (NumReTries=", at), std::string::npos) << r.out;
}

// The master's debug switches and the words of its job follow the servant's own word, as the
// master was given them; the words that concern the master alone stay its own.
TEST_F(power_servant_start, the_servants_command_carries_the_masters_switches_and_job) {
    const auto r = run("words", command_file("words", "gragg", "2 4 6", "servants = 1 ;\n"),
                       {"-deb=202", "-minvf=1", "-steps=2,4,8", "-udc", "-DEB=205"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string command = "  Command for starting servant doing multi-step calculation 3 is:\n   " +
                                std::string(POWER_PROGRAM) + " -servant3=words-ms3 -deb=202 -steps=2,4,8 -DEB=205\n";
    EXPECT_EQ(count_of(r.out, command), 1u) << r.out;
}

}  // namespace
