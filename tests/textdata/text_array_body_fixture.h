// A text file on a unit in a scratch directory and a small set table for the writers of
// text data arrays: REG (usa, eu), COM (six commodities), NUM (three elements, names unknown).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/units.h"
#include "statements/statement_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace text_writer_test {

constexpr int32_t text_unit = 42;
constexpr int32_t REG = 1, COM = 2, NUM = 3;

// A line of blanks with each text placed from its column (from 1).
inline std::string at(const std::vector<std::pair<std::size_t, std::string>>& pieces) {
    std::string line;
    for (const auto& [column, text] : pieces) {
        if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

class text_file : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"usa", "eu"}},
                                   {"COM", {"food", "mfg", "svc", "fish", "wood", "tar"}},
                                   {"NUM", {}, 3}});
        units::open_options o;
        o.status = units::file_status::new_file;
        ASSERT_EQ(units::open(text_unit, scratch.file("out.txt"), o), 0);
    }
    // The lines written so far; the file is closed.
    std::vector<std::string> lines() {
        units::close(text_unit, units::close_mode::keep);
        return test_support::lines_of(test_support::read_file(scratch.file("out.txt")));
    }
    test_support::scratch_dir scratch;
    run_state::working_dir here{scratch.path()};
};

}  // namespace text_writer_test
