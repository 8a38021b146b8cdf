#include "cmdfile/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_table.h"
#include "cmdfile_fixture.h"

namespace {

using cmdfile_test::contains;

class Reader : public cmdfile_test::fixture {};

struct stored_case {
    std::string input;
    std::vector<std::string> stored;
};

// However a statement is typed (case, abbreviation, blanks, lines, comments), it is stored
// in the table's spelling with single blanks.
TEST_F(Reader, StatementsAreStoredNormalised) {
    const std::vector<stored_case> cases = {
        {"EXTRAP ACC FILE = Y;", {"extrapolation accuracy file = yes ;"}},
        {"extrapolation accuracy file = yes ;", {"extrapolation accuracy file = yes ;"}},
        {"SOL FIL=my.sl4;", {"solution file = my.sl4 ;"}},
        {"method=gragg;WriteHAV2 = ifneeded ;", {"method = GRAGG ;", "WriteHAV2 = IfNeeded ;"}},
        {"modi closure from env file base ;", {"modify closure from environment file base ;"}},
        {"shock\n  p_x\n = 1\n\n ;", {"shock p_x = 1 ;"}},
        {"exogenous ;\nsolution file = ;", {"exogenous ;", "solution file = ;"}},
        {"file\tinput = \"my data.har\" ;", {"file input = \"my data.har\" ;"}},
        {"! a comment line\nsolution file = a!!b ; ! more", {"solution file = a!b ;"}},
        {"complementarity redo_steps = yes ;", {"complementarity redo_steps = yes ;"}},
        {"= yes ;\nms66-blocks = 3 ;", {"= YES ;", "ms66-blocks = 3 ;"}},
        // "<=" and ">=" stay whole; a "=" after a blank stands alone.
        {"xset LOW = (all,r,LAND: X(r)<=0) ;", {"xset LOW = (all,r,LAND: X(r)<=0) ;"}},
        {"xset A=B>=c<=d;xset E=F < =g >= h;", {"xset A = B>=c<=d ;", "xset E = F < = g >= h ;"}},
        {"xset A = B<==c ;", {"xset A = B<= = c ;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        fresh();
        const auto o = read(c.input);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(statements(), c.stored);
    }
}

// Reading the stored statements back as a Command file gives the same store.
TEST_F(Reader, StoredFormReadsBackToItself) {
    read("SOL fil = out.sl4;\nmeth = Eul ; steps = 2 4\n 6;\nshock p_x(\"a b\") = uniform 10;\n"
         "DISP WID = 100 ; check-on-read sets = warn ; lu48 comp = few ;");
    const auto first = statements();
    ASSERT_EQ(first.size(), 7u);
    std::string again;
    for (const auto& s : first) again += s + "\n";
    fresh();
    read(again);
    EXPECT_EQ(statements(), first);
}

struct error_case {
    std::string input;
    std::vector<std::string> reports;  // in the order printed
};

// Every faulty statement is reported with its line, the words up to the next ";" are
// passed over, and the run ends after the storing pass.
TEST_F(Reader, FaultyStatementsAreAllReportedThenTheRunEnds) {
    const std::vector<error_case> cases = {
        {"mod closure from lu file x ;", {"%% Ambiguous keyword 'mod'"}},
        {"t = 1 ;", {"%% Ambiguous keyword 't'"}},
        {"complementarity redo_step = yes ;", {"%% Unexpected input 'redo_step'"}},
        {" ; solution file = a ;", {"%% Unknown keyword ';'"}},
        {"solution file ;\nbogus words ;\nnonsense ;",
         {"%% Unexpected input ';'", "%% Unknown keyword 'nonsense'"}},
        {"method = path ;", {"%% Unexpected input 'path'"}},
        {"solution file = x", {"%% Last command not complete 'x'"}},
        {"debug options = 130 ;\nmethod = path ;", {"%% Unexpected input 'path'"}},
        {"xyz ;\nsolution file = a b ;\nNIR = maybe ;",
         {"%% Unknown keyword 'xyz'", "%% Unexpected input 'b'", "%% Unexpected input 'maybe'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        fresh();
        load(c.input);
        const auto counting = run_state::run([&] {
            kvcm::kvalcm("p", 1, 1, errmes);
            mgrcmf(true, errmes);
        });
        EXPECT_EQ(counting.status, -1);
        EXPECT_EQ(counting.out, "");
        // The run's two passes start from a store that is not allocated yet.
        fresh();
        load(c.input);
        const auto o = read_passes();
        EXPECT_EQ(o.status, 1);
        std::size_t at = 0;
        for (const auto& r : c.reports) {
            const std::size_t found = o.out.find(r, at);
            EXPECT_NE(found, std::string::npos) << r << "\n" << o.out;
            if (found != std::string::npos) at = found;
        }
        std::size_t count = 0;
        for (std::size_t p = o.out.find(" %% "); p != std::string::npos; p = o.out.find(" %% ", p + 1)) ++count;
        EXPECT_EQ(count, c.reports.size()) << o.out;
        EXPECT_TRUE(contains(o.out, "There is at least one error in your Command file."));
        EXPECT_FALSE(contains(o.out, "LOG file"));
        EXPECT_TRUE(contains(o.out, "E-Error in command file input"));
    }
}

TEST_F(Reader, AKeywordWrittenInFullIsNotAmbiguous) {
    EXPECT_EQ(read("pivot parameter = 0.1 ;\npivots modify LU48 = yes ;\nLU decompose transpose = yes ;\n"
                   "lu48 compress = few ;").status,
              -1);
    EXPECT_EQ(statements(), (std::vector<std::string>{"Pivot parameter = 0.1 ;", "pivots modify LU48 = yes ;",
                                                      "LU decompose transpose = yes ;", "lu48 compress = few ;"}));
    fresh();
    EXPECT_TRUE(contains(read("piv parameter = 0.1 ;").out, "%% Ambiguous keyword 'piv'"));
}

TEST_F(Reader, PathMethodNeedsItsSwitchBeforeTheTableIsBuilt) {
    mgdebg::debg(130) = 1;
    EXPECT_EQ(read("method = path ;").status, -1);
    EXPECT_EQ(statements(), std::vector<std::string>{"method = path ;"});
}

TEST_F(Reader, LinesOfMoreThan500SignificantCharactersEndTheStoringPass) {
    const std::string name500 = "solution file = " + std::string(500 - 18, 'a') + " ;";
    ASSERT_EQ(name500.size(), 500u);
    EXPECT_EQ(read(name500 + "! a comment behind the limit").status, -1);

    fresh();
    const std::string line501 = "solution file = " + std::string(501 - 18, 'a') + " ;";
    load(line501);
    const auto counting = run_state::run([&] {
        kvcm::kvalcm("p", 1, 1, errmes);
        mgrcmf(true, errmes);
    });
    EXPECT_EQ(counting.status, -1);
    EXPECT_EQ(kvcm::vars().store.ncm, 1);
    fresh();
    load(line501);
    const auto o = read_passes();
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "%% This line of the Command file is too long."));
    EXPECT_TRUE(contains(o.out, "The line in question ends with"));
    const std::string tail = std::string(1, '\'').append(39, 'a').append(" ;'.");
    EXPECT_TRUE(contains(o.out, tail));
    EXPECT_TRUE(contains(o.out, "E-Line too long"));
}

struct control_case {
    std::string input;
    int status;
    std::string report;
};

TEST_F(Reader, ControlCharactersAreRefusedExceptOneControlZAtTheEnd) {
    const std::vector<control_case> cases = {
        {"solution file = a ;\x1a\n\n   ", -1, ""},
        {"exogenous\tp_x ;", -1, ""},
        {"solution file = a ;\x1a\nexogenous p_x ;", 1, "at character position 20 of line number 1."},
        {"solution \x1a file = a ;", 1, "Found a Control-Z character in the Command file"},
        {"solution file = a ;\nexogenous\f p_x ;", 1, "at character position 10 of line number 2."},
        {"exogenous\f p_x ;", 1, "[The offending character has ICHAR value 12.]"},
        {"solution file = a ;\r", 1, "[The offending character has ICHAR value 13.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        fresh();
        const auto o = read(c.input);
        EXPECT_EQ(o.status, c.status) << o.out;
        if (c.status != -1) {
            EXPECT_TRUE(contains(o.out, c.report)) << o.out;
            EXPECT_TRUE(contains(o.out, "E-Control character in Command file"));
        }
    }
}

TEST_F(Reader, VerbalDescriptionTakesLaterLinesWhole) {
    const char npch = '\x01';
    EXPECT_EQ(read("verbal description =\n  First line\n\nthird line ;").status, -1);
    EXPECT_EQ(statements(), std::vector<std::string>{std::string("verbal description =  First line") + npch + " " +
                                                     npch + "third line ;"});

    // A long line without blanks is broken by a line-break character put in, so that no
    // piece is longer than 79 characters and no character is lost.
    fresh();
    std::string text;
    for (int i = 0; i < 120; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(read("verbal description =\n" + text + "\n;").status, -1);
    const std::string stored = statements().at(0);
    const std::string body = stored.substr(std::string("verbal description =").size());
    std::string rejoined;
    std::size_t longest = 0;
    std::size_t piece = 0;
    for (char c : body) {
        if (c == npch) {
            longest = std::max(longest, piece);
            piece = 0;
        } else {
            rejoined += c;
            ++piece;
        }
    }
    EXPECT_EQ(rejoined, text + ";");
    EXPECT_LE(std::max(longest, piece), 79u);
    EXPECT_EQ(body.find(npch), 48u);

    // With blanks, the break replaces the last blank within the piece.
    fresh();
    const std::string words = std::string(70, 'x') + " " + std::string(30, 'y') + " ;";
    EXPECT_EQ(read("verbal description =\n" + words).status, -1);
    EXPECT_EQ(statements().at(0), "verbal description =" + std::string(70, 'x') + npch + std::string(30, 'y') + " ;");
}

TEST_F(Reader, AnEmptyFileHoldsNoStatement) {
    load("! only a comment\n\n");
    const auto o = run_state::run([&] {
        kvcm::kvalcm("p", 1, 1, errmes);
        mgrcmf(true, errmes);
    });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(kvcm::vars().store.ncm, 0);
    EXPECT_EQ(kvcm::vars().store.st(1), 0);
    fresh();
    load("! only a comment\n\n");
    EXPECT_EQ(read_passes().status, -1);
    EXPECT_EQ(kvcm::vars().numcmflines, 0);  // released after a good storing pass
}

TEST_F(Reader, MatchingOneWordAgainstOneItem) {
    struct row {
        std::string word, item;
        bool ismat;
        std::string match;
    };
    const std::vector<row> rows = {
        {"ye", "yes|NO", true, "yes"},         {"N", "yes|NO", true, "NO"},
        {"redo_step", "redo_steps|redo_step_min_fraction", false, ""},
        {"yess", "yes|NO", false, ""},         {"Any.Thing", "*", true, "Any.Thing"},
        {";", "...", true, ";"},               {"=", "=", true, "="},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.word + " / " + r.item);
        bool ismat = !r.ismat;
        std::string match(20, '?');
        int32_t endm = 0;
        cmmat(r.word, r.item, ismat, match, endm, errmes);
        EXPECT_EQ(ismat, r.ismat);
        EXPECT_EQ(std::string(fixed::trim(match)), r.match);
        EXPECT_EQ(endm, r.ismat ? static_cast<int32_t>(r.match.size()) : 1);
    }
}

// Every keyword written in full is the whole first item of exactly one prototype, so the
// reader recognises it even where it also abbreviates another keyword ("Pivot", "pivots").
TEST(StatementTable, EveryKeywordWrittenInFullIsRecognised) {
    const auto table = statement_table::prototypes();
    ASSERT_EQ(table.size(), 129u);
    std::string errmes = fixed::blanks(70);
    const auto first_item = [](const std::string& p) { return p.substr(0, p.find(' ')); };
    for (const auto& prototype : table) {
        const std::string first = first_item(prototype);
        std::size_t from = 0;
        while (from <= first.size()) {
            const std::size_t bar = std::min(first.find('|', from), first.size());
            const std::string alternative = first.substr(from, bar - from);
            from = bar + 1;
            if (alternative.empty()) continue;  // the entry whose keyword is "="
            int whole = 0;
            for (const auto& other : table) {
                bool ismat = false;
                std::string match(64, ' ');
                int32_t endm = 0;
                cmmat(alternative, first_item(other), ismat, match, endm, errmes);
                if (ismat && endm == static_cast<int32_t>(alternative.size())) ++whole;
            }
            EXPECT_EQ(whole, 1) << alternative;
        }
    }
}

}  // namespace
