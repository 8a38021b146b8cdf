// Answers typed at the terminal that name no file. The driver's test model runs without a
// Command file, so it asks for its files.
#include <gtest/gtest.h>

#include <string>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The Display file's name is asked with no default: an empty answer is refused and, the
// question whether to try again answered yes, the name is asked again and the file given then
// is opened. An empty default was offered, and taking it ended the run "E-Unexpected NLFNAM
// value".
TEST(terminal_input_stops, an_empty_display_file_name_is_asked_again) {
    test_support::scratch_dir dir;
    const auto r = test_support::run_child(test_support::test_program("driver_test_model"), {}, dir.str(),
                                           "neq\n\n\ny\nrun.dis\n");
    EXPECT_FALSE(contains(r.out, "Enter a CARRIAGE-RETURN to use the name")) << r.out;
    const std::size_t refused = r.out.find(" Filenames should not begin with a blank character.");
    ASSERT_NE(refused, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Do you wish to enter a different file name?", refused), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(Opened new text file 'run.dis'.)", refused), std::string::npos) << r.out;
    EXPECT_FALSE(contains(r.out, "NLFNAM")) << r.out;
    EXPECT_FALSE(contains(r.out, "send email")) << r.out;
}

}  // namespace
