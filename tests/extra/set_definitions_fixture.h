// SET statements whose bodies give sizes, element sources, intertemporal bounds or
// definitions from other sets, parsed as the extra-statement handler parses them, over
// small set, coefficient, variable and file tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "extra/set_statement_parser.h"
#include "model/set_expressions.h"
#include "statement_parser_fixture.h"
#include "tables/coefficient_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace set_definitions_test {

struct coefficient_spec {
    std::string name;
    std::string type = "i";             // "i" integer, "r" real
    std::vector<int32_t> argument_sets{};  // csstn entries
    int32_t csdif = 0;                   // 0: a parameter
    bool out_of_memory = false;          // csow
    std::string postsim = "n";
};

class set_definitions_fixture : public parser_test::statement_parser_test {
protected:
    void SetUp() override {
        statement_parser_test::SetUp();
        tpstel = 0;
        mrmgcom1::mrmgalcs("p", capacity, errmes);
        mrmgcom1::mrmgalvc("p", capacity, errmes);
        auto& m = mrmgcom1::vars();
        m.csstn.assign(capacity, 0);
        m.vcstn.assign(capacity, 0);
        mgbas1::mgasetexparray(4, errmes);
        mgbas1::mgasetsingletonarray(4, errmes);
        mgbas1::mgasetexpstack(true, errmes);  // small stacks, so that expressions worked out now grow them
        // The PostSim characters of sets and coefficients, as a generated program keeps them.
        program_hooks::vars().mrsstp = [](int32_t setno, std::string& ch, std::string&) {
            fixed::assign(ch, setno <= 0 ? "n" : mrmgcom1::vars().stpostsim(setno));
        };
        program_hooks::vars().mrsssp = [](int32_t ssno, std::string& ch, std::string&) {
            fixed::assign(ch, mrmgcom1::vars().sspostsim(ssno));
        };
        program_hooks::vars().mrscsp = [](int32_t csno, std::string& ch, std::string&) {
            fixed::assign(ch, mrmgcom1::vars().cspostsim(csno));
        };
    }

    void add_set(const std::string& name, const std::vector<std::string>& elements, const std::string& elst = "f") {
        statement_parser_test::add_set(name, elements, elst);
        auto& m = mrmgcom1::vars();
        fixed::assign(m.stpostsim(m.numst), "n");
    }

    void add_coefficient(const coefficient_spec& c) {
        auto& m = mrmgcom1::vars();
        const int32_t k = ++m.numcs;
        fixed::assign(m.csnam(k), c.name);
        fixed::assign(m.cstp(k), c.type);
        fixed::assign(m.cspostsim(k), c.postsim);
        m.csnind(k) = static_cast<int32_t>(c.argument_sets.size());
        m.csdif(k) = c.csdif;
        m.csow(k) = c.out_of_memory;
        for (const int32_t s : c.argument_sets) m.csstn(++m.ncsstn) = s;
    }

    void add_variable(const std::string& name, const std::vector<int32_t>& argument_sets) {
        auto& m = mrmgcom1::vars();
        const int32_t k = ++m.numvc;
        fixed::assign(m.vcnam(k), name);
        m.vcnind(k) = static_cast<int32_t>(argument_sets.size());
        for (const int32_t s : argument_sets) m.vcstn(++m.nvcstn) = s;
    }

    void add_file(const std::string& name) {
        auto& m = mrmgcom1::vars();
        const int32_t f = ++m.numfl;
        fixed::assign(m.fllnam(f), name);
        fixed::assign(m.flfm(f), "h");
        fixed::assign(m.fltyp(f), "old");
    }

    // A declared SUBSET statement small of big.
    void add_subset(int32_t small, int32_t big) {
        auto& m = mrmgcom1::vars();
        ++m.numig;
        fixed::assign(m.igtp(m.numig), "ss");
        ++m.numss;
        m.ssltsn(m.numss) = small;
        m.ssbgsn(m.numss) = big;
        fixed::assign(m.sspostsim(m.numss), "n");
    }

    // Parses "xset " + body as the handler does (counto: the counting mode).
    set_statement_parser::set_result parse(const std::string& body, bool counto = false) {
        const auto text = statement("xset", body);
        set_statement_parser::set_result out;
        std::vector<std::string> setelt(1, fixed::blanks(12));
        mrsst(counto, 1, "MMEL1", tpstel, setelt, out, text, true, errmes);
        return out;
    }

    // The implied subsets added since subset `from`, as (small, big) pairs.
    std::vector<std::pair<int32_t, int32_t>> subsets_after(int32_t from) const {
        const auto& m = mrmgcom1::vars();
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int32_t q = from + 1; q <= m.numss; ++q) pairs.emplace_back(m.ssltsn(q), m.ssbgsn(q));
        return pairs;
    }

    bool committed() const { return parser_state::vars().kvok; }
    std::string code(const std::string& c) const { return std::string(fixed::trim(c)); }
};

}  // namespace set_definitions_test
