// A FILE or SET statement parsed as the extra-statement driver parses one: the text in a
// Command-file store after its first word, the Information file and the element file open,
// the model tables sized, and what the parser printed captured.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mrunits.h"
#include "base/units.h"
#include "cmdfile/kvcm.h"
#include "extra/parser_state.h"
#include "extra/set_statement_parser.h"
#include "model/set_expressions.h"
#include "statement_store.h"
#include "support/child.h"
#include "support/run_state.h"
#include "tables/file_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/set_tables.h"
#include "tables/statement_tables.h"

namespace parser_test {

constexpr int32_t infun = 71;
constexpr int32_t eltun = 72;
constexpr int32_t element_record_length = 52;

class statement_parser_test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        auto& s = parser_state::vars();
        s.semchk = true;
        s.semok = true;
        units::open_options inf;
        inf.status = units::file_status::replace;
        ASSERT_EQ(units::open(infun, "test.inx", inf), 0);
        mrunits::vars().infun = infun;
        units::open_options el;
        el.status = units::file_status::replace;
        el.form = units::file_form::unformatted;
        el.access = units::file_access::direct;
        el.recl = element_record_length;
        ASSERT_EQ(units::open(eltun, "elements.dat", el), 0);
        s.eltun = eltun;
        mrmgcom1::mralst("p", capacity, capacity, errmes);
        mrmgcom1::allss("p", capacity, errmes);
        mrmgcom1::mralig("p", capacity, capacity, errmes);
        mrmgcom1::mralfl("p", capacity, errmes);
        mgbas1::mgantermssetexp(capacity, errmes);
        mgbas1::mganumsetsingleton(capacity, errmes);
    }

    // Statement text (after its first word) as statement 1 of the store, the reading
    // position just after the word.
    parser_state::statement_text statement(const std::string& keyword, const std::string& body) {
        store = statement_store_test::store_of({keyword + " " + body});
        auto& s = parser_state::vars();
        s.rdcpos = static_cast<int32_t>(keyword.size());
        s.kvok = true;
        return parser_state::text_of(store, 1);
    }

    // Existing sets with fixed elements (stored from record 1 on) or unknown ones ("u").
    void add_set(const std::string& name, const std::vector<std::string>& elements, const std::string& elst = "f") {
        auto& t = mrmgcom1::vars();
        const int32_t s = ++t.numst;
        fixed::assign(t.stnam(s), name);
        fixed::assign(t.stelst(s), elst);
        fixed::assign(t.sttp(s), "n");
        fixed::assign(t.stszst(s), "f");
        t.stszub(s) = static_cast<int32_t>(elements.size());
        t.stadd(s) = tpstel + 1;
        for (const auto& e : elements) write_element(++tpstel, e);
    }

    void write_element(int32_t record, const std::string& name) {
        const std::string r = fixed::make(name, 12) + fixed::make(name, 40);
        ASSERT_EQ(units::write_direct(eltun, record, std::as_bytes(std::span(r))), 0);
    }

    // Element name k of the new set (first 12 characters of its record, trimmed), and its
    // long name.
    std::string element(int32_t record, bool long_name = false) {
        std::string r(element_record_length, ' ');
        EXPECT_EQ(units::read_direct(eltun, record, std::as_writable_bytes(std::span(r))), 0);
        return std::string(fixed::trim(long_name ? r.substr(12) : r.substr(0, 12)));
    }

    // What reached the Information file so far.
    std::string inf_text() {
        units::flush(infun);
        return test_support::read_file("test.inx");
    }

    static constexpr int32_t capacity = 20;
    kvcm::statement_store store;
    int32_t tpstel = 0;
    std::string errmes = fixed::blanks(70);
};

// SET statements: "xset <body>" parsed, what the Information file got from it in `added`.
class set_statement_test : public statement_parser_test {
protected:
    set_statement_parser::set_result parse(const std::string& body) {
        const auto text = statement("xset", body);
        const std::string before = inf_text();
        set_statement_parser::set_result result;
        output = run_state::run([&] { mrsst(false, 1, "MMEL1", tpstel, setelt, result, text, true, errmes); });
        added = inf_text().substr(before.size());
        return result;
    }

    std::vector<std::string> setelt = std::vector<std::string>(1, fixed::blanks(12));
    run_state::outcome output;
    std::string added;
};

}  // namespace parser_test
