// Child program for the fatal paths of the statement services. The first argument picks
// the scenario: "arith" a formula that divided by zero, "assert" a failed assertion,
// "assert-warn" the same in warn mode, "map" a set mapping out of range.
#include <cstdio>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "statements/aritherror.h"
#include "statements/assertion_reports.h"
#include "statements/membership_functions.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

#include "support/child_programs.h"

namespace {

// Set 1 REG (AUS EU), coefficient 1 MAP(REG) mapping onto REG; statement 1 an assertion
// at line 12 that uses no quantities.
void small_model() {
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 1;
    m.stnam = {fixed::make("REG", 12)};
    m.stadd = {1};
    m.stelst = {"k"};
    m.ssz = {2};
    auto& s = pvinc3::vars();
    s.mmel = 2;
    s.stel = {fixed::make("AUS", 12), fixed::make("EU", 12)};
    m.numcs = m.mmncs = 1;
    m.csnam = {fixed::make("MAP", 12)};
    m.csnind = {1};
    m.cstp = {"i"};
    m.csmpdm = {1};
    m.csmpcd = {1};
    m.csmptp = {"o "};
    m.numig = m.mmnig = 1;
    m.igtp = {"as"};
    m.iglno = {12};
    m.ncsrig = {1};
    m.csrig = {-100};
    aritherror::vars().currentigno = 1;
}

std::vector<int32_t> mapping{2, 3};

int run(const std::string& which) {
    std::string errmes(256, ' ');
    small_model();
    if (which == "arith") {
        auto& a = aritherror::vars();
        fixed::assign(a.currentaction, "formula for coefficient \"SHR\"");
        fixed::assign(a.currentaction2, "at line 12 in the MIR file");
        a.currentigtp = "fm";
        a.errorrval1 = 3.0f;
        a.numactiveind = 1;
        a.errorindname[1] = fixed::make("r", 12);
        a.errorindsetno[1] = 1;
        a.errorindval[1] = 2;
        mgier(4, 0, errmes);
    } else if (which == "assert" || which == "assert-warn") {
        if (which == "assert-warn") mgbas1::vars().doasch = "w";
        bool assok = true;
        mgasf1(assok, 1, "nonneg", {2}, {1}, errmes);
        mgasf2("mg", "nonneg", assok, errmes);
        std::printf("continued %d\n", assok ? 1 : 0);
    } else if (which == "map") {
        program_hooks::vars().mgctp = [](int32_t, auto&, auto&, auto& cvip, auto&, std::string&) {
            cvip.slot(1) = {mapping.data(), 1, {2}};
        };
        mgchmr(true, 1, errmes);
    }
    return 0;
}

}  // namespace

int child_programs::stmt_fatal_run(int argc, char** argv) { return run(argc > 1 ? argv[1] : ""); }
