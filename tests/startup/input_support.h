// Answers for the prompted readers in one process: a Stored-input file written by the test
// takes the place of the terminal, so that every reader can be driven without a child.
#pragma once

#include <fstream>
#include <string>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "startup/basic_options.h"
#include "support/run_state.h"
#include "terminal/prompted_input.h"

namespace input_support {

inline void write_text(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

class prompted_test : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        reset_startup();
    }

    // A file on a unit of the pool, as the run's files are.
    int32_t open_file(const std::string& name, units::file_status status) {
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        units::open_options options;
        options.status = status;
        options.action = units::file_action::readwrite;
        EXPECT_EQ(units::open(unit, name, options), 0);
        return unit;
    }

    // A fresh run for the next case of a table: settings, files and line counts.
    void fresh() {
        run_state::reset_all();
        reset_startup();
    }

    // The answers of the input route come from a Stored-input file holding `text`, with the
    // setting "u" (complete file) or "a" (incomplete file), and recovery mode as given.
    void answers(const std::string& text, bool recovery = false, char setting = 'u') {
        if (answer_unit != 0) units::close(answer_unit, units::close_mode::keep);
        write_text("answers.sti", text);
        answer_unit = open_file("answers.sti", units::file_status::old_file);
        kvssti(std::string(1, setting), answer_unit, errmes);
        kvsrec(recovery, errmes);
    }

    std::string errmes = fixed::blanks(70);
    int32_t answer_unit = 0;

private:
    void reset_startup() {
        input_lines::vars().reset();
        basic_options::units().reset();
        errmes = fixed::blanks(70);
        answer_unit = 0;
        kvunit("begin", answer_unit, errmes);
    }
};

}  // namespace input_support
