// TRANSFER statements without files: which headers "unread" and "unwritten" take from the
// old file, the progress lines, and the checks of the statement's files.
#include "simfiles/transfer_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using texts = std::vector<std::string>;

// Files 1 BARLEY (old), 2 MALT (new), 3 CASK (old, read by nothing of interest), 4 NOTES
// (new, text). READs of "abcd" (lower case) from BARLEY and of "RD3X" from CASK; FORMULA
// (INITIAL) 1 writes its updated values under "FMIW" of BARLEY, formula 2 is not written
// ("FMNO"); set 1 is read from "SETH" of BARLEY, set 2 from BARLEY under a blank header;
// subset 1's numbers come from "SUBH" of BARLEY; a WRITE puts "WRTN" on MALT; TRANSFER 1
// names "NAMD" to MALT, TRANSFER 2 "UPDN" to the updated BARLEY; TRANSFER 3 is the one under
// test (statement 3).
class TransferHeaders : public run_state::test {
protected:
    std::string e = std::string(70, ' ');

    void SetUp() override {
        test::SetUp();
        mrmgcom1::allfl(4, e);
        mrmgcom1::mgalrd(2, e);
        mrmgcom1::mgalwr(1, e);
        mrmgcom1::alltr(3, e);
        mrmgcom1::allig(3, e);
        mrmgcom1::allfm(2, e);
        auto& fm = mrmgcom1::vars();  // the table-file reader's own formula columns
        fm.fminitwrudv.allocate(2), fm.fminitwrudvfileno.allocate(2), fm.fminitwrudvheader.allocate(2);
        mrmgcom1::allst("p", 2, e);
        mrmgcom1::allss("p", 1, e);
        auto& m = mrmgcom1::vars();
        m.numfl = 4;
        const char* names[] = {"BARLEY", "MALT", "CASK", "NOTES"};
        const char* kinds[] = {"old", "new", "old", "new"};
        const char* forms[] = {"h", "h", "h", "t"};
        for (int32_t f = 1; f <= 4; ++f) {
            fixed::assign(m.fllnam(f), names[f - 1]);
            fixed::assign(m.fltyp(f), kinds[f - 1]);
            fixed::assign(m.flfm(f), forms[f - 1]);
        }
        m.numrd = 2;
        m.rdfln(1) = 1, fixed::assign(m.rdhd(1), "abcd");
        m.rdfln(2) = 3, fixed::assign(m.rdhd(2), "RD3X");
        m.numfm = 2;
        fixed::assign(m.fminitwrudv(1), "y"), m.fminitwrudvfileno(1) = 1, fixed::assign(m.fminitwrudvheader(1), "FMIW");
        fixed::assign(m.fminitwrudv(2), "n"), m.fminitwrudvfileno(2) = 1, fixed::assign(m.fminitwrudvheader(2), "FMNO");
        m.numst = 2;
        m.stelfn(1) = 1, fixed::assign(m.stelhd(1), "SETH");
        m.stelfn(2) = 1, fixed::assign(m.stelhd(2), "");
        m.numss = 1;
        m.ssenfn(1) = 1, fixed::assign(m.ssenhd(1), "SUBH");
        m.numwr = 1;
        m.wrfln(1) = 2, fixed::assign(m.wrhd(1), "WRTN");
        m.numtr = 3;
        m.trfln1(1) = 1, m.trfln2(1) = 2, fixed::assign(m.trhd(1), "NAMD");
        m.trfln1(2) = 1, m.trfln2(2) = -1, fixed::assign(m.trhd(2), "UPDN");
        m.numig = 3;
        for (int32_t ig = 1; ig <= 3; ++ig) fixed::assign(m.igtp(ig), "tr"), m.igtbn(ig) = ig;
    }

    // TRANSFER 3 from file `from` to `to` of header code `header`.
    transfer_headers::statement third(int32_t from, int32_t to, std::string_view header, bool if_exists = false) {
        auto& m = mrmgcom1::vars();
        m.trfln1(3) = from, m.trfln2(3) = to;
        fixed::assign(m.trhd(3), header);
        fixed::assign(m.trifheaderexists(3), if_exists ? "y" : "n");
        return transfer_headers::of_statement(m, 3);
    }
};

const texts on_file = {"ABCD", "FMIW", "FMNO", "SETH", "SUBH", "WRTN", "NAMD",
                       "UPDN", "XXab", "xxCD", "RD3X", "FREE", "    "};

