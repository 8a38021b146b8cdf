// The Data Work file: the record layout of a block checked byte by byte from the file
// itself, blocks read back, every count of the file checked before use, and the file
// removed when the run fails.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/direct_files.h"
#include "files/unit_pool.h"
#include "multistep/data_work_file.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

// Set anew by each call of open() and shared by the helpers and tests below, so a test that opens
// the file twice has to be finished with the first one before it does so.
int32_t dwkun = 0;  // from the unit pool

// The raw bytes of a direct-access file, read without the unit layer.
struct raw_file {
    // The whole file is taken in when the object is built; later writes do not show, so a fresh
    // object is needed after more output.
    std::vector<char> bytes;
    std::size_t recl;
    raw_file(const std::string& name, std::size_t record_length) : recl(record_length) {
        std::ifstream in(name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Records count from 1 and offsets from 0: record 5 of 800 bytes, offset 8, starts at byte 4 *
    // 800 + 8 = 3208. The bytes are copied out with memcpy because the 8-byte fields at offsets 12
    // and 20 are not aligned. Nothing is checked against the end of the file, so the record asked
    // for must lie within it.
    template <class T>
    T at(int64_t record, std::size_t offset) const {
        T v{};
        std::memcpy(&v, bytes.data() + (record - 1) * recl + offset, sizeof v);
        return v;
    }
};

class data_work_file_test : public run_state::dir_test {
protected:
    std::string errmes = std::string(70, ' ');

    // Opened as the run's file set-up opens it: removed when the run fails.
    void open(bool dbl) {
        std::string desc = "DWK";
        kvuni2("new", dwkun, desc, errmes);
        bool openok = false;
        // The record length is given in units of 4 bytes: 200 here is the 800 bytes that raw()
        // uses for single precision, and 400 the 1600 bytes for double.
        opdpfn(dwkun, "run.dwk", "new", "unformatted", 0, 0, dbl ? 400 : 200, openok, errmes);
        ASSERT_TRUE(openok);
        // This registration is what the later checks that run.dwk is gone after a stopped run rely
        // on. A test that closes the file itself and opens another resets the registers in
        // between.
        termination_types::set_file_handle(dwkun, "DWK file", "delete");
    }
    // The flush comes first because raw_file reads the file by name, past the unit layer, and
    // would miss records still held in a buffer.
    raw_file raw(bool dbl) {
        units::flush(dwkun);
        return raw_file("run.dwk", dbl ? 1600 : 800);
    }
    // Values rise by 0.25 from -6.75, so for n = 400 the last is 93. Being multiples of a quarter,
    // they are exact in single precision and survive the trip to double and back, which lets the
    // tests compare with equality. Neighbours differ, so a value stored one place off is noticed.
    static std::vector<float> ramp(int64_t n) {
        std::vector<float> v(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.25f * static_cast<float>(i + 1) - 7.0f;
        return v;
    }
};

// n: records of the block; per data record (krec, numhere, stpos).
struct layout_case {
    int64_t n;
    int64_t records;
    // krec counts the data records still to come, this one included, and so ends at 1; stpos is
    // the 1-based position of the record's first value in the whole vector. For 400 values the
    // starts are 1, 181 and 361, and the last record holds 400 - 360 = 40.
    std::vector<std::array<int64_t, 3>> data;
};

// Blocks of all sizes are written first and checked afterwards, so a block that ran over its
// neighbour would show up in the neighbour's bytes.
TEST_F(data_work_file_test, blocks_are_laid_out_and_read_back) {
    // The sizes sit at the edges of the 180 values a record takes: none, one, exactly full, one
    // too many, and several records. An empty block still has a header and one data record with a
    // count of 0, hence 2 records.
    const std::vector<layout_case> cases = {
        {0, 2, {{1, 0, 1}}},
        {1, 2, {{1, 1, 1}}},
        {180, 2, {{1, 180, 1}}},
        {181, 3, {{2, 180, 1}, {1, 1, 181}}},
        {400, 4, {{3, 180, 1}, {2, 180, 181}, {1, 40, 361}}},
    };
    for (const bool dbl : {false, true}) {
        SCOPED_TRACE(dbl ? "double" : "single");
        open(dbl);
        int64_t dirst = 5;  // blocks one after another, the first not at record 1
        std::vector<int64_t> starts;
        for (const layout_case& c : cases) {
            const std::vector<float> v = ramp(c.n);
            const std::vector<double> d(v.begin(), v.end());
            if (dbl) {
                // The precision not in use is passed as false with size 1 and an empty array; its
                // size is not compared with the block's.
                wrvda(dwkun, dirst, c.n, false, 1, {}, true, c.n, d, errmes);
            } else {
                wrvda(dwkun, dirst, c.n, true, c.n, v, false, 1, {}, errmes);
            }
            // The caller places the next block by this count, so it must agree with what wrvda
            // really writes. The starts come out as 5, 7, 9, 11 and 14.
            EXPECT_EQ(data_work_file::block_records(c.n), c.records);
            starts.push_back(dirst);
            dirst += c.records;
        }
        const raw_file f = raw(dbl);
        // dirst is now 18, one past the last block, so the file must be 17 records long; the four
        // records skipped before the first block count towards its size.
        EXPECT_EQ(f.bytes.size(), static_cast<std::size_t>(dirst - 1) * f.recl);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const layout_case& c = cases[k];
            SCOPED_TRACE("n = " + std::to_string(c.n));
            const int64_t h = starts[k];
            // The header holds two 8-byte integers: the number of records, itself included, and
            // the number of values.
            EXPECT_EQ(f.at<int64_t>(h, 0), c.records);
            EXPECT_EQ(f.at<int64_t>(h, 8), c.n);
            const std::vector<float> v = ramp(c.n);
            for (std::size_t r = 0; r < c.data.size(); ++r) {
                const int64_t rec = h + 1 + static_cast<int64_t>(r);
                // A data record begins with krec in 8 bytes, the count in 4 and stpos in 8, packed
                // without padding, which puts the first value at byte 20.
                EXPECT_EQ(f.at<int64_t>(rec, 0), c.data[r][0]);
                EXPECT_EQ(f.at<int32_t>(rec, 8), c.data[r][1]);
                EXPECT_EQ(f.at<int64_t>(rec, 12), c.data[r][2]);
                for (int64_t j = 0; j < c.data[r][1]; ++j) {
                    const float want = v[static_cast<std::size_t>(c.data[r][2] - 1 + j)];
                    if (dbl) {
                        ASSERT_EQ(f.at<double>(rec, 20 + 8 * j), static_cast<double>(want));
                    } else {
                        ASSERT_EQ(f.at<float>(rec, 20 + 4 * j), want);
                    }
                }
                // Nothing but zeros after the fields.
                const std::size_t used = 20 + static_cast<std::size_t>(c.data[r][1]) * (dbl ? 8 : 4);
                for (std::size_t b = used; b < f.recl; ++b) {
                    ASSERT_EQ(f.bytes[(rec - 1) * f.recl + b], 0);
                }
            }
            std::vector<float> back(static_cast<std::size_t>(c.n), -1.0f);
            std::vector<double> backd(static_cast<std::size_t>(c.n), -1.0);
            if (dbl) {
                rdvda(dwkun, h, c.n, false, 1, {}, true, c.n, backd, errmes);
                EXPECT_EQ(std::vector<float>(backd.begin(), backd.end()), v);
            } else {
                rdvda(dwkun, h, c.n, true, c.n, back, false, 1, {}, errmes);
                EXPECT_EQ(back, v);
            }
        }
        units::close(dwkun, units::close_mode::remove);
        // The file is already closed and removed, so its entry is dropped before the next
        // precision opens a file of the same name.
        termination_types::registers().reset();
    }
}

TEST_F(data_work_file_test, a_block_read_with_another_size_prints_both_totals_and_stops) {
    open(false);
    const std::vector<float> v = ramp(5);
    wrvda(dwkun, 1, 5, true, 5, v, false, 1, {}, errmes);
    // The array matches the 6 asked for, so the argument check passes and the mismatch is found
    // only against the 5 in the header.
    std::vector<float> back(6);
    const auto o = run_state::must_stop([&] { rdvda(dwkun, 1, 6, true, 6, back, false, 1, {}, errmes); });
    EXPECT_TRUE(contains(o.out, "TotalNumHere=5, TotalSizeVectorToRead=6")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Expect TotalNumHere=TotalSizeVectorToRead")) << o.out;
    // The failed run removed the work file.
    EXPECT_FALSE(std::filesystem::exists("run.dwk"));
}

TEST_F(data_work_file_test, damaged_counts_stop_the_run_without_reading_past_the_block) {
    // Record offset within the 181-value block (header at 1), field offset, value, message.
    struct damage {
        int64_t record;
        std::size_t offset;
        int64_t value;
        bool narrow;  // a 4-byte field
        const char* message;
    };
    // The intact block has a header (3, 181) and data records (2, 180, 1) and (1, 1, 181). Start
    // 182 with one value, or start 181 with two, would both reach position 182, past the end. A
    // count of 181 in the first data record still fits its 800 bytes and completes the total, so
    // it is caught only because KREC is 2 there and not 1.
    const std::vector<damage> cases = {
        {1, 0, 9, false, "E-Unexpected block length"},
        {1, 0, -3, false, "E-Unexpected block length"},
        {2, 0, 5, false, "E-Expect KREC to decrease by 1"},
        {2, 8, 1000000, true, "E-Bad record of the block"},
        {2, 8, -1, true, "E-Bad record of the block"},
        {2, 12, 0, false, "E-Bad record of the block"},
        {3, 12, 182, false, "E-Too many numbers on the file"},
        {3, 8, 2, true, "E-Too many numbers on the file"},
        {3, 0, 2, false, "E-Expect KREC to decrease by 1"},
        {2, 8, 181, true, "E-Expect KREC=1 at the end"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.message);
        run_state::reset_exit_settings();
        open(false);
        const std::vector<float> v = ramp(181);
        wrvda(dwkun, 1, 181, true, 181, v, false, 1, {}, errmes);
        std::vector<std::byte> rec(800);
        ASSERT_EQ(units::read_direct(dwkun, d.record, rec), 0);
        // The count takes only 4 bytes; writing 8 at offset 8 would also change the first half of
        // stpos at offset 12, and another check might then fire.
        if (d.narrow) {
            const auto x = static_cast<int32_t>(d.value);
            std::memcpy(rec.data() + d.offset, &x, 4);
        } else {
            std::memcpy(rec.data() + d.offset, &d.value, 8);
        }
        ASSERT_EQ(units::write_direct(dwkun, d.record, rec), 0);
        std::vector<float> back(181);
        const auto o = run_state::must_stop([&] { rdvda(dwkun, 1, 181, true, 181, back, false, 1, {}, errmes); });
        EXPECT_TRUE(contains(o.out, d.message)) << o.out;
        EXPECT_FALSE(std::filesystem::exists("run.dwk"));
        units::close(dwkun, units::close_mode::remove);
    }
}

TEST_F(data_work_file_test, a_block_never_written_is_a_read_failure) {
    open(false);
    std::vector<float> back(3);
    // The file is open but empty, so record 4 does not exist. Only a nonzero status is asked for,
    // as no message text is fixed here.
    const auto o = run_state::must_stop([&] { rdvda(dwkun, 4, 3, true, 3, back, false, 1, {}, errmes); });
    EXPECT_NE(o.status, 0);
    EXPECT_FALSE(std::filesystem::exists("run.dwk"));
}

TEST_F(data_work_file_test, arguments_are_checked) {
    open(false);
    const std::vector<float> v = ramp(4);
    const std::vector<double> d(4);
    struct arg_case {
        bool single;
        int64_t single_size;
        bool dbl;
        int64_t double_size;
        const char* message;
    };
    // Exactly one precision must be chosen, and the size given for it must equal the total of 4.
    // The size of the other is ignored: the third case fails on 3 against 4, not on the 1 given
    // for double.
    for (const arg_case& c : std::vector<arg_case>{{true, 4, true, 4, "E-Error specifying logicals"},
                                                   {false, 4, false, 4, "E-Error specifying logicals"},
                                                   {true, 3, false, 1, "E-Size error, single case"},
                                                   {false, 1, true, 5, "E-Size error, double case"}}) {
        SCOPED_TRACE(c.message);
        run_state::reset_exit_settings();
        auto o = run_state::must_stop(
            [&] { wrvda(dwkun, 1, 4, c.single, c.single_size, v, c.dbl, c.double_size, d, errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
        std::vector<float> bv(4);
        std::vector<double> bd(4);
        run_state::reset_exit_settings();
        // No block was written, since the call before was refused, so the same message from the
        // reader shows that it checks its arguments before it touches the file.
        o = run_state::must_stop(
            [&] { rdvda(dwkun, 1, 4, c.single, c.single_size, bv, c.dbl, c.double_size, bd, errmes); });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
    }
}

// Coefficients: 1 HEIGHT(FLOCK) updated, 2 NOTE(FLOCK) not, 3 BULK(WIDE) updated.
class data_work_file_model : public data_work_file_test {
protected:
    std::vector<float> height{1.5f, -2.0f, 3.25f}, note{9.0f, 9.0f, 9.0f}, bulk = ramp(400);
    // bulk_d is built from bulk and must stay declared after it, as members are initialised in
    // order of declaration.
    std::vector<double> height_d{1.5, -2.0, 3.25}, note_d{9, 9, 9}, bulk_d{bulk.begin(), bulk.end()};

    void SetUp() override {
        data_work_file_test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = m.mmnst = 2;
        m.stnam = {fixed::make("FLOCK", 12), fixed::make("WIDE", 12)};
        m.ssz = {3, 400};
        m.numcs = m.mmncs = 3;
        m.csnam = {fixed::make("HEIGHT", 12), fixed::make("NOTE", 12), fixed::make("BULK", 12)};
        m.csnind = {1, 1, 1};
        m.cstp = {"r", "r", "r"};
        m.csstnp = {1, 2, 3};
        m.csstn = {1, 1, 2};
        m.ncsstn = m.dcsstn = 3;
        m.csow.assign(3, false);
        m.csiufm = {"y", "n", "y"};
        // HEIGHT takes records 1 and 2 (a header and one data record), so BULK starts at 3 and its
        // 400 values fill records 3 to 6. NOTE is not updated and has position 0, meaning no
        // block.
        m.dwkpos = {1, 0, 3};
        // Stands in for the program's own lookup of a coefficient's storage. It hands out pointers
        // into the fixture's vectors in both precisions, so those vectors must not be resized
        // while the hook is in use.
        program_hooks::vars().mgctp = [this](int32_t cs, auto& cvrp, auto& cvdp, auto&, auto&, std::string&) {
            std::vector<float>& f = cs == 1 ? height : cs == 2 ? note : bulk;
            std::vector<double>& d = cs == 1 ? height_d : cs == 2 ? note_d : bulk_d;
            cvrp.slot(1).data = f.data();
            cvrp.slot(1).rank = 1;
            cvrp.slot(1).upper[0] = static_cast<int64_t>(f.size());
            cvdp.slot(1).data = d.data();
            cvdp.slot(1).rank = 1;
            cvdp.slot(1).upper[0] = static_cast<int64_t>(d.size());
        };
    }
};

TEST_F(data_work_file_model, every_coefficient_with_a_position_is_written_in_either_precision) {
    for (const bool dbl : {false, true}) {
        SCOPED_TRACE(dbl ? "double" : "single");
        // Selects which of the two sets of values mgwdwk writes; it has to agree with the record
        // length the file is opened with.
        mgbas1::vars().usedoublec = dbl;
        open(dbl);
        const auto o = run_state::run([&] { mgwdwk(dwkun, true, 200, true, errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, "(Writing the Data Work file.)")) << o.out;
        const raw_file f = raw(dbl);
        EXPECT_EQ(f.bytes.size(), 6 * f.recl);  // HEIGHT 2 records, BULK 4, NOTE none
        std::vector<float> h(3), b(400);
        std::vector<double> hd(3), bd(400);
        if (dbl) {
            rdvda(dwkun, 1, 3, false, 1, {}, true, 3, hd, errmes);
            rdvda(dwkun, 3, 400, false, 1, {}, true, 400, bd, errmes);
            EXPECT_EQ(hd, height_d);
            EXPECT_EQ(bd, bulk_d);
        } else {
            rdvda(dwkun, 1, 3, true, 3, h, false, 1, {}, errmes);
            rdvda(dwkun, 3, 400, true, 400, b, false, 1, {}, errmes);
            EXPECT_EQ(h, height);
            EXPECT_EQ(b, bulk);
        }
        units::close(dwkun, units::close_mode::remove);
        termination_types::registers().reset();
    }
}

TEST_F(data_work_file_model, refusals) {
    open(false);
    auto o = run_state::must_stop([&] { mgwdwk(dwkun, false, 200, false, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect PCSHM to be true")) << o.out;
    run_state::reset_exit_settings();
    // The refused run before this one has ended with the file removed, so the second refusal needs
    // a file of its own.
    open(false);
    // Coefficient 3 is BULK, one of those with a position on the file.
    mrmgcom1::vars().csow(3) = true;
    o = run_state::must_stop([&] { mgwdwk(dwkun, true, 200, false, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect CSOW false")) << o.out;
    EXPECT_FALSE(contains(o.out, "Writing the Data Work file")) << o.out;
}

}  // namespace
