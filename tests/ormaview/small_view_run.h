// Runs of the view program on the small database written fresh in a scratch folder, from a
// Command file "run.cmf" that each test writes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/child.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace view_test {

class small_view_run : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override { write_files(small_database(), dir.str()); }

    test_support::child_result run(const std::string& cmf) {
        std::ofstream(dir.file("run.cmf")) << cmf;
        return test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    }
};

}  // namespace view_test
