// The parser of extra WRITE and DISPLAY statements: qualifiers, object, argument list,
// location and table entries, and the messages of refused statements.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "extra/argument_lists.h"
#include "extra/rwd_statement_parser.h"
#include "extra/token_writers.h"
#include "model/axt_reader_stores.h"
#include "statement_parser_fixture.h"
#include "tables/program_hooks.h"

namespace {

using parser_test::statement_parser_test;

class rwd_parser_test : public statement_parser_test {
protected:
    void SetUp() override {
        statement_parser_test::SetUp();
        auto& m = mrmgcom1::vars();
        mrmgcom1::mralcs("p", capacity, capacity, errmes);
        mrmgcom1::mralvc("p", 200, errmes);
        mrmgcom1::mralwr("p", capacity, errmes);
        mrmgcom1::mralds("p", capacity, errmes);
        pvinc5::allin(capacity, errmes);
        m.csstn.assign(100, 0);
        m.vcstn.assign(200, 0);
        auto& hooks = program_hooks::vars();
        hooks.mrscsp = [](int32_t n, std::string& ch, std::string&) { ch = mrmgcom1::vars().cspostsim(n); };
        hooks.mrsstp = [](int32_t n, std::string& ch, std::string&) { ch = mrmgcom1::vars().stpostsim(n); };
        hooks.mrsssp = [](int32_t n, std::string& ch, std::string&) { ch = mrmgcom1::vars().sspostsim(n); };
        add_set("REG", {"north", "south", "east"});
        add_set("SUB", {"north", "south"});
        add_set("COM", {"food", "mfg"});
        add_set("LATE", {}, "u");
        for (int32_t k = 1; k <= m.numst; ++k) fixed::assign(m.stpostsim(k), "n");
        add_subset(sub, reg);
        add_coefficient("V1", {reg, com});
        add_coefficient("SHARE", {reg});
        add_coefficient("NOVAL", {reg}, "n");
        add_coefficient("SOME", {reg}, "s");
        add_coefficient("PS", {reg}, "a", "y");
        add_coefficient("ONLATE", {late});
        add_variable("x", {reg});
        add_file("out", "h", "new");
        add_file("tab", "t", "new", "sso");
        add_file("old", "t", "old", "sse");
        add_file("gms", "g", "new");
    }

    static constexpr int32_t reg = 1, sub = 2, com = 3, late = 4;

    void add_subset(int32_t small, int32_t big) {
        auto& m = mrmgcom1::vars();
        const int32_t s = ++m.numss;
        m.ssltsn(s) = small;
        m.ssbgsn(s) = big;
        fixed::assign(m.sspostsim(s), "n");
    }

    void add_coefficient(const std::string& name, const std::vector<int32_t>& sets, const std::string& assigned = "a",
                         const std::string& postsim = "n") {
        auto& m = mrmgcom1::vars();
        const int32_t k = ++m.numcs;
        fixed::assign(m.csnam(k), name);
        m.csnind(k) = static_cast<int32_t>(sets.size());
        m.csstnp(k) = m.ncsstn + 1;
        for (int32_t s : sets) m.csstn(++m.ncsstn) = s;
        fixed::assign(m.csas(k), assigned);
        fixed::assign(m.cspostsim(k), postsim);
    }

    void add_variable(const std::string& name, const std::vector<int32_t>& sets) {
        auto& m = mrmgcom1::vars();
        const int32_t v = ++m.numvc;
        fixed::assign(m.vcnam(v), name);
        m.vcnind(v) = static_cast<int32_t>(sets.size());
        m.vcstnp(v) = m.nvcstn + 1;
        for (int32_t s : sets) m.vcstn(++m.nvcstn) = s;
    }

    void add_file(const std::string& name, const std::string& form, const std::string& type,
                  const std::string& order = "row") {
        auto& m = mrmgcom1::vars();
        const int32_t f = ++m.numfl;
        fixed::assign(m.fllnam(f), name);
        fixed::assign(m.flfm(f), form);
        fixed::assign(m.fltyp(f), type);
        fixed::assign(m.fltoo(f), order);
    }

    // Parses "xwrite"/"xdisplay" with body as mgpe3t does.
    rwd::results parse(const std::string& igtype, const std::string& body) {
        const auto text = statement(igtype == "wr" ? "xwrite" : "xdisplay", body);
        rwd::results out;
        rec.assign(50, std::string(4, ' '));
        tprec = 0;
        element_store_ref elements{tpstel};
        mrsrwd(igtype, rwd::read_inputs{}, elements, text, rec, tprec, out, errmes);
        return out;
    }

