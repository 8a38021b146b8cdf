// Entries added to the model tables at run time: intersection sets and their subsets,
// system set names, mapping-function entries, statement defaults and generated-code names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/code_generation_state.h"
#include "model/run_time_additions.h"
#include "model/set_expressions.h"
#include "stop_cases.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// `count` sets named as given (the rest SETk), with set-expression counts for `exp_capacity` sets.
class additions : public run_state::test {
protected:
    void sets(std::vector<std::string> names, int32_t capacity, int32_t exp_capacity) {
        mrmgcom1::allst("p", capacity, e);
        mrmgcom1::allss("p", 2, e);
        auto& m = mrmgcom1::vars();
        m.numst = static_cast<int32_t>(names.size());
        for (int32_t s = 1; s <= m.numst; ++s) m.stnam(s) = fixed::make(names[static_cast<std::size_t>(s - 1)], 12);
        mgbas1::mgantermnsing(exp_capacity, e);
        mgbas1::mgasetexparray(1, e);
        mgbas1::mgasetsingletonarray(1, e);
    }
    std::vector<std::string> numbered(int32_t n) {
        std::vector<std::string> names;
        for (int32_t s = 1; s <= n; ++s) names.push_back("SET" + std::to_string(s));
        return names;
    }
    std::string e = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(additions, intersection_set_and_its_two_subsets) {
    auto names = numbered(12);
    names[2] = "REG";
    names[11] = "COMM";
    sets(names, 20, 20);
    table::mraddsetint(3, 12, e);
    const int32_t n = m.numst;
    EXPECT_EQ(n, 13);
    EXPECT_EQ(m.stnam(n), "S3INTS12    ");
    EXPECT_EQ(m.stnamedby(n), "s");
    EXPECT_EQ(m.sttp(n), "n");
    EXPECT_EQ(fixed::trim(m.stlb(n)), "Intersection of set 3 \"REG\" and set 12 \"COMM\"");
    EXPECT_EQ(m.stlb(n).size(), 80u);
    EXPECT_EQ(m.stszst(n), "e");
    EXPECT_EQ(m.stelst(n), "E");
    EXPECT_EQ(m.stiscn(n), -150);
    EXPECT_EQ(m.stiecn(n), -150);
    EXPECT_EQ(m.stszcn(n), 0);
    const auto& x = mgbas1::setexp();
    EXPECT_EQ(x.ntermssetexp(n), 3);
    EXPECT_EQ(x.numsetsingleton(n), 0);
    EXPECT_EQ(x.setexparray(1), 3);
    EXPECT_EQ(x.setexparray(2), -4);
    EXPECT_EQ(x.setexparray(3), 12);
    EXPECT_EQ(m.numss, 2);
    EXPECT_EQ(m.ssltsn(1), n);
    EXPECT_EQ(m.ssbgsn(1), 3);
    EXPECT_EQ(m.ssltsn(2), n);
    EXPECT_EQ(m.ssbgsn(2), 12);
    EXPECT_EQ(m.sstp(2), "e");
    EXPECT_EQ(m.ssenhd(2), "    ");

    bool found = false;
    int32_t setno = 0;
    table::mrfindsetint(3, 12, found, setno, e);
    EXPECT_TRUE(found);
    EXPECT_EQ(setno, n);
    // The other order is another set.
    table::mrfindsetint(12, 3, found, setno, e);
    EXPECT_FALSE(found);
    table::mraddsetint(12, 3, e);
    EXPECT_EQ(m.stnam(m.numst), "S12INTS3    ");
    EXPECT_EQ(m.numss, 4);
    table::mrfindsetint(12, 3, found, setno, e);
    EXPECT_EQ(setno, 14);
}

TEST_F(additions, long_names_are_cut_and_taken_names_give_a_system_name) {
    for (const bool taken : {false, true}) {
        run_state::reset_all();
        auto names = numbered(12345);
        if (taken) names[1] = "S12345INTS67", names[0] = "sys1";  // letter case does not count
        sets(names, 12346, 12346);
        table::mraddsetint(12345, 6789, e);
        EXPECT_EQ(m.stnam(12346), taken ? "SYS2        " : "S12345INTS67");
    }
}

TEST_F(additions, preferred_name_taken_falls_back_to_sys) {
    auto names = numbered(12);
    names[0] = "S3INTS12";
    names[1] = "SYS1";
    sets(names, 12, 20);
    table::mraddsetint(3, 12, e);
    EXPECT_EQ(m.numst, 13);
    EXPECT_EQ(m.mmnst, 25);  // grown from 12 to 2 x 12 + 1 first
    EXPECT_EQ(m.stnam(13), "SYS2        ");
    EXPECT_EQ(m.ssz.size(), 25);  // the run's set columns grow alongside
}

TEST_F(additions, subset_tables_grow_before_the_two_subsets) {
    sets(numbered(3), 5, 5);
    m.numss = 1;
    table::mraddsetint(1, 2, e);
    EXPECT_EQ(m.mmnss, 5);
    EXPECT_EQ(m.numss, 3);
    EXPECT_EQ(m.ssbgsn(3), 2);
    EXPECT_EQ(m.ssmpst.size(), 6);
}

TEST_F(additions, expression_counts_do_not_grow) {
    sets(numbered(3), 5, 3);
    const auto o = must_stop([&] { table::mraddsetint(1, 2, e); });
    EXPECT_TRUE(contains(o.out, "NUMST=4, DimNTermsSetExp=3")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-DimNTermsSetExp is too small")) << o.out;
}

TEST_F(additions, mapping_functions_are_added_once_per_purpose) {
    mrmgcom1::mgallmf("p", 1, e);
    table::mraddmf("t", 2, 3, e);
    table::mraddmf("t", 2, 3, e);
    EXPECT_EQ(m.nummf, 1);
    table::mraddmf("g", 2, 3, e);
    EXPECT_EQ(m.nummf, 2);
    EXPECT_EQ(m.mmnmf, 3);
    EXPECT_EQ(m.mfneededformgorpv(2), "g");
    EXPECT_EQ(m.mfdomain(2), 2);
    EXPECT_EQ(m.mfcodomain(2), 3);
    const auto o = must_stop([&] { table::mraddmf("x", 2, 3, e); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected NeededFor: x")) << o.out;
}

TEST_F(additions, statement_defaults) {
    mrmgcom1::mralig("p", 3, 3, e);
    m.igtp(2) = "st";
    m.iglno(2) = 40;
    table::mrnewig(2);
    EXPECT_EQ(m.igtp(2), "  ");
    EXPECT_EQ(m.igpostsim(2), "n");
    EXPECT_EQ(m.iglno(2), -1);
    EXPECT_EQ(m.igtbn(2), -1);
    EXPECT_EQ(m.ncsrig(2), -1);
    EXPECT_EQ(m.igcno(2), -1);
    EXPECT_EQ(m.igsc(2), -1);
    EXPECT_EQ(m.igsyer(2), "n");
    EXPECT_EQ(m.igendcno(2), -1);
    // Without the model compiler's position tables only the six fields above are set.
    m.igsc.clear();
    m.igec(3) = 7;
    table::mrnewig(3);
    EXPECT_EQ(m.iglno(3), -1);
    EXPECT_EQ(m.igec(3), 7);
}

TEST_F(additions, defaults_of_other_new_entries) {
    mrmgcom1::mralcs("p", 2, 2, e);
    mrmgcom1::mralvc("p", 2, e);
    mrmgcom1::mralrd("p", 2, e);
    m.csmptp(2) = "ab";
    m.cstp(2) = "r";
    m.cssm(2) = true;
    table::mrnewcs(2);
    EXPECT_EQ(m.csmptp(2), "? ");
    EXPECT_EQ(m.cstp(2), " ");
    EXPECT_FALSE(m.cssm(2));
    EXPECT_EQ(m.csvpqtype(2), "u");
    m.vcstat(1) = "b";
    table::mrnewvc(1);
    EXPECT_EQ(m.vcstat(1), "c");
    EXPECT_EQ(m.vctp(1), "p");
    EXPECT_EQ(m.vcnam(1), std::string(15, ' '));
    m.rdarg(2)[6] = 4;
    m.rdhd(2) = "ABCD";
    table::mrnewrd(2);
    EXPECT_EQ(m.rdarg(2)[6], 0);
    EXPECT_EQ(m.rdhd(2), "    ");
    EXPECT_EQ(m.rdifheaderexists(2), "n");
}

TEST_F(additions, generated_code_names) {
    mrmgcom1::allcs(20, e);
    mrmgcom1::allvc(10, e);
    m.numcs = 20;
    m.numvc = 10;
    m.cstp(12) = "r";
    m.cstp(3) = "i";
    struct name_case {
        const char* tp;
        int32_t no;
        bool doubles;
        const char* name;
    };
    for (const name_case c : {name_case{"cs", 12, false, "C00012"}, {"uc", 12, false, "U00012"},
                              {"vc", 7, false, "V00007"}, {"vc", 7, true, "V00007DBL"}, {"cs", 12, true, "C00012DBL"}}) {
        table::vars().doubleprechere = c.doubles;
        std::string out(12, '?');
        int32_t len = 0;
        table::mrcdcuvn(c.tp, c.no, out, len, e);
        EXPECT_EQ(fixed::trim(out), c.name);
        EXPECT_EQ(len, static_cast<int32_t>(std::string(c.name).size()));
    }
    model_tests::expect_stops(
        {
            {"kind", [](std::string& m) { std::string o(9, ' '); int32_t l; table::mrcdcuvn("xx", 1, o, l, m); },
             "E-Unexpected CSVCTP: xx", "MRCDCUVN"},
            {"range", [](std::string& m) { std::string o(9, ' '); int32_t l; table::mrcdcuvn("vc", 11, o, l, m); },
             "E-Unexpected CSVCNO for coef", "MRCDCUVN"},
            {"integer double",
             [](std::string& m) {
                 table::vars().doubleprechere = true;
                 std::string o(9, ' ');
                 int32_t l;
                 table::mrcdcuvn("cs", 3, o, l, m);
             },
             "E-Cannot make double precision Coef name for int coeff", "MRCDCUVN"},
        },
        [] {
            std::string e(60, ' ');
            mrmgcom1::allcs(20, e);
            mrmgcom1::allvc(10, e);
            mrmgcom1::vars().numcs = 20;
            mrmgcom1::vars().numvc = 10;
            mrmgcom1::vars().cstp(3) = "i";
        });
}

TEST_F(additions, allocators_keep_or_renew_their_tables) {
    auto& v = table::vars();
    table::mranin("p", 2, 2, e);
    v.innam(2) = fixed::make("j", 12);
    v.inmap(2) = 5;
    table::mranin("d", 5, 3, e);
    EXPECT_EQ(v.mmnin, 5);
    EXPECT_EQ(v.innam(2), fixed::make("j", 12));
    EXPECT_EQ(v.inmap(2), 5);
    table::mranin("dnc", 6, 6, e);
    EXPECT_EQ(v.inmap(2), 0);

    table::mralvcoccinfo("p", 4, 4, e);
    m.vcoccinfo(4) = 8;
    table::mralvcoccinfo("d", 3, 3, e);  // no smaller: nothing happens
    EXPECT_EQ(m.dimvcoccinfo, 4);
    table::mralvcoccinfo("d", 9, 5, e);
    EXPECT_EQ(m.dimvcoccinfo, 9);
    EXPECT_EQ(m.vcoccinfo(4), 8);
    EXPECT_EQ(m.vcoccsinfo.size(), 9);

    table::mravst("p", 3, e);
    m.vcstn(1) = 4;
    table::mravst("d", 6, e);
    EXPECT_EQ(m.dvcstn, 6);
    EXPECT_EQ(m.vcstn(1), 0);

    model_tests::expect_stops({
        {"occurrences dnc", [](std::string& e2) { table::mraleqoccinfo("dnc", 2, 2, e2); }, "E-Unexpected ACTION",
         "MRALEqOccInfo"},
        {"bst other", [](std::string& e2) { table::mrabst("x", 2, 2, e2); }, "E-Unexpected ACTION", "MRABST"},
        {"omt twice", [](std::string& e2) { table::mraomt("p", 2, 2, e2), table::mraomt("p", 2, 2, e2); },
         "(IOSTAT value is 5014.)", "MRAOMT"},
        {"code lines dnc", [](std::string& e2) { mrcddec::mracdl("dnc", 2, 2, e2); }, "E-Unexpected ACTION",
         "MRACDL"},
    });
}

TEST_F(additions, formula_quantity_list_grows_keeping_its_entries) {
    table::mracsf("p", 2, 2, e);
    EXPECT_EQ(m.mmncsf, 2);
    m.fmcsi(1) = 7;
    m.fmcsi(2) = -3;
    table::mracsf("d", 5, 3, e);
    EXPECT_EQ(m.mmncsf, 5);
    EXPECT_EQ(m.fmcsi.size(), 5);
    EXPECT_EQ(m.fmcsi(1), 7);
    EXPECT_EQ(m.fmcsi(2), -3);
    table::mracsf("dnc", 4, 4, e);
    EXPECT_EQ(m.mmncsf, 4);
    EXPECT_EQ(m.fmcsi(1), 0);
    model_tests::expect_stops({
        {"other action", [](std::string& e2) { table::mracsf("x", 2, 2, e2); }, "E-Unexpected ACTION", "MRACSF"},
    });
}

TEST_F(additions, code_generation_tables_grow_keeping_their_entries) {
    auto& v = mrcddec::vars();
    mrcddec::mraclk("p", 2, 2, e);
    v.clsk(2) = 5;
    v.cdecsk(2) = "x";
    mrcddec::mraclk("d", 6, 3, e);
    EXPECT_EQ(v.mmclsk, 6);
    EXPECT_EQ(v.clsk(2), 5);
    EXPECT_EQ(v.cdecsk(2), "x");
    EXPECT_EQ(v.cdecsk.size(), 6);
    mrcddec::mranit("p", 3, 3, e);
    EXPECT_EQ(v.iitvst.size(), 3);
}

}  // namespace
