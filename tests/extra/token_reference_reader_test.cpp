// The rich token reader: references with their arguments, $POS, lone index expressions,
// sums with index, set and condition, and the marking of the objects a stretch names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/token_readers.h"
#include "support/run_state.h"
#include "token_streams.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using token_records::records;
using token_streams::num;
using token_streams::op;

// Holds what one rich read gave back: the basic token plus the reference with its arguments. The
// reference is made with room for 50 mappings and the name that the error message shows when they
// run out.
struct rich {
    int32_t nxtpos = 0;
    std::string tktp = "  ";
    int32_t tkint = 0;
    std::string tkop = std::string(5, ' ');
    int32_t tkos = 0;
    std::string chr = std::string(24, ' ');
    int32_t lchar = 0;
    token_readers::reference ref{50, "DSTMAP"};
};

class RichReader : public run_state::test {
protected:
    // The tables that numbers in the tokens are checked against. The tests rely on set 1, REG,
    // having three known elements, on set 2, COM, having none known, and on coefficient 4,
    // variable 3 and set 3 being out of range.
    token_streams::small_model model;

    // Reads one token or whole reference with the end of the stream as the limit. The renaming
    // flag picks mrnxt3 instead of mrnxt4. The caller's name matters, since it decides which
    // tokens are accepted.
    rich read(const records& r, int32_t stpos = 1, bool renaming = false, std::string_view caller = "mgpv") {
        rich b;
        std::string errmes(70, ' ');
        (renaming ? mrnxt3 : mrnxt4)(caller, 0, static_cast<int32_t>(r.size()), r, stpos,
                                     static_cast<int32_t>(r.size()), b.nxtpos, b.tktp, b.tkint, b.tkop, b.tkos,
                                     b.chr, b.lchar, b.ref, model.tables(), errmes);
        return b;
    }
};

// A reference is read in one call: the coefficient is followed by as many arguments as it has in
// the tables, and each may have mappings before its index. In the first stream np 3, os 1, in 1
// make the first argument and jn 2, os -1 the second, so VALUE takes six records and SCALAR is the
// seventh.
TEST_F(RichReader, ACoefficientWithIndexElementAndMappedArguments) {
    // VALUE(MAPREG(r)+1, c-1) then SCALAR; VALUE("eu", c); p_x(r)
    const records r = token_streams::stream({num("rv", 1), num("np", 3), num("os", 1), num("in", 1), num("jn", 2),
                                             num("os", -1), num("rv", 2)});
    rich b = read(r);
    EXPECT_EQ(b.tktp, "rv");
    EXPECT_EQ(b.tkint, 1);
    EXPECT_EQ(b.ref.tkvnie, 2);
    // tstmap counts the mappings of the whole reference, nstmap those of one argument. The arrays
    // of the reference are used from index 1.
    EXPECT_EQ(b.ref.tstmap, 1);
    EXPECT_EQ(b.ref.nstmap[1], 1);
    EXPECT_EQ(b.ref.nstmap[2], 0);
    EXPECT_EQ(b.ref.stmap[1], 3);
    // The offset after the mapping is kept apart from that of the index inside it: MAPREG(r)+1
    // gives mapos 1 and ieos 0, while c-1 has no mapping and gives ieos -1.
    EXPECT_EQ(b.ref.mapos[1], 1);
    EXPECT_EQ(b.ref.isinel[1], 'i');
    EXPECT_EQ(b.ref.ieint[1], 1);
    EXPECT_EQ(b.ref.ieos[1], 0);
    EXPECT_EQ(b.ref.isinel[2], 'i');
    EXPECT_EQ(b.ref.ieint[2], 2);
    EXPECT_EQ(b.ref.ieos[2], -1);
    EXPECT_EQ(b.ref.elstn[2], 0);
    // Starting at the returned position shows that the first read used up its arguments and
    // nothing more. SCALAR has no arguments, so it ends after its own record.
    const rich scalar = read(r, b.nxtpos);
    EXPECT_EQ(scalar.tktp, "rv");
    EXPECT_EQ(scalar.ref.tkvnie, 0);
    EXPECT_EQ(scalar.nxtpos, static_cast<int32_t>(r.size()) + 1);

    // An element is written as two tokens, its number and then its set, and they count as one
    // argument. A pointer argument is marked '*' and keeps its number in ieint.
    const records e = token_streams::stream({num("rv", 1), num("el", 2), num("st", 1), num("i*", 4)});
    b = read(e);
    EXPECT_EQ(b.ref.isinel[1], 'e');
    EXPECT_EQ(b.ref.ieint[1], 2);
    EXPECT_EQ(b.ref.elstn[1], 1);
    EXPECT_EQ(b.ref.isinel[2], '*');
    EXPECT_EQ(b.ref.ieint[2], 4);
    EXPECT_EQ(b.nxtpos, 5);

    const records v = token_streams::stream({num("vv", 1), num("in", 1)});
    b = read(v);
    EXPECT_EQ(b.tktp, "vv");
    EXPECT_EQ(b.ref.tkvnie, 1);
    EXPECT_EQ(b.nxtpos, 3);
}

