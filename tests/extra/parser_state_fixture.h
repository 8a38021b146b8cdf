// One statement of the extra-statement language in a Command-file store, read as the driver
// reads it: the reading position after the statement's first word, semantic checks on, the
// Information file open and what reached it readable.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/mrunits.h"
#include "base/units.h"
#include "cmdfile/kvcm.h"
#include "extra/parser_state.h"
#include "extra/statement_tokens.h"
#include "statement_store.h"
#include "support/child.h"
#include "support/run_state.h"

namespace parser_state_test {

constexpr int32_t infun = 61;

class fixture : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        auto& s = parser_state::vars();
        s.semchk = true;
        s.semok = true;
        units::open_options inf;
        inf.status = units::file_status::replace;
        ASSERT_EQ(units::open(infun, "test.inx", inf), 0) << units::message();
        mrunits::vars().infun = infun;
    }

    // "xset " + body as statement 2 of the store, after a first statement, so that store
    // positions and positions within the statement differ.
    parser_state::statement_text statement(const std::string& body) {
        const std::string first = "xfile a ;";
        const std::string second = "xset " + body;
        store = statement_store_test::store_of({first, second});
        auto& s = parser_state::vars();
        s.rdcpos = static_cast<int32_t>(first.size()) + 4;
        s.kvok = true;
        return parser_state::text_of(store, 2);
    }
    // Store position of the character k (1-based) of the body.
    int32_t body_pos(int32_t k) const { return store.st(2) + 4 + k; }

    statement_token next(const parser_state::statement_text& text) {
        statement_token tk;
        mrsnt2(false, tk, text, errmes);
        return tk;
    }

    std::string inf_text() {
        units::flush(infun);
        return test_support::read_file("test.inx");
    }

    kvcm::statement_store store;
    std::string errmes = fixed::blanks(70);
};

}  // namespace parser_state_test
