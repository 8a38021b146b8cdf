// The labelling records: display text, reset, copy, 4-byte size tests and the print.
#include "har/ha_info_records.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using namespace kvbas1_procedures;

// Builds labelling records field by field in memory and checks what the display, reset, copy, size
// and print routines make of them. The tests share one blank message buffer, errmes, which the
// routines take as their last argument. Calls that can stop the run or print go through run_state,
// so that the exit status and the printed text can be compared.
class HaInfoRecords : public run_state::test {
protected:
    // A record over the given (status, set, element name) arguments.
    tphasetandeltinfo labelled(const std::string& csname,
                               const std::vector<std::tuple<char, std::string, std::string>>& args) {
        tphasetandeltinfo r;
        r.coeffdimknown = true;
        r.setinfoknown = true;
        r.coeffdim = static_cast<int32_t>(args.size());
        fixed::assign(r.csname, csname);
        // Element names are packed: k moves on only for status 'e', whereas statuses and set names
        // sit at the argument's own position. With arguments 'k' then 'e', the element name goes
        // to argeltnames[0], not [1].
        std::size_t k = 0;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const auto& [status, set, element] = args[i];
            r.argstatus[i] = status;
            fixed::assign(r.setnames[i], set);
            if (status == 'e') fixed::assign(r.argeltnames[k++], element);
        }
        return r;
    }
    std::string text_of(const tphasetandeltinfo& r, std::size_t length = 128) {
        // The buffer starts full of '#', so a position the routine fails to blank shows up in the
        // compared text, because trimming removes blanks only.
        std::string out(length, '#');
        workoutcoeffplusargsasstring(r, out, errmes);
        return std::string(fixed::trim(out));
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(HaInfoRecords, DisplayText) {
    EXPECT_EQ(text_of(tphasetandeltinfo()), "");
    EXPECT_EQ(text_of(labelled("VA", {{'k', "COM", ""}, {'u', "REG", ""}})), "VA(COM,REG)");
    EXPECT_EQ(text_of(labelled("VA", {{'e', "COM", "c1"}, {'k', "REG", ""}})), "VA(\"c1\":COM,REG)");
    // A blank coefficient name still leaves one blank before the bracket.
    EXPECT_EQ(text_of(labelled("", {{'k', "REG", ""}})), " (REG)");
    // The full text "ABCDEFGH(REG)" has 13 characters; a 10-character target keeps the first 10
    // and the run goes on.
    EXPECT_EQ(text_of(labelled("ABCDEFGH", {{'k', "REG", ""}}), 10), "ABCDEFGH(R");
    EXPECT_EQ(text_of(labelled("SCALAR", {})), "SCALAR");

    tphasetandeltinfo no_sets = labelled("VA", {{'k', "COM", ""}});
    // Without set information the text is blank, even though the coefficient name is filled in.
    no_sets.setinfoknown = false;
    EXPECT_EQ(text_of(no_sets), "");

    const auto o = run_state::must_stop([&] { text_of(labelled("VA", {{'x', "COM", ""}})); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "E-Unexpected ArgStatus: x")) << o.out;
}

TEST_F(HaInfoRecords, ResetAndCopyTreatTheElementStoreAsTold) {
    tphasetandeltinfo r = labelled("VA", {{'k', "COM", ""}});
    r.stel.emplace(24, 'x');
    // The size is made to disagree with the 24-character store. After the reset it reads 24, so it
    // is taken from the store that was kept, not from the old field.
    r.totalsizestel = 99;
    inithasetandeltinfo(r, errmes);
    EXPECT_FALSE(r.coeffdimknown);
    EXPECT_EQ(r.coeffdim, -1);
    EXPECT_TRUE(fixed::is_blank(r.csname));
    ASSERT_TRUE(r.stel.has_value());
    EXPECT_EQ(r.totalsizestel, 24);

    const tphasetandeltinfo from = labelled("VB", {{'u', "REG", ""}});
    tphasetandeltinfo to;
    to.stel.emplace(12, 'y');
    copyhasetandeltinfo(from, false, to, errmes);
    EXPECT_EQ(fixed::trim(to.csname), "VB");
    EXPECT_EQ(to.argstatus[0], 'u');
    EXPECT_EQ(to.totalsizestel, 12) << "the target keeps its own store";

    // With true the target takes over the source's store state, including its absence: the 12
    // characters go and the size drops to 0.
    copyhasetandeltinfo(from, true, to, errmes);
    EXPECT_FALSE(to.stel.has_value());
    EXPECT_EQ(to.totalsizestel, 0);

    tphasetandeltinfo with_store = from;
    with_store.stel.emplace(std::vector<char>{'a', 'b', 'c', 'd'});
    with_store.totalsizestel = 4;
    copyhasetandeltinfo(with_store, true, to, errmes);
    EXPECT_EQ(to.stel, with_store.stel);
    EXPECT_EQ(to.totalsizestel, 4);
}

TEST_F(HaInfoRecords, SizesBeyondFourBytes) {
    tphabasicinfo b;
    b.numdims = 2;
    b.sizearrayi8[0] = 50000;
    b.sizearrayi8[1] = 50000;
    b.totalarraysizei8 = 2500000000;
    EXPECT_TRUE(hasizebiggerthani4(b, errmes));
    // The two sizes still multiply to 2500000000, yet the answer is false: the stored total
    // decides, and 2147483647 itself still fits.
    b.totalarraysizei8 = 2147483647;
    EXPECT_FALSE(hasizebiggerthani4(b, errmes));
    b.sizearrayi8[2] = 3000000000;  // beyond numdims
    EXPECT_FALSE(hasizebiggerthani4(b, errmes));

    tphasetandeltinfo r;
    r.totalsizestel = 2147483648;
    EXPECT_TRUE(haeltsizebiggerthani4(r, errmes));
    r.totalsizestel = 2147483647;
    EXPECT_FALSE(haeltsizebiggerthani4(r, errmes));
}

TEST_F(HaInfoRecords, PrintOfARecord) {
    tphasetandeltinfo r = labelled("VA", {{'e', "COM", "c1"}});
    r.argelno[0] = 2;
    r.argelad[0] = 1;
    // Two names of 4 characters lie end to end; the count and length set below tell the print
    // where to split them.
    const std::string names = "c1  c2  ";
    r.stel.emplace(names.begin(), names.end());
    r.numstringsinstel = 2;
    r.lenstringsinstel = 4;
    const auto o = run_state::run([&] { dumphaseteltinfo("check", r, errmes); });
    EXPECT_EQ(o.out,
              " \n  check:\n ThisHASetAndEltInfo%CoeffDimKnown T\n SetNames(1)=\"COM\"\n ArgStatus(1)=\"e\"\n"
              " ArgElNo(1)=2\n ArgELAD(1)=1 [I4]\n ArgEltNames(1)=\"c1\"\n STEL(1)=\"c1\"\n STEL(2)=\"c2\"\n"
              " End of: check\n  \n");
}

}  // namespace