TEST_F(TransferHeaders, unread_and_unwritten_leave_out_what_the_model_uses_or_writes) {
    struct selection_case {
        const char* what;
        int32_t to;
        std::string_view code;
        texts copied;
    };
    const std::vector<selection_case> cases = {
        // Not the READ's header in another case, the written formula, the set and the subset
        // headers, the WRITE to MALT, the other TRANSFER to MALT or the bookkeeping headers.
        {"unread to a new file", 2, transfer_headers::all_unread, {"FMNO", "UPDN", "RD3X", "FREE"}},
        // Only what is written to MALT, or named for it, stays out.
        {"unwritten to a new file", 2, transfer_headers::all_unwritten,
         {"ABCD", "FMIW", "FMNO", "SETH", "SUBH", "UPDN", "RD3X", "FREE"}},
        // WRITEs to MALT do not count for the updated BARLEY; UPDN is named for it.
        {"unread to the updated file", -1, transfer_headers::all_unread, {"FMNO", "WRTN", "NAMD", "RD3X", "FREE"}},
    };
    for (const selection_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = third(1, c.to, c.code);
        EXPECT_EQ(transfer_headers::selected(mrmgcom1::vars(), s, on_file), c.copied);
    }
}

TEST_F(TransferHeaders, another_from_file_takes_only_its_own_reads_sets_and_subsets_into_account) {
    const auto s = third(3, 2, transfer_headers::all_unread);
    // RD3X is read from CASK; BARLEY's READ, set, subset and formula headers do not count here.
    EXPECT_EQ(transfer_headers::selected(mrmgcom1::vars(), s, on_file),
              (texts{"ABCD", "FMIW", "FMNO", "SETH", "SUBH", "UPDN", "FREE"}));
}

TEST_F(TransferHeaders, announces_each_form_of_the_statement) {
    struct line_case {
        int32_t to;
        std::string_view code;
        std::string line;
    };
    const std::vector<line_case> cases = {
        {-1, transfer_headers::all_unread, "Transferring unread from file 'BARLEY' to updated file"},
        {-1, "HOPS", "Transferring \"HOPS\" from file 'BARLEY' to updated file"},
        {2, transfer_headers::all_unread, "Transferring unread from file 'BARLEY' to file 'MALT'"},
        {2, transfer_headers::all_unwritten, "Transferring unwritten from file 'BARLEY' to file 'MALT'"},
        {2, "HOP", "Transferring \"HOP\" from file 'BARLEY' to file 'MALT'"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto s = third(1, c.to, c.code);
        EXPECT_EQ(transfer_headers::progress_line(mrmgcom1::vars(), s, e), c.line);
    }
    const auto s = third(1, 2, "HOPS", true);
    EXPECT_TRUE(s.if_exists);
    EXPECT_EQ(transfer_headers::missing_line(s), "[Header \"HOPS\" does not exist. Nothing to transfer.]");
}

TEST_F(TransferHeaders, a_blank_header_to_a_named_file_stops) {
    const auto s = third(1, 2, "");
    const auto o = must_stop([&] { transfer_headers::progress_line(mrmgcom1::vars(), s, e); });
    EXPECT_TRUE(contains(o.out, "E-TRHEAD is blank")) << o.out;
    EXPECT_TRUE(contains(o.out, "MGTRHD")) << o.out;
}

TEST_F(TransferHeaders, files_of_the_wrong_kind_or_number_stop) {
    struct check_case {
        int32_t from, to;
        std::string message;
    };
    const std::vector<check_case> cases = {
        {0, 2, "E-FLN1 problem"},
        {1, -3, "E-FLN2 problem"},          // the updated version of another file
        {5, 2, "E-FLN1 problem"},           // beyond the file tables
        {4, 2, "E-FLFM(FLN1) problem"},     // a text file
        {1, 4, "E-FLFM(FLN2) problem"},
        {1, 3, "E-FLTYP(FLN2) problem"},    // an old file as destination
        {2, -2, "E-FLTYP(FLN1) problem"},   // from a new file
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto s = third(c.from, c.to, "HOPS");
        const auto o = must_stop([&] {
            transfer_headers::check_numbers(s, e);
            transfer_headers::check_files(mrmgcom1::vars(), s, e);
        });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
    }
    // The updated version of an old header-array file passes.
    const auto fine = third(1, -1, transfer_headers::all_unread);
    const auto o = run_state::run([&] {
        transfer_headers::check_numbers(fine, e);
        transfer_headers::check_files(mrmgcom1::vars(), fine, e);
    });
    EXPECT_EQ(o.status, -1) << o.out;
}

TEST_F(TransferHeaders, only_a_transfer_statement_is_taken) {
    fixed::assign(mrmgcom1::vars().igtp(2), "rd");
    const auto o = must_stop([&] { transfer_headers::of_statement(mrmgcom1::vars(), 2); });
    EXPECT_TRUE(contains(o.out, "E-Expect transfer here")) << o.out;
}

TEST_F(TransferHeaders, header_names_compare_without_case_or_trailing_blanks) {
    EXPECT_TRUE(transfer_headers::same_header("abcd", "ABCD"));
    EXPECT_TRUE(transfer_headers::same_header("Ab  ", "aB"));
    EXPECT_FALSE(transfer_headers::same_header("ABC", "ABCD"));
    EXPECT_FALSE(transfer_headers::same_header(" AB", "AB"));
}

}  // namespace
