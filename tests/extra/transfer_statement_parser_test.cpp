#include "extra/transfer_statement_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "subsets_fixture.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

class transfer_test : public subsets_fixture::parser_test {
protected:
    void SetUp() override {
        subsets_fixture::parser_test::SetUp();
        auto& m = mrmgcom1::vars();
        struct file {
            const char* name;
            const char* type;
            const char* form;
        };
        const file files[] = {{"IN", "old", "h"}, {"OUT", "new", "h"}, {"TXT", "old", "t"}, {"OUT2", "new", "h"}};
        mrmgcom1::allfl(4, errmes);
        m.numfl = 4;
        for (int32_t n = 1; n <= 4; ++n) {
            const file& f = files[n - 1];
            fixed::assign(m.fllnam(n), f.name);
            fixed::assign(m.fltyp(n), f.type);
            fixed::assign(m.flfm(n), f.form);
        }
        mrmgcom1::alltr(10, errmes);
        mrmgcom1::mgalrd(2, errmes);
        mrmgcom1::mgalwr(2, errmes);
    }

    struct parsed {
        bool eof = false;
        int32_t newtrno = -1;
        std::string messages;  // what the Information file gained
        int32_t status = -1;
    };

    parsed transfer(const std::string& text_after_word) {
        const auto text = statement(text_after_word);
        const std::string before = inf_text();
        parsed p;
        p.status = run_state::run([&] { mrstr(p.eof, p.newtrno, text, errmes); }).status;
        p.messages = inf_text().substr(before.size());
        return p;
    }
};

struct transfer_case {
    const char* text;
    bool entered;
    const char* trhd;
    int32_t trfln1;
    int32_t trfln2;
    const char* ifheaderexists;
    const char* message;  // expected in the Information file; empty: none
};

TEST_F(transfer_test, ParsesEachFormAndRefusesWhatDoesNotSuit) {
    const transfer_case cases[] = {
        {"\"ABCD\" from file in to file out ;", true, "ABCD", 1, 2, "n", ""},
        {"\"ab\" FROM FILE In TO FILE Out2 ;", true, "ab  ", 1, 4, "n", ""},
        {"unread from file in to updated file ;", true, " % r", 1, -1, "n", ""},
        {"UnWritten from file in to file out ;", true, " % w", 1, 2, "n", ""},
        {"(ifheaderexists) \"AB\" from file in to file out ;", true, "AB  ", 1, 2, "y", ""},
        {"\"abcde\" from file in to file out ;", false, "abcd", 1, 2, "n", " Headers are limited to 4 characters."},
        {"(IfHeaderExists) unread from file in to file out ;", false, " % r", 1, 2, "y",
         " Expecting header after qualifier (IFHEADEREXISTS)."},
        {"\"AB\" from file out to file out2 ;", false, "AB  ", 2, 4, "n", " Old file required here."},
        {"\"AB\" from file in to file in ;", false, "AB  ", 1, 1, "n", " New file required here."},
        {"\"AB\" from file txt to file out ;", false, "AB  ", 3, 2, "n",
         " Transfer statements only apply to Header Array files.\n  Logical file \"TXT\" is not a Header Array file."},
        {"unwritten from file in to updated file ;", false, " % w", 1, -1, "n",
         " \"Transfer Unwritten from File xx to Updated File\" is not allowed.\n  Use \"Transfer Unread (etc)\" "
         "instead."},
        {"\"AB\" from file nosuch to file out ;", false, "AB  ", 0, 2, "n", " Unknown logical file."},
        {"\"  \" from file in to file out ;", false, "    ", 1, 2, "n", ""},
    };
    for (const transfer_case& c : cases) {
        SCOPED_TRACE(c.text);
        mrmgcom1::vars().numtr = 0;
        const parsed p = transfer(c.text);
        EXPECT_EQ(p.status, -1);
        EXPECT_FALSE(p.eof);
        const auto& m = mrmgcom1::vars();
        EXPECT_EQ(p.newtrno, c.entered ? 1 : 0);
        EXPECT_EQ(m.numtr, c.entered ? 1 : 0);
        EXPECT_EQ(m.trhd(1), c.trhd);
        EXPECT_EQ(m.trfln1(1), c.trfln1);
        EXPECT_EQ(m.trfln2(1), c.trfln2);
        EXPECT_EQ(m.trifheaderexists(1), c.ifheaderexists);
        EXPECT_EQ(parser_state::vars().kvsyok, true);
        if (*c.message != '\0') {
            EXPECT_TRUE(run_state::contains(p.messages, c.message)) << p.messages;
        }
        if (c.entered) {
            EXPECT_EQ(p.messages, "");
        }
    }
}

