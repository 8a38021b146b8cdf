// The lookups that the option statements share: each reads one statement of the Command
// file into a setting and prints what that part of the run now does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/m_str.h"
#include "cmdfile/kvcm.h"
#include "startup/program_options.h"

namespace program_options {

class statement_reader {
public:
    statement_reader(std::string_view caller, settings& s, kvcm::statement_store& store, std::string& errmes)
        : caller(caller), s(s), store(store), errmes(errmes) {}

    // "keyword = yes|no ;" into value; the inverse form stores the opposite of the answer.
    bool yes_no(std::string_view keyword, bool& value, std::string_view ymes, std::string_view nmes);  // given
    void yes_no_inverse(std::string_view keyword, bool& value, std::string_view ymes, std::string_view nmes);
    // Word wrdno of the statement: the option letter of opts it begins with, its text,
    // integer or real. False (value unchanged) when the statement is absent.
    bool letter(std::string_view keyword, int32_t wrdno, std::string_view opts, char& value);
    bool text(std::string_view keyword, int32_t wrdno, std::string& value);
    bool integer(std::string_view keyword, int32_t wrdno, int32_t& value);
    bool real(std::string_view keyword, int32_t wrdno, float& value);

    void say(const m_str::str& message);
    // Ends the run with `text`; false, for the caller to return.
    bool stop(std::string_view text, int32_t error_type);
    // Ends the run as unexpected input with the incoming error text (returns in recovery mode).
    bool input_stop();

    const std::string_view caller;
    settings& s;
    kvcm::statement_store& store;
    std::string& errmes;
    const std::string incoming_errmes = errmes;
};

// Statements of the complementarity, solver and special runs (after the first group);
// false when the run was stopped.
bool solver_statements(statement_reader& r);

}  // namespace program_options
