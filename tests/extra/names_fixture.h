// Fixture of the tests of location clauses, set names, quantifiers and argument lists: the
// parser fixture with the post-simulation hook of a program, a FILE table, a token reader
// and the run's element store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra/statement_tokens.h"
#include "model/axt_reader_stores.h"
#include "subsets_fixture.h"
#include "tables/program_hooks.h"

namespace names_fixture {

struct file_row {
    std::string name;
    std::string type;  // "old", "new", "wuv"
    std::string form;  // "h" Header Array, "t" text
};

class names_test : public subsets_fixture::parser_test {
protected:
    int32_t tpstel = 0;

    void SetUp() override {
        subsets_fixture::parser_test::SetUp();
        program_hooks::vars().mrsstp = [](int32_t setno, std::string& ch, std::string&) {
            fixed::assign(ch, setno <= 0 ? "n" : mrmgcom1::vars().stpostsim(setno));
        };
        parser_state::vars().currentpostsim = "n";
        pvinc5::allin(20, errmes);
    }

    // Sets as make_sets, with room for `room` sets more, and the element store in use up to
    // its last name.
    void sets(const std::vector<subsets_fixture::set_row>& rows, int32_t room = 20) {
        make_sets(rows, room);
        const auto n = static_cast<int32_t>(rows.size());
        mrmgcom1::mralst("d", n + room, n + room, errmes);
        tpstel = static_cast<int32_t>(setelt.size());
    }

    void files(const std::vector<file_row>& rows) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(rows.size());
        m.numfl = m.mmnfl = n;
        m.fllnam.assign(n, fixed::blanks(20)), m.fltyp.assign(n, "   "), m.flfm.assign(n, " ");
        for (int32_t f = 1; f <= n; ++f) {
            const file_row& row = rows[static_cast<std::size_t>(f - 1)];
            fixed::assign(m.fllnam(f), row.name), fixed::assign(m.fltyp(f), row.type);
            fixed::assign(m.flfm(f), row.form);
        }
    }

    statement_token next(const parser_state::statement_text& text) {
        statement_token tk;
        mrsnt2(false, tk, text, errmes);
        return tk;
    }
};

}  // namespace names_fixture
