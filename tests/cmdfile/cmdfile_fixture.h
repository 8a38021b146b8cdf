// A fresh run for Command-file tests: run-wide settings and the statement store at their
// start values, fatal exits turned into exceptions, a scratch working directory.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/fatal_capture.h"  // the names that tests of other folders using this fixture call
#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_table.h"
#include "support/run_state.h"

namespace cmdfile_test {

using run_state::contains;

// The lines of `text` (split at "\n") become the raw lines of the Command file.
inline void load_lines(const std::string& text, std::string& errmes) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    kvcm::kvalcmfl(static_cast<int32_t>(lines.size()), errmes);
    auto& m = kvcm::vars();
    for (const auto& l : lines) m.cmflines[static_cast<std::size_t>(m.numcmflines++)] = fixed::make(l, 512);
}

// Both reading passes over the loaded lines, as the driver runs them.
inline void read_into_store(std::string& errmes) {
    kvcm::kvalcm("p", 1, 1, errmes);
    mgrcmf(true, errmes);
    auto& s = kvcm::vars().store;
    kvcm::kvalcm("d", s.ncm, s.st(1), errmes);
    mgrcmf(false, errmes);
}

class fixture : public run_state::dir_test {
protected:
    // The start values again, for the next case of a table (same working directory).
    static void fresh() { run_state::reset_all(); }

    void load(const std::string& text) { load_lines(text, errmes); }

    run_state::outcome read_passes() {
        return run_state::run([&] { read_into_store(errmes); });
    }

    run_state::outcome read(const std::string& text) {
        load(text);
        return read_passes();
    }

    // The stored statements as texts.
    static std::vector<std::string> statements() {
        std::vector<std::string> out;
        const auto& s = kvcm::vars().store;
        for (int32_t i = 1; i <= s.ncm; ++i) out.emplace_back(s.text(i));
        return out;
    }

    std::string errmes = fixed::blanks(70);
};

}  // namespace cmdfile_test
