// Fixture of the SUBSET, TRANSFER and POSTSIM parser tests: one Command-file statement in the
// store, the parser state of a fresh check, an Information file, and small set, subset,
// statement and file tables built from a few lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/mrunits.h"
#include "base/units.h"
#include "cmdfile/kvcm.h"
#include "extra/parser_state.h"
#include "model/ss_info.h"
#include "statement_store.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace subsets_fixture {

constexpr int32_t inf_unit = 71;

struct set_row {
    set_row(std::string name_, std::string sttp_ = "n", std::string stelst_ = "f",
             std::vector<std::string> elements_ = {}, std::string postsim_ = "n")
        : name(std::move(name_)), sttp(std::move(sttp_)), stelst(std::move(stelst_)),
          elements(std::move(elements_)), postsim(std::move(postsim_)) {}
    std::string name;
    std::string sttp;     // "i" intertemporal, "n" not
    std::string stelst;   // "f" fixed names, "i" intertemporal names, "u" none
    std::vector<std::string> elements;
    std::string postsim;  // "y" a post-simulation set
};

class parser_test : public run_state::dir_test {
protected:
    kvcm::statement_store store;
    std::vector<std::string> setelt;  // the element store, 12 characters a name
    std::string errmes = std::string(80, ' ');

    void SetUp() override {
        run_state::dir_test::SetUp();
        units::open_options o;
        o.status = units::file_status::new_file;
        o.action = units::file_action::write;
        ASSERT_EQ(units::open(inf_unit, "check.inx", o), 0);
        mrunits::vars().infun = inf_unit;
        // The PostSim marks of sets and subsets as the tables hold them.
        program_hooks::vars().mrsstp = [](int32_t setno, std::string& ch, std::string&) {
            fixed::assign(ch, mrmgcom1::vars().stpostsim(setno));
        };
        program_hooks::vars().mrsssp = [](int32_t ssno, std::string& ch, std::string&) {
            fixed::assign(ch, mrmgcom1::vars().sspostsim(ssno));
        };
    }

    // statement (ending " ;") as statement 1 of the store, read from its first character,
    // as the driver starts each extra statement.
    parser_state::statement_text statement(const std::string& text) {
        store = statement_store_test::store_of({text});
        auto& ps = parser_state::vars();
        ps.rdcpos = 0;
        ps.kvok = true;
        ps.kvsyok = true;
        ps.semchk = true;
        return parser_state::text_of(store, 1);
    }

    // What the Information file holds so far.
    std::string inf_text() {
        units::flush(inf_unit);
        std::ifstream in("check.inx");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Sets 1..n with their elements in setelt, and room for `room` subsets and statements.
    void make_sets(const std::vector<set_row>& sets, int32_t room = 20) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(sets.size());
        mrmgcom1::allst("p", n, errmes);
        mrmgcom1::allss("p", room, errmes);
        mrmgcom1::allig(room, errmes);
        m.numst = n;
        for (int32_t s = 1; s <= n; ++s) {
            const set_row& row = sets[static_cast<std::size_t>(s - 1)];
            fixed::assign(m.stnam(s), row.name);
            fixed::assign(m.sttp(s), row.sttp);
            fixed::assign(m.stelst(s), row.stelst);
            fixed::assign(m.stpostsim(s), row.postsim);
            m.stadd(s) = static_cast<int32_t>(setelt.size()) + 1;
            m.stszub(s) = static_cast<int32_t>(row.elements.size());
            for (const std::string& e : row.elements) setelt.push_back(fixed::make(e, 12));
        }
    }

    // A declared subset (small, big) as subset numss+1 and statement numig+1.
    void declare_subset(int32_t small, int32_t big, const std::string& postsim = "n") {
        auto& m = mrmgcom1::vars();
        const int32_t ss = ++m.numss;
        m.ssltsn(ss) = small;
        m.ssbgsn(ss) = big;
        fixed::assign(m.sstp(ss), "e");
        fixed::assign(m.sspostsim(ss), postsim);
        const int32_t ig = ++m.numig;
        fixed::assign(m.igtp(ig), "ss");
        m.igtbn(ig) = ss;
        m.iglno(ig) = 7;
        m.igcno(ig) = 3;
    }
};

}  // namespace subsets_fixture
