// The subtotals work file: its name, the subtotals of the statements restricted to the
// shocked components, the approximate run's subtotal first or last, read back record by
// record from the file's bytes.
#include "shocks/subtotals_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "cmdfile/statement_lookup.h"
#include "extra/statement_store.h"
#include "files/sequential_files.h"
#include "support/framed_records.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

using test_support::int_at;

std::vector<std::string> records_of(const std::string& path) { return test_support::framed_records(path); }

// One subtotal as the five groups hold it (each vector in one block record).
struct subtotal_read {
    int32_t number = 0;
    std::string description;
    std::vector<int32_t> counts, list;
};

// The number of values stands at byte 12 and the values follow from byte 16, four bytes each: with
// n = 2 they are read at 16 and 20.
std::vector<int32_t> block_values(const std::string& body) {
    std::vector<int32_t> v;
    const int32_t n = int_at(body, 12);
    for (int32_t k = 0; k < n; ++k) v.push_back(int_at(body, 16 + 4 * static_cast<std::size_t>(k)));
    return v;
}

std::vector<subtotal_read> subtotals_of(const std::string& file) {
    const std::vector<std::string> r = records_of(file);
    std::vector<subtotal_read> out;
    // Five records make one subtotal: number, description, length of the list, counts, list.
    // Adding 5 on the left avoids the wrap-around that size() - 5 would give for an empty file.
    for (std::size_t k = 0; k + 5 <= r.size(); k += 5) {
        subtotal_read s;
        s.number = int_at(r[k], 4);
        s.description = std::string(fixed::trim(r[k + 1].substr(4)));
        // The length written in the third record must agree with the list that follows. The check
        // does not end the loop, so a mismatch is reported and reading goes on.
        EXPECT_EQ(static_cast<int32_t>(block_values(r[k + 4]).size()), int_at(r[k + 2], 4));
        s.counts = block_values(r[k + 3]);
        s.list = block_values(r[k + 4]);
        out.push_back(s);
    }
    return out;
}

// Three condensed variables of 3, 2 and 4 components; shocked: all of the first, component 2
// of the second, components 1 and 4 of the third.
class SubtotalsFile : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvunit("new", unit, errmes);
        // The shock statement in front must be passed over, so only two subtotals result.
        store_statements({"shock xcrop = 1 ;", "subtotal xcrop qhaul = crops and hauls ;", "subtotal zdock = docks ;"});
        a.basfil = "run.sl4";
        a.vectle = sizes;
        // The counts are 3, 1 and 2. The first variable is shocked in full and not listed, so the
        // 2 belongs to the second and the 1 and 4 to the third.
        a.shocked = {{3, 1, 2}, {2, 1, 4}};
        // The statements' choices in turn: all of xcrop and qhaul; zdock components 2 and 4.
        // The reader takes its statement as the Command file's reader does.
        a.read_subtotal = [this](subtotal_choice& c, std::string& e) {
            int32_t number = 0;
            // The look-up has to happen here because it uses up the statement; without it nvuist
            // would meet the same one again.
            cmgnck("subtotal", number, kvcm::vars().store, e);
            // Hands out the prepared answers in order. at() throws if more subtotals are read than
            // there are answers.
            c = answers.at(reads++);
        };
    }
    static void store_statements(const std::vector<std::string>& statements) {
        kvcm::vars().store = statement_store_test::store_of(statements);
    }
    run_state::outcome write() {
        return run_state::run([&] { nvuist(a, sbtope, unit, nsubto, errmes); });
    }

    std::vector<int32_t> sizes{3, 2, 4};
    // The first answer takes both components of qhaul, and the second takes component 2 of zdock.
    // Neither is fully shocked, so the written subtotals must be smaller than the answers. The
    // numbers 5 and 2 are the totals of the counts.
    std::vector<subtotal_choice> answers{{{{3, 2, 0}, {}}, 5, "crops and hauls"}, {{{0, 0, 2}, {2, 4}}, 2, "docks"}};
    // Index of the next answer; a test that has the statements read again sets it back to 0.
    std::size_t reads = 0;
    nvuist_args a;
    std::string errmes = fixed::blanks(80);
    int32_t unit = 0;
    int32_t nsubto = 0;
    bool sbtope = false;
};