TEST_F(RichReader, LoneIndexExpressionsAndPosition) {
    const records element = token_streams::stream({num("el", 3), num("st", 1)});
    rich b = read(element);
    // An index expression with no coefficient before it is returned as kind "ie", a reference with
    // one argument, and not under the kind of its first token.
    EXPECT_EQ(b.tktp, "ie");
    EXPECT_EQ(b.ref.tkvnie, 1);
    EXPECT_EQ(b.ref.isinel[1], 'e');
    EXPECT_EQ(b.ref.elstn[1], 1);
    EXPECT_EQ(b.ref.ieint[1], 3);
    EXPECT_EQ(b.nxtpos, 3);

    const records mapped = token_streams::stream({num("mp", 3), num("in", 1)});
    b = read(mapped);
    EXPECT_EQ(b.tktp, "ie");
    EXPECT_EQ(b.ref.nstmap[1], 1);
    EXPECT_EQ(b.ref.stmap[1], 3);
    EXPECT_EQ(b.nxtpos, 3);

    const records position = token_streams::stream({token_streams::txt("$p", ""), num("in", 2), num("st", 2)});
    b = read(position);
    // $POS keeps its own kind. Its index goes into the first argument, and the set after it goes
    // into tksetn, not into elstn as for an element.
    EXPECT_EQ(b.tktp, "$p");
    EXPECT_EQ(b.ref.ieint[1], 2);
    EXPECT_EQ(b.ref.tksetn, 2);
    EXPECT_EQ(b.nxtpos, 4);

    // A condition array of an assertion: minus the number of its arguments.
    const records condition = token_streams::stream({num("rv", -2), num("in", 1), num("in", 2)});
    b = read(condition);
    EXPECT_EQ(b.ref.tkvnie, 2);
    EXPECT_EQ(b.nxtpos, 4);
}

// A sum takes in its index and set, then looks at the next token. A BCOND there sets tkcond but is
// not used up: in the first row the result is position 4, where BCOND stands, so the caller still
// reads it. BCE has neither index nor set, and both numbers are 0. A pointer as index is told from
// a plain one by its sign, so i* 2 gives -2.
TEST_F(RichReader, SumsCarryIndexSetAndCondition) {
    struct sum_case {
        std::vector<token_streams::token> tokens;
        bool renaming;
        std::string tkop;
        int32_t tkindn, tksetn;
        bool tkcond;
        int32_t nxtpos;
    };
    const std::vector<sum_case> cases = {
        {{op("ISUM"), num("in", 1), num("st", 1), op("BCOND")}, true, "RSUM ", 1, 1, true, 4},
        {{op("ISUM"), num("in", 1), num("st", 1), op("BCOND")}, false, "ISUM ", 1, 1, true, 4},
        {{op("RPROD"), num("i*", 2), num("st", 2), num("rv", 2)}, true, "RPROD", -2, 2, false, 4},
        {{op("ALL"), num("in", 2), num("st", 2)}, false, "ALL  ", 2, 2, false, 4},
        {{op("BICE"), op("BCOND")}, true, "BCE  ", 0, 0, true, 2},
        {{op("MAXS"), num("in", 1), num("st", 1), op("*")}, true, "MAXS ", 1, 1, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tkop);
        const rich b = read(token_streams::stream(c.tokens), 1, c.renaming);
        EXPECT_EQ(b.tktp, "op");
        EXPECT_EQ(b.tkop, c.tkop);
        EXPECT_EQ(b.ref.tkindn, c.tkindn);
        EXPECT_EQ(b.ref.tksetn, c.tksetn);
        EXPECT_EQ(b.ref.tkcond, c.tkcond);
        EXPECT_EQ(b.nxtpos, c.nxtpos);
    }
}

TEST_F(RichReader, MalformedReferencesStop) {
    struct bad {
        std::vector<token_streams::token> tokens;
        std::string message;
        std::string line = "";
    };
    // The rows for an element follow what it depends on: a set must come next, the set number must
    // exist, the set must have known elements, and the number must lie from 1 to its size, 3 for
    // REG. VALUE needs two arguments, so a constant or the end of the store after the first is an
    // error. The lone pointer is refused here because of the caller "mgpv".
    const std::vector<bad> cases = {
        {{num("rv", 1), num("el", 1), num("in", 1)}, "E-Expect set following element"},
        {{num("el", 1), num("st", 3)}, "E-ELSTN out of range", " ELSTN(1)=3 is out of range."},
        {{num("el", 1), num("st", 2)}, "E-STELST not known", " Set 'COM' does not have known elements."},
        {{num("el", 4), num("st", 1)}, "E-IEINT(INDREC) out of range", " Element number 4 is out of range for set 'REG'."},
        {{num("el", 0), num("st", 1)}, "E-IEINT(INDREC) out of range"},
        {{num("rv", 1), num("in", 1), token_streams::txt("rc", "1.0")}, "E-Unexpected TKTP1: rc",
         "   so expect TKTP1=mp,in,i* or el"},
        {{token_streams::txt("$p", ""), num("in", 1), num("in", 1)}, "E-Expect set for $POS"},
        {{num("i*", 1)}, "E-Index pointers not expected here"},
        {{op("RSUM"), num("st", 1)}, "E-Index expected"},
        {{op("VSUM"), num("in", 1), num("in", 2)}, "E-Set expected"},
        {{num("rv", 4)}, "E-TKINT out of range"},
        {{num("vv", 3)}, "E-TKINT out of range"},
        {{num("rv", -8)}, "E-Too many arguments"},
        {{num("rv", 1), num("in", 1)}, "E-Token position outside the store"},
    };
    for (const auto& c : cases) {
        const auto o = must_stop([&] { read(token_streams::stream(c.tokens)); });
        EXPECT_TRUE(contains(o.out, c.message)) << c.message << "\n" << o.out;
        EXPECT_TRUE(contains(o.out, c.line)) << c.line << "\n" << o.out;
    }
    // The caller's name is checked too, so a new caller of the reader has to be made known to it.
    const auto o = must_stop([&] { read(token_streams::stream({num("in", 1)}), 1, false, "other"); });
    EXPECT_TRUE(contains(o.out, "E-unexpected caller: other")) << o.out;
}

