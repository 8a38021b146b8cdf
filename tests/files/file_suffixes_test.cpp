/*
 * Checks the suffix text and length that kvsuf returns for known codewords, and the fatal end for
 * an unknown one.
 */
#include "files/file_suffixes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_fixture.h"

namespace {

using files_fixture::run;

class FileSuffixes : public files_fixture::files_test {};

TEST_F(FileSuffixes, CodewordsGiveTheirSuffixInTheCallersWidth) {
    struct row {
        std::string code;
        std::size_t width;
        std::string expected;
    };
    const std::vector<row> rows{
        {"sln", 4, ".sl4"},        {"smd", 4, ".d4t"},         {"luvemo_print", 4, ".pi5"},
        {"inx", 4, ".inx"},        {"sln", 3, ".sl"},          {"sln", 10, ".sl4      "},
        {"eq          ", 4, ".eq4"},  // trailing blanks of the codeword do not count
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        // The '?' filler shows up any position left unwritten: at width 10, ".sl4" must be
        // followed by six blanks.
        std::string suffix(r.width, '?');
        int32_t lsuf = 0;
        kvsuf(r.code, suffix, lsuf, errmes);
        EXPECT_EQ(suffix, r.expected);
        // At width 3 the text is cut to ".sl" but lsuf stays 4, so it can exceed what the caller's
        // text holds.
        EXPECT_EQ(lsuf, 4);
    }
}

TEST_F(FileSuffixes, AnUnknownCodewordEndsTheRun) {
    // Case counts, and neither a shortened nor a lengthened codeword matches.
    for (const std::string code : {"SLN", "sl", "slnx"}) {
        SCOPED_TRACE(code);
        fresh();
        std::string suffix(4, ' ');
        int32_t lsuf = 0;
        const auto o = run([&] { kvsuf(code, suffix, lsuf, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(fixed::trim(errmes), "E-Unknown codeword: " + code);
        EXPECT_EQ(lsuf, 4) << "set before the search";
    }
}

}  // namespace