TEST_F(transfer_test, SyntaxErrorsEndTheStatementWithTheStateMessage) {
    struct syntax_case {
        const char* text;
        const char* message;
        bool eof;
    };
    const syntax_case cases[] = {
        {"from file in to file out ;", " Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\".", false},
        {"(ifheaderexists) ( \"AB\" from file in to file out ;", " Expecting header.", false},
        {"( 3 ) \"AB\" from file in to file out ;", " Expecting qualifier \"IFHEADEREXISTS\".", false},
        {"( ifheaderexists \"AB\" from file in to file out ;", " Expecting ')'.", false},
        {"\"AB\" from file 3 to file out ;", " Expecting logical name of file original data is on.", false},
        {"\"AB\" from file in to file ;", " Expecting logical name of file data is to be transferred to.", false},
        {"\"AB\" from file in to file out out2 ;", " Expecting ';'.", false},
        {"\"AB\" from file in to file out", " Expecting ';'.", true},
        {"\"AB\" from file in to", "", true},
        {"\"AB\" to file in to file out ;", "", false},
    };
    for (const syntax_case& c : cases) {
        SCOPED_TRACE(c.text);
        mrmgcom1::vars().numtr = 0;
        const parsed p = transfer(c.text);
        EXPECT_EQ(p.status, -1);
        EXPECT_EQ(p.eof, c.eof);
        EXPECT_EQ(p.newtrno, 0);
        EXPECT_EQ(mrmgcom1::vars().numtr, 0);
        EXPECT_FALSE(parser_state::vars().kvsyok);
        EXPECT_TRUE(run_state::contains(p.messages, c.message)) << p.messages;
        EXPECT_FALSE(p.messages.empty());
    }
}

TEST_F(transfer_test, ConflictsWithEarlierStatementsAreRefused) {
    auto& m = mrmgcom1::vars();
    m.numwr = 1;
    m.wrfln(1) = 2;
    fixed::assign(m.wrhd(1), "wrt1");
    m.numrd = 1;
    m.rdfln(1) = 1;
    fixed::assign(m.rdhd(1), "rd01");
    struct conflict_case {
        const char* text;
        const char* message;  // empty: entered
    };
    const char* duplicates = "\n Together these will produce duplicate headers on the new file.";
    const conflict_case cases[] = {
        {"unread from file in to file out ;", ""},
        {"UNREAD from file in to file out ;", " A previous TRANSFER statement already does this."},
        {"unwritten from file in to file out ;",
         " This transfers all unwritten from file \"IN\" to file \"OUT\".\n A previous TRANSFER statement transfers "
         "all unread\n  between the same files. \n"},
        {"unwritten from file in to file out2 ;", ""},
        {"unread from file in to file out2 ;",
         " This transfers all unread from file \"IN\" to file \"OUT2\".\n A previous TRANSFER statement transfers "
         "all unwritten\n  between the same files. \n"},
        {"\"WRT1\" from file in to file out ;",
         " A previous WRITE statement writes to the\n  same header \"WRT1\" on this file 'OUT'."},
        {"\"WRT1\" from file in to file out2 ;", ""},
        {"\"wrt1\" from file in to file out2 ;",
         " A previous TRANSFER statement writes to the\n  same header \"wrt1\" on this file 'OUT2'."},
        {"unread from file in to updated file ;", ""},
        {"unread from file in to updated file ;", " A previous TRANSFER statement already does this."},
        {"\"RD01\" from file in to updated file ;",
         " A previous READ statement means is a write to the\n  same header \"RD01\" on updated file 'IN'."},
        {"\"up\" from file in to updated file ;", ""},
        {"\"UP\" from file in to updated file ;",
         " A previous TRANSFER statement writes to the\n  same header \"UP\" on updated file 'IN'."},
    };
    int32_t entered = 0;
    for (const conflict_case& c : cases) {
        SCOPED_TRACE(c.text);
        const parsed p = transfer(c.text);
        const bool ok = *c.message == '\0';
        if (ok) ++entered;
        EXPECT_EQ(p.newtrno, ok ? entered : 0);
        EXPECT_EQ(m.numtr, entered);
        EXPECT_TRUE(run_state::contains(p.messages, c.message)) << p.messages;
        if (!ok) {
            EXPECT_EQ(run_state::contains(p.messages, duplicates), run_state::contains(c.message, "This transfers"));
        }
        if (ok) {
            EXPECT_EQ(p.messages, "");
        }
    }
    EXPECT_EQ(entered, 5);
}

TEST_F(transfer_test, AWriteOfAHeaderThatATransferWritesIsRefused) {
    ASSERT_EQ(transfer("\"Hd\" from file in to file out ;").newtrno, 1);
    const auto text = statement("\"hD\" ;");
    bool notok = false;
    const std::string before = inf_text();
    mrswtr(2, "HD  ", "w", 1, text, notok, errmes);
    EXPECT_TRUE(notok);
    EXPECT_TRUE(run_state::contains(inf_text().substr(before.size()),
                                    " A previous TRANSFER statement writes to the\n  same header \"HD\" on this file 'OUT'."));
    mrswtr(4, "HD  ", "w", 1, text, notok, errmes);
    EXPECT_FALSE(notok);
}

TEST_F(transfer_test, UnexpectedArgumentsOfTheCheckAreInternalErrors) {
    const auto text = statement("x ;");
    struct bad_case {
        int32_t wrflno;
        const char* wrhead;
        const char* wrfltp;
        const char* message;
    };
    const bad_case cases[] = {{0, "AB  ", "w", "E-Unexpected WRFLNO/WRHEAD"},
                              {1, "    ", "u", "E-Unexpected WRFLNO/WRHEAD"},
                              {1, "AB  ", "x", "E-Unexpected WRFLTP"}};
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.message);
        bool notok = false;
        const auto o = run_state::fresh_run([&] { mrswtr(c.wrflno, c.wrhead, c.wrfltp, 1, text, notok, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(run_state::contains(o.out, c.message)) << o.out;
    }
}

}  // namespace