// The same two tokens are accepted from "mgpv", for which known elements are enough; "mirta" asks
// for fixed ones as well. In return it may read a pointer on its own, which comes back as a plain
// "i*" token and not as "ie".
TEST_F(RichReader, TheCompilerWantsFixedElementsAndAcceptsPointers) {
    const auto o = must_stop([&] { read(token_streams::stream({num("el", 1), num("st", 1)}), 1, false, "mirta"); });
    EXPECT_TRUE(contains(o.out, "E-STELST not fixed")) << o.out;
    EXPECT_TRUE(contains(o.out, " Set 'REG' does not have fixed elements.")) << o.out;
    const rich b = read(token_streams::stream({num("i*", 5)}), 1, false, "mirta");
    EXPECT_EQ(b.tktp, "i*");
    EXPECT_EQ(b.tkint, 5);
}

// MAPREG(MAPREG(r)) has two mappings and the reference has room for one. The name given when the
// reference was made appears in the message, so it should tell the maintainer which capacity to
// raise.
TEST_F(RichReader, TooManyMappingsStopWithTheCapacityName) {
    const records r = token_streams::stream({num("mp", 3), num("mp", 3), num("in", 1)});
    const auto o = must_stop([&] {
        rich b;
        b.ref = token_readers::reference(1, "DSTMAP declared locally");
        std::string errmes(70, ' ');
        mrnxt4("mgpv", 0, 3, r, 1, 3, b.nxtpos, b.tktp, b.tkint, b.tkop, b.tkos, b.chr, b.lchar, b.ref,
               model.tables(), errmes);
    });
    EXPECT_TRUE(contains(o.out, "Parameter problem with 'DSTMAP declared locally'")) << o.out;
}

class MarkObjects : public run_state::test {};

// Each call walks the records from start to end and marks the numbers of one kind, leaving other
// marks as they are. The stream has 13 records. From 6 on it names SCALAR, 2, and VALUE, 1, which
// gives "yynn"; the mapping pass then adds number 3 to the same text, since mappings and
// coefficients share one numbering.
TEST_F(MarkObjects, MarksTheCoefficientsMappingsAndVariablesOfAStretch) {
    // VALUE(MAPREG(r),c) := SCALAR * p_x(r) + VALUE(r,c)
    const records r = token_streams::stream({num("rv", 1), num("mp", 3), num("in", 1), num("in", 2), op(":="),
                                             num("rv", 2), op("*"), num("vv", 1), num("in", 1), op("R+"),
                                             num("rv", 1), num("in", 1), num("in", 2)});
    const auto n = static_cast<int32_t>(r.size());
    std::string errmes(70, ' ');
    std::string coefficients(4, 'n'), variables(2, 'n');
    mrtoix(0, n, r, 6, n, "rv", 'y', 4, coefficients, errmes);
    EXPECT_EQ(coefficients, "yynn");
    mrtoix(0, n, r, 1, n, "mp", 'y', 4, coefficients, errmes);
    EXPECT_EQ(coefficients, "yyyn");
    mrtoix(0, n, r, 1, n, "vv", 'y', 2, variables, errmes);
    EXPECT_EQ(variables, "yn");

    // The bound is the size passed, not the length of the text: with 1 given, coefficient 2 stops
    // the program although the text has four places.
    auto o = must_stop([&] { mrtoix(0, n, r, 1, n, "rv", 'y', 1, coefficients, errmes); });
    EXPECT_TRUE(contains(o.out, "E-TKINT out of range")) << o.out;
    // The token at start is read even when start lies beyond end.
    o = must_stop([&] { mrtoix(0, n, r, 3, 2, "rv", 'y', 4, coefficients, errmes); });
    EXPECT_TRUE(contains(o.out, "E-MAXPOS too small")) << o.out;
}

}  // namespace
