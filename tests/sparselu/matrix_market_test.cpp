// The benchmark's Matrix Market reader: what it reads (comments, integer values, CR LF line
// ends, repeated positions added up in the column form) and what it refuses, by name.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lu_bench/sparse_matrix.h"
#include "support/scratch_dir.h"

namespace {

using lu_bench::read_matrix_market;

class MatrixMarket : public testing::Test {
protected:
    test_support::scratch_dir scratch;
    // Each call writes over the same m.mtx, so a text has to be read before the next one is
    // written. Binary mode keeps the line ends exactly as given, and the temporary stream closes
    // at the end of its statement, so the reader finds the whole text.
    std::string file_with(const std::string& text) {
        const std::string name = scratch.file("m.mtx");
        std::ofstream(name, std::ios::binary) << text;
        return name;
    }
};

TEST_F(MatrixMarket, ReadsEntriesAndTheirColumnForm) {
    const std::string name = file_with(
        "%%MatrixMarket matrix coordinate real general\r\n% a comment\r\n3 2 4\r\n3 1 -2.5\r\n1 2 1e3\r\n"
        "1 1 4\r\n3 1 0.5\r\n");
    const lu_bench::sparse_matrix a = read_matrix_market(name);
    // The matrix is named after the file, without folder or extension.
    EXPECT_EQ(a.name, "m");
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.columns, 2);
    // The entry form keeps the file's order and its numbering from 1, with (3, 1) still there
    // twice.
    EXPECT_EQ(a.row, (std::vector<int32_t>{3, 1, 1, 3}));
    EXPECT_EQ(a.column, (std::vector<int32_t>{1, 2, 1, 1}));
    EXPECT_EQ(a.value, (std::vector<double>{-2.5, 1e3, 4.0, 0.5}));
    // The column form numbers from 0 and sorts the rows within a column. Column 1 holds 4 in row 0
    // and -2.5 + 0.5 = -2 in row 2, so four entries become three and start ends at 3.
    const auto c = lu_bench::by_columns<int32_t>(a);
    EXPECT_EQ(c.start, (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(c.index, (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(c.value, (std::vector<double>{4.0, -2.0, 1e3}));
    EXPECT_NO_THROW(read_matrix_market(file_with("%%MatrixMarket matrix coordinate integer general\n1 1 1\n1 1 7\n")));
}

TEST_F(MatrixMarket, RefusesOtherFormsAndDamagedFiles) {
    // In the out of range cases the matrix is 2 by 2: row 3 lies past the end, and column 0 before
    // the first, which is 1.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"%%MatrixMarket matrix coordinate real symmetric\n1 1 1\n1 1 1\n", "is not of the form"},
        {"%%MatrixMarket matrix array real general\n1 1\n1\n", "is not of the form"},
        {"%%MatrixMarket matrix coordinate complex general\n1 1 1\n1 1 1 0\n", "is not of the form"},
        {"a plain text\n", "is not a Matrix Market matrix"},
        {"%%MatrixMarket matrix coordinate real general\n", "has no size line"},
        {"%%MatrixMarket matrix coordinate real general\n2 2\n", "has a bad size line"},
        {"%%MatrixMarket matrix coordinate real general\n2 2 1\n3 1 1.0\n", "has an entry out of range"},
        {"%%MatrixMarket matrix coordinate real general\n2 2 1\n1 0 1.0\n", "has an entry out of range"},
        {"%%MatrixMarket matrix coordinate real general\n2 2 1\n1 x 1.0\n", "has a bad entry"},
        {"%%MatrixMarket matrix coordinate real general\n2 2 2\n1 1 1.0\n", "has fewer entries than it declares"},
        {"%%MatrixMarket matrix coordinate real general\n2 2 1\n1 1 1.0\n2 2 1.0\n", "has more entries than"},
    };
    for (const auto& [text, why] : cases) {
        try {
            read_matrix_market(file_with(text));
            // Does not end the loop, so the remaining cases still run.
            ADD_FAILURE() << "read: " << text;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(why), std::string::npos) << message;
            // The message must name the file as well as the reason.
            EXPECT_NE(message.find("m.mtx"), std::string::npos) << message;
        }
    }
    EXPECT_THROW(read_matrix_market(scratch.file("missing.mtx")), std::runtime_error);
}

}  // namespace