    // The record of an operator token.
    static std::string op_record(std::string_view op) {
        token_records::records one(1, std::string(4, ' '));
        int32_t nrec = 0;
        std::string e(70, ' ');
        mrttk1(0, 1, "MMREC", one, 1, "op", 0, op, nrec, e);
        return one.front();
    }

    token_records::records rec;
    int32_t tprec = 0;
};

TEST_F(rwd_parser_test, WriteOfCoefficientWithoutListFillsTheStatement) {
    const auto out = parse("wr", "V1 to file out header \"ab\" longname \"Values\" #Some info#;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_FALSE(out.eof);
    EXPECT_EQ(out.xwrcsn, 1);
    EXPECT_EQ(out.xwrfln, 1);
    EXPECT_EQ(out.xwrhd, "ab  ");
    EXPECT_EQ(fixed::trim(out.xwrln), "Values");
    EXPECT_EQ(fixed::trim(out.xwrlb), "Some info");
    EXPECT_EQ(out.xwrvltp, "c");
    EXPECT_EQ(out.wrtype, "c");
    EXPECT_EQ(out.xwastp, "a");
    EXPECT_EQ(out.xrdarg, (std::array<int32_t, 7>{reg, com, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.tbn, 1);
    EXPECT_EQ(out.xigsc, 1);
    EXPECT_EQ(out.xigec, tprec);
    EXPECT_EQ(out.xigpsim, " ");
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(m.numwr, 1);
    EXPECT_EQ(m.wrtabletype(1), "n");
    EXPECT_EQ(rec.front(), op_record("BWRIT"));
    EXPECT_EQ(rec[static_cast<std::size_t>(tprec - 1)], op_record("EWRIT"));
}

TEST_F(rwd_parser_test, ArgumentCodesOfSetFormAndIndexForm) {
    auto out = parse("wr", "V1(REG, \"mfg\") to terminal;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.xrdarg, (std::array<int32_t, 7>{reg, -2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.xwrfln, -1);
    EXPECT_EQ(mrsrwd1::vars().seteltisin, (std::array<int32_t, 7>{0, com, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.xwastp, "s");

    out = parse("ds", "(all, r, SUB) (all, c, com) V1(r, c);");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.xrdarg, (std::array<int32_t, 7>{sub, com, 0, 0, 0, 0, 0}));
    EXPECT_EQ(out.xdastp, "s");  // SUB is a proper subset of REG
    EXPECT_EQ(out.tbn, 1);

    out = parse("ds", "(all, r, REG) SHARE(r);");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.xdastp, "a");
    EXPECT_EQ(out.xrdarg[0], reg);
    EXPECT_EQ(mrmgcom1::vars().numds, 2);
}

TEST_F(rwd_parser_test, QualifiersSetPostSimAndVariable) {
    auto out = parse("wr", "(SET, PostSim) COM to terminal;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.wrtype, "s");
    EXPECT_EQ(out.xwrcsn, -com);
    EXPECT_EQ(out.xwrvltp, "c");
    EXPECT_EQ(out.xigpsim, "y");

    out = parse("wr", "(postsim) x to terminal;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_TRUE(out.xwrvar);
    EXPECT_EQ(out.xwrcsn, 1);
    EXPECT_EQ(out.xwrvltp, "v");

    out = parse("ds", "(POSTSIM) x(\"east\");");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.xdscsn, -1);
    EXPECT_EQ(out.xrdarg[0], -3);
}

struct refused_case {
    const char* igtype;
    const char* body;
    const char* message;
    bool syntax;
};

// Shown in the test's name: the statement kind and its body, with "_" for every character
// that is not a letter or a digit.
void PrintTo(const refused_case& c, std::ostream* os) {
    *os << c.igtype << '_';
    for (const char* p = c.body; *p != '\0'; ++p) {
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    }
}

class rwd_refusals : public rwd_parser_test, public testing::WithParamInterface<refused_case> {};

TEST_P(rwd_refusals, StatementIsReportedWithItsMessage) {
    const auto& c = GetParam();
    parse(c.igtype, c.body);
    const auto& ps = parser_state::vars();
    EXPECT_FALSE(ps.semok);
    EXPECT_EQ(ps.nsyer > 0, c.syntax);
    EXPECT_NE(inf_text().find(c.message), std::string::npos) << inf_text();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, rwd_refusals,
    testing::Values(
        refused_case{"wr", "(SET, ALLSETS) COM to terminal;",
                     " WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified.", false},
        refused_case{"wr", "(SETS) COM to terminal;", " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM.",
                     true},
        refused_case{"ds", "(SET) COM;", " Expecting the DISPLAY qualifier POSTSIM.", true},
        refused_case{"wr", "(TABLE, ShortSetElt, NoFirstCol) V1 : SHARE to file tab;",
                     "At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed .", false},
        refused_case{"wr", "(SET) (postsim) COM to terminal;", " Looking for a quantifier or a coefficient name.", true},
        refused_case{"wr", "NOVAL to terminal;", "' cannot be written or displayed in an \"extra\"", false},
        refused_case{"wr", "x to terminal;", " Can only write/display a Variable in a post-sim statement.", false},
        refused_case{"wr", "nothere to terminal;", " Unknown coefficient.", false},
        refused_case{"wr", "PS to terminal;", " is a Postsim one, so is  only allowed in Postsim statements.", false},
        refused_case{"wr", "(SET) nothere to terminal;", " Unknown set.", false},
        refused_case{"wr", "(SET) LATE to terminal;", " The elements of this set have not been specified.", false},
        refused_case{"wr", "(all, r, REG) (SET) COM to terminal;", " No quantifiers are allowed when writing a set.",
                     true},
        refused_case{"wr", "(BY_ELEMENTS) SHARE to terminal;", " Only set mappings can be read/written BY_ELEMENTS.",
                     false},
        refused_case{"wr", "(TABLE) (all, r, REG) SHARE(r) to file tab;",
                     " Quantifiers not allowed in WRITE(TABLE) statement.", true},
        refused_case{"wr", "(TABLE) V1 : SHARE(REG) to file tab;",
                     " Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.", false},
        refused_case{"wr", "(TABLE) V1 : SHARE to file tab;", " arguments but the first Coeff/Var", false},
        refused_case{"wr", "(TABLE) V1 to terminal;", " Write(TABLE) to terminal is not allowed.", false},
        refused_case{"wr", "(TABLE) V1 to file out header \"v1\";",
                     " Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order.", false},
        refused_case{"wr", "(ShortSetElt) V1 to terminal;", " only allowed\n  if qualifier \"TABLE\" also specified.",
                     false},
        refused_case{"wr", "(all, r, REG) V1(r, \"food\") to file gms;",
                     " No ALL quantifiers are allowed in WRITEs to a GAMS file.", false},
        refused_case{"wr", "ONLATE to file gms;", " Elements have not been specified for the set 'LATE' over", false},
        refused_case{"wr", "V1 to terminal #a# #b#;",
                     " More than one lot of information given.  All but the first are ignored.", true},
        refused_case{"wr", "V1 to terminal header;", " Expected information, ';' or 'LONGNAME'.", true},
        refused_case{"ds", "V1 to;", " Expected information or ';'.", true},
        refused_case{"wr", "(all, r, REG) SHARE(r+1) to terminal;", " Index offsets not allowed in Write statement.",
                     true},
        refused_case{"wr", "(all, r, REG) SHARE(\"north\"+1) to terminal;",
                     " Integer offset not allowed after set element.", true},
        refused_case{"ds", "(all, r, REG) SHARE(V1);", " Set Mappings not allowed in Display statement.", true},
        refused_case{"wr", "(all, r, REG) SHARE(r to terminal;", " Expecting ',' or ')' to end an argument.", true},
        refused_case{"wr", "(all, r, REG) SHARE() to terminal;", " Expecting a set mapping, index or element name.",
                     true},
        refused_case{"wr", "(all, r, REG) V1(r, r) to terminal;", " Repeated indices not allowed here.", false},
        refused_case{"wr", "(all, r, REG) SHARE to terminal;", " ALL index 'r' expected in one argument.", false},
        refused_case{"wr", "(all, c, COM) SHARE(c) to terminal;",
                     " Expected index \"c\" to range over (a subset of) \"REG\".", false},
        refused_case{"wr", "SHARE(COM) to terminal;", " Expected set \"COM\" to be a subset of \"REG\".", false},
        refused_case{"wr", "(all, r, REG) SHARE(q) to terminal;", " Index is not active (or unknown set mapping).",
                     false},
        refused_case{"wr", "(all, r, REG) V1(r) to terminal;", " Expected 2 argument(s), but found 1.", false},
        refused_case{"wr", "(all, r, REG) V1(r, \"food\", \"a\", \"b\", \"c\", \"d\", \"e\", \"f\") to terminal;",
                     " Number of arguments must not exceed 7.", false},
        refused_case{"wr", "(all, r, REG) SHARE(\"\") to terminal;", " Expected an element name between the quotes \"\".",
                     false}));

TEST_F(rwd_parser_test, TableListsAreEnteredAfterEarlierOnes) {
    mrmgcom1::vars().totcvwritetable = 4;
    const auto out = parse("wr", "(TABLE, PostSim, LongSetElt) SHARE : SHARE : x to file tab;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(out.xwrvltp, "T");
    EXPECT_EQ(out.xwrcsn, 2);
    EXPECT_FALSE(out.xwrvar);
    EXPECT_EQ(m.wrtabletype(1), "L");
    EXPECT_EQ(m.numcvwritetable(1), 3);
    EXPECT_EQ(m.totcvwritetable, 7);
    EXPECT_EQ(m.cvwritetable[4], 2);
    EXPECT_EQ(m.cvwritetable[6], -1);
}

TEST_F(rwd_parser_test, HeadersAndAllSetsWritesOfOneFileConflict) {
    parse("wr", "SHARE to file out header \"abcd\";");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    auto& m = mrmgcom1::vars();
    m.wrfln(1) = 1;
    fixed::assign(m.wrhd(1), "abcd");

    parse("wr", "V1 to file out header \"ABCD\";");
    EXPECT_NE(inf_text().find(" Header 'ABCD' has already been used on the WRITE file with\n  logical name 'out'."),
              std::string::npos)
        << inf_text();

    parser_state::vars().semok = true;
    parse("wr", "(ALLSETS) to file out;");
    EXPECT_NE(inf_text().find(" Cannot WRITE(ALLSETS) to this file since is"), std::string::npos);
}

TEST_F(rwd_parser_test, AllSetsWriteTakesTheMarkerHeader) {
    const auto out = parse("wr", "(ALLSETS) to file out #all of them#;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.wrtype, "S");
    EXPECT_EQ(out.xwrhd, "xXaS");
    EXPECT_EQ(out.xwrvltp, "c");
    EXPECT_EQ(fixed::trim(out.xwrlb), "all of them");
}

TEST_F(rwd_parser_test, LongInformationIsCutAndSomeValuesOnlyWarn) {
    const std::string info(90, 'i');
    const auto out = parse("ds", "SOME #" + info + "#;");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.xdslb, std::string(80, 'i'));
    EXPECT_EQ(fixed::trim(errmes), "W-Only some values assigned to coefficient in \"extra\" write/display");
    EXPECT_NE(inf_text().find("%WARNING.Only some values have been assigned to coefficient"), std::string::npos);
}

TEST_F(rwd_parser_test, DisplayedVariableWithLongNumberInSetFormIsParsed) {
    for (int32_t v = 2; v <= 120; ++v) add_variable("v" + std::to_string(v), {reg});
    parser_state::vars().dfpostsim = "y";
    const auto out = parse("ds", "v120(REG);");
    EXPECT_TRUE(parser_state::vars().semok) << inf_text();
    EXPECT_EQ(out.xdscsn, -120);
    EXPECT_EQ(out.xigpsim, "y");
    EXPECT_EQ(rec[static_cast<std::size_t>(out.xigec - 1)], op_record("EDISP"));
}

// A user's statement over the table's limit is refused where it stands, once, and the parse
// goes on to its end.
TEST_F(rwd_parser_test, TableOfMoreThan200NamesIsRefusedAtItsStatement) {
    std::string names = "SHARE";
    for (int32_t k = 2; k <= 202; ++k) names += " : SHARE";
    const auto out = parse("wr", "(TABLE) " + names + " to file tab;");
    EXPECT_FALSE(parser_state::vars().semok);
    const std::string text = inf_text();
    const std::string refusal = "WRITE(TABLE) can write at most 200 Coeff/Var names.";
    ASSERT_NE(text.find(refusal), std::string::npos) << text;
    EXPECT_EQ(text.find(refusal, text.find(refusal) + 1), std::string::npos) << text;
    EXPECT_EQ(out.tbn, 1);
}

}  // namespace
