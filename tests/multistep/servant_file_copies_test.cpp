// The master's files copied to their servant names: the auxiliary files with the suffixes of
// the program, a failed copy that ends the run naming the file, an unknown program code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/release_info.h"
#include "multistep/servant_job_files.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Read in binary, so that the comparison is of the exact bytes. A file that cannot be opened gives
// an empty text, which fails against the texts expected here.
std::string text_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a copy starts.
void write_text(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

class ServantFileCopies : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvscmp(errmes);
        // The target folder has to exist before the copies, whose names all lie in it.
        std::filesystem::create_directory("ms1");
    }
    std::string errmes = std::string(70, ' ');
};

TEST_F(ServantFileCopies, auxiliary_files_by_program) {
    // The program code selects the pair of suffixes: "mg" copies .axs and .axt, "pv" copies .pvs
    // and .pvt.
    const struct {
        const char* caller;
        const char* xs;
        const char* xt;
    } cases[] = {{"mg", ".axs", ".axt"}, {"pv", ".pvs", ".pvt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        // Each text names its kind and its program, so a swapped pair or a file left by the other
        // case would fail the comparison.
        write_text(std::string("tide") + c.xs, std::string("statements ") + c.caller);
        write_text(std::string("tide") + c.xt, std::string("tables ") + c.caller);
        const auto o = run_state::run([&] {
            servant_job_files::copy_auxiliary_files(c.caller, "tide", "tide", "ms1/servant-aux", "ms1/servant-aux",
                                                    errmes);
        });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(text_of(std::string("ms1/servant-aux") + c.xs), std::string("statements ") + c.caller);
        EXPECT_EQ(text_of(std::string("ms1/servant-aux") + c.xt), std::string("tables ") + c.caller);
    }
}

TEST_F(ServantFileCopies, failed_copy_and_unknown_program_stop) {
    // The source was never written, so the copy must stop the run, name that file and leave no
    // target behind.
    auto o = run_state::must_stop([&] { servant_job_files::copy_master_file("absent.cmf", "ms1/servant-cmf.cmf", errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unable to copy file")) << o.out;
    EXPECT_TRUE(contains(o.out, "absent.cmf")) << o.out;
    EXPECT_FALSE(std::filesystem::exists("ms1/servant-cmf.cmf"));
    run_state::reset_exit_settings();
    kvscmp(errmes);
    o = run_state::must_stop([&] {
        // An unknown code has no suffixes to copy, so the run stops and the message repeats the
        // code.
        servant_job_files::copy_auxiliary_files("zz", "tide", "tide", "ms1/a", "ms1/a", errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-Unexpected CALLER:zz")) << o.out;
}

}  // namespace