TEST_F(SubtotalsFile, TheNameDropsTheSolutionSuffixOnlyWhenItIsThere) {
    // The suffix is dropped whatever its case, while any other ending such as ".sol" stays part of
    // the name.
    EXPECT_EQ(subtotals_file_name("run.sl4"), "run.sbt");
    EXPECT_EQ(subtotals_file_name("dir/Run.SL4"), "dir/Run.sbt");
    EXPECT_EQ(subtotals_file_name("results"), "results.sbt");
    EXPECT_EQ(subtotals_file_name("a.sol"), "a.sol.sbt");
}

TEST_F(SubtotalsFile, StatementSubtotalsKeepOnlyShockedComponents) {
    const auto o = write();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(sbtope);
    EXPECT_EQ(nsubto, 2);
    // The file must be closed before its bytes are read back, and kept so that it is not deleted.
    units::close(unit, units::close_mode::keep);
    const auto got = subtotals_of("run.sbt");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].number, 1);
    EXPECT_EQ(got[0].description, "crops and hauls");
    // qhaul falls from 2 components to 1, since only its component 2 is shocked. It is then chosen
    // in part, so that number now appears in the list.
    EXPECT_EQ(got[0].counts, (std::vector<int32_t>{3, 1, 0}));
    EXPECT_EQ(got[0].list, (std::vector<int32_t>{2}));
    // Components 2 and 4 of zdock, of which only 4 is shocked.
    EXPECT_EQ(got[1].counts, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(got[1].list, (std::vector<int32_t>{4}));
    EXPECT_TRUE(contains(o.out, "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 2")) << o.out;
}

TEST_F(SubtotalsFile, TheApproximateRunComesFirstOrLast) {
    // With 'f' the approximate run takes number 1 and covers the full shocked choice, so the two
    // statements move to numbers 2 and 3.
    a.cpapproxassubtot = 'f';
    const auto o = write();
    ASSERT_EQ(o.status, -1) << o.out;
    units::close(unit, units::close_mode::keep);
    const auto got = subtotals_of("run.sbt");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].description, "Cumulative solution from approximate run");
    EXPECT_EQ(got[0].counts, (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(got[0].list, (std::vector<int32_t>{2, 1, 4}));
    EXPECT_EQ(got[2].number, 3);
    EXPECT_EQ(got[2].description, "docks");
    EXPECT_TRUE(contains(o.out, "SUBTOTAL NUMBER 1 will be the cumulative")) << o.out;
}

TEST_F(SubtotalsFile, WithoutStatements) {
    store_statements({"shock xcrop = 1 ;"});
    ASSERT_EQ(write().status, -1);
    EXPECT_FALSE(sbtope);
    EXPECT_EQ(nsubto, 0);
    EXPECT_FALSE(std::filesystem::exists("run.sbt"));

    // With 'n' the file is opened even though no statement asks for a subtotal, but nothing is
    // written to it yet.
    a.cpapproxassubtot = 'n';
    ASSERT_EQ(write().status, -1);
    EXPECT_TRUE(sbtope);
    units::close(unit, units::close_mode::keep);
    EXPECT_TRUE(records_of("run.sbt").empty());
}

TEST_F(SubtotalsFile, ReexaminingReadsTheUsedStatementsAgain) {
    ASSERT_EQ(write().status, -1);
    units::close(unit, units::close_mode::keep);
    std::filesystem::remove("run.sbt");
    nsubto = 0;
    // The second write reads no answer, so the index is still 0 when the third write reads both
    // again.
    reads = 0;
    ASSERT_EQ(write().status, -1);
    // The flag was true after the first write, so this also shows that nvuist resets it when it
    // finds no statement left.
    EXPECT_FALSE(sbtope) << "every subtotal statement is used";
    a.reexamineall = true;
    ASSERT_EQ(write().status, -1);
    EXPECT_EQ(nsubto, 2);
}

TEST_F(SubtotalsFile, NothingChosenEndsTheRun) {
    // Only the total is set to 0 and the counts stay as they were, so it is the total that ends
    // the run.
    answers[0].chosen = 0;
    const auto o = write();
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " No exogenous components chosen to be summed over.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Nothing summed over")) << o.out;
}

}  // namespace
