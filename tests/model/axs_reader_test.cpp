/*
 * Writes the head blocks of a statement file record by record, has mgraxs read them back and
 * compares the result with what was written. The expected numbers come from sample(), which the
 * tests change field by field to get special cases. A file is written through one unit and must be
 * closed before the fixture's read() opens it on the other, which is why each writer lives in a
 * block of its own. Files that the reader must refuse are read inside fresh_run, where the exit
 * status and the printed lines are checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/axs_reader.h"
#include "model/axread_fixture.h"
#include "support/run_state.h"

namespace {

using axread_test::record_file;
using run_state::contains;

constexpr int32_t unit = 60;
constexpr int32_t write_unit = 61;
// Serves both as the number written after XSVN and as the one mgraxs is told to require.
constexpr int32_t version = 62;

// Every field a different value, so a field read into the wrong place shows.
axs_head sample() {
    axs_head h;
    int32_t k = 1;
    // The order of this list fixes the expected numbers below: numcvc gets 101, numcs as the 21st
    // gets 121, and neqstp as the 40th gets 140. A field put in the middle would shift all the
    // later ones.
    for (int32_t* f : {&h.numcvc, &h.xcvcsn, &h.numbvc, &h.xbvcsn, &h.numig, &h.tcsrig, &h.tcsmvc, &h.numin,
                       &h.numfm, &h.topeqoccinfo, &h.topvcoccinfo, &h.mxpvrs, &h.mxpvis, &h.mxpvlg, &h.mxpvop,
                       &h.mxpvin, &h.mxpvrc, &h.mxpvic, &h.mxpvns, &h.mxpvstr, &h.numcs, &h.numvc, &h.numeq,
                       &h.numfl, &h.numst, &h.numss, &h.numrd, &h.numwr, &h.numds, &h.nvcstn, &h.neqstn,
                       &h.ncsstn, &h.numas, &h.numtr, &h.numcp, &h.neqpg, &h.ndspg, &h.nwrpg, &h.tnumce,
                       &h.neqstp}) {
        *f = 100 + k++;
    }
    h.pgdods = h.pgdoeq = h.pgdoud = h.extif = h.pcshm = h.pgdoas = h.skpsmd = true;
    // The texts are padded to the widths that write_bpnf uses, so they can be compared whole,
    // blanks included.
    h.inffil = fixed::make("model.inf", 512);
    h.datexs = fixed::make("at 09:05:48 on 18-AUG-2025", 40);
    return h;
}

class AxsReader : public run_state::dir_test {
protected:
    // pgdocp and inffil are inputs as well as results: the reader may clear the switch, and it
    // keeps the length of the text it is given. They are therefore set before the call.
    axs_head read(int32_t rqvno = version, bool pgdocp = true, std::string inffil = std::string(512, ' ')) {
        // An earlier read() in the same test leaves the unit open, so that a test can go on
        // reading after the head. It is closed here so that the file is read from its start again.
        units::close(unit, units::close_mode::keep);
        axread_test::open_records(unit, "m.axs");
        axs_head h;
        h.pgdocp = pgdocp;
        h.inffil = std::move(inffil);
        mgraxs(unit, rqvno, h, errmes);
        return h;
    }
    std::string errmes = std::string(70, ' ');
};

TEST_F(AxsReader, ReadsEveryFieldInOrderAndSetsTheCopies) {
    const axs_head w = sample();
    {
        record_file f(write_unit, "m.axs");
        axread_test::write_head(f, w, version);
        // One record beyond the head, used below to show that the reader takes no record too many.
        f.tag("NEXT");
    }
    const axs_head h = read();
    EXPECT_EQ(h.vnofl, version);
    EXPECT_EQ(std::vector<int32_t>({h.numcvc, h.xcvcsn, h.numbvc, h.xbvcsn, h.numig, h.tcsrig, h.tcsmvc, h.numin,
                                    h.numfm, h.topeqoccinfo, h.topvcoccinfo}),
              std::vector<int32_t>({101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
    EXPECT_EQ(std::vector<int32_t>({h.mxpvrs, h.mxpvns, h.mxpvstr}), std::vector<int32_t>({112, 119, 120}));
    EXPECT_EQ(std::vector<int32_t>({h.numcs, h.numvc, h.numeq, h.numfl, h.numst, h.numss, h.numrd, h.numwr, h.numds,
                                    h.nvcstn, h.neqstn, h.ncsstn, h.numas, h.numtr, h.numcp}),
              std::vector<int32_t>({121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135}));
    EXPECT_EQ(std::vector<int32_t>({h.neqpg, h.ndspg, h.nwrpg, h.tnumce, h.neqstp}),
              std::vector<int32_t>({136, 137, 138, 139, 140}));
    EXPECT_EQ(axread_test::flags_of(h), axread_test::flags_of(w));
    EXPECT_EQ(h.inffil, w.inffil);
    EXPECT_EQ(h.datexs, w.datexs);
    // Six counts are copied to fields of their own, and numas goes to naspg as well, so 133 is
    // expected twice.
    EXPECT_EQ(std::vector<int32_t>({h.numigo, h.numdso, h.numwro, h.numtro, h.numaso, h.numflo, h.naspg}),
              std::vector<int32_t>({h.numig, h.numds, h.numwr, h.numtr, h.numas, h.numfl, h.numas}));
    // sample() switches on pgdods and pgdoas but does not touch pgdowr, and the copies follow that
    // pattern.
    EXPECT_EQ(std::vector<bool>({h.dodso, h.dowro, h.doaso}), std::vector<bool>({true, false, true}));
    EXPECT_TRUE(h.pgdocp);
    // The file stands after the last record of the block.
    std::vector<std::byte> next;
    ASSERT_EQ(units::read_record(unit, next), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.data()), next.size()), "NEXT");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(AxsReader, NoComplementaritiesClearThatSwitch) {
    for (const int32_t numcp : {0, 3}) {
        axs_head w = sample();
        w.numcp = numcp;
        // From the second round on, m.axs is still open for reading from the round before; it is
        // released before being written anew.
        units::close(unit, units::close_mode::keep);
        {
            record_file f(write_unit, "m.axs");
            axread_test::write_head(f, w, version);
        }
        // The switch survives only when the caller sets it and the file counts at least one
        // complementarity: of the four combinations, just 3 with true leaves it on.
        EXPECT_EQ(read(version, true).pgdocp, numcp > 0) << numcp;
        EXPECT_FALSE(read(version, false).pgdocp) << numcp;
    }
}

TEST_F(AxsReader, FindsMarkersBeforeThePositionAfterOneRewindAndTakesTextsAtTheCallersLength) {
    const axs_head w = sample();
    {
        record_file f(write_unit, "m.axs");
        // The blocks stand in another order than write_head gives them. Taken in that function's
        // order, PVEN and BPNF lie behind the position once BENF is read, so they are found only
        // by starting from the top again. The st marker between them has to be passed over.
        axread_test::write_bpnf(f, w);
        f.marker("st", 1, ' ');
        axread_test::write_pven(f, w);
        axread_test::write_xsvn(f, version);
        axread_test::write_benf(f, w);
    }
    const axs_head h = read(version, true, std::string(5, ' '));
    EXPECT_EQ(h.numcs, w.numcs);
    EXPECT_EQ(h.mxpvstr, w.mxpvstr);
    EXPECT_EQ(h.numfm, w.numfm);
    // The file holds 512 characters starting with model.inf; the caller's text has room for five,
    // so the rest is cut off.
    EXPECT_EQ(h.inffil, "model");
}

struct failing_file {
    const char* what;
    std::function<void(record_file&)> write;
    int status;
    // Each line is looked for on its own in the output, so their order and the text between them
    // do not matter.
    std::vector<std::string> lines;
};

TEST_F(AxsReader, DamagedOrForeignFilesEndTheRun) {
    const axs_head w = sample();
    auto negative = w;
    negative.numcs = -2;
    auto shared = w;
    shared.ucshm = true;
    auto equations = w;
    equations.ndewk = true;
    auto no_equations = w;
    no_equations.pgdoeq = false;
    auto no_submatrices = w;
    no_submatrices.skpsmd = false;
    no_submatrices.pgdoeq = false;  // a program without equations
    // With numeq left at 123 the file would also match the case of equations without PGDOEQ, and
    // that message could come first. neqpg keeps its 136, which the expected line reports.
    no_submatrices.numeq = 0;
    // The writers hold references to the variants above and run only in the loop below, so the
    // variants must stay alive and unchanged until then.
    const std::vector<failing_file> cases = {
        {"other version", [&](record_file& f) { axread_test::write_head(f, w, 61); }, 1,
         {" [RQVNO=62 but version number on AXS/PVS file is 61.]",
          "This AXS/PVS file must have been written by a different version of MIRTA.",
          "You need to rerun the current version of MIRTA first.", "E-Incompatible Auxiliary files"}},
        {"no version",
         [&](record_file& f) {
             axread_test::write_benf(f, w);
             axread_test::write_pven(f, w);
             axread_test::write_bpnf(f, w);
         },
         1, {" [RQVNO=62 but version number on AXS/PVS file is -1.]", "E-Incompatible Auxiliary files"}},
        {"marker missing",
         [&](record_file& f) {
             axread_test::write_xsvn(f, version);
             axread_test::write_benf(f, w);
             axread_test::write_bpnf(f, w);
         },
         1, {"unable to find header 'PVEN'", "E-Header \"PVEN\" not found"}},
        {"file ends inside BENF",
         [&](record_file& f) {
             axread_test::write_xsvn(f, version);
             f.tag("BENF");
             f.ints({1, 2, 3, 4});
             // BENF is followed by five records. These two have the right sizes, so the reader
             // gets as far as the third and meets the end of the file.
             f.ints({1, 2, 3});
         },
         1, {"Unexpected end of file after marker 'BENF' in file", "m.axs"}},
        {"short record",
         [&](record_file& f) {
             axread_test::write_xsvn(f, version);
             f.tag("BENF");
             // Four leading characters and three integers make 4 + 3 * 4 = 16 bytes, where four
             // integers would make 20.
             f.ints({1, 2, 3});
         },
         1, {"A record after marker 'BENF' in file", "m.axs", "holds 16 bytes; 20 expected."}},
        {"negative count", [&](record_file& f) { axread_test::write_head(f, negative, version); }, 1,
         {"Count NUMCS = -2 on AXS/PVS file", "E-Bad count on AXS/PVS file"}},
        {"shared memory switch", [&](record_file& f) { axread_test::write_head(f, shared, version); }, 1,
         {" %% Switches of AXS/PVS file 'm.axs': UCSHM is true.", "E-Expect UCSHM false"}},
        {"equations with NDEWK", [&](record_file& f) { axread_test::write_head(f, equations, version); }, 1,
         {" %% Switches of AXS/PVS file 'm.axs': PGDOEQ is true with", "E-Program flag inconsistency"}},
        {"equations without PGDOEQ", [&](record_file& f) { axread_test::write_head(f, no_equations, version); }, 1,
         {" %% Switches of AXS/PVS file 'm.axs': PGDOEQ is false and NUMEQ is 123.", "E-Program flag inconsistency"}},
        {"equations file without SKPSMD",
         [&](record_file& f) { axread_test::write_head(f, no_submatrices, version); }, 1,
         {" %% Switches of AXS/PVS file 'm.axs': SKPSMD is false and NEQPG is 136.", "E-SKPSMD problem"}},
    };
    for (const auto& c : cases) {
        {
            // The file has to be complete and closed before the run below opens it, hence the
            // inner block.
            record_file f(write_unit, "m.axs");
            c.write(f);
        }
        const auto o = run_state::fresh_run([&] { read(); });
        EXPECT_EQ(o.status, c.status) << c.what;
        for (const auto& line : c.lines) EXPECT_TRUE(contains(o.out, line)) << c.what << ": " << line << "\n" << o.out;
        units::reset();
    }
}

}  // namespace
