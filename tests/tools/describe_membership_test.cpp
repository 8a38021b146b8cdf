// A membership-function statement of the source: its row of the statement table names the
// mapping function it computes, and a number outside the source's mapping functions is
// refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_files.h"

namespace {

using describe::column;

// The reference points into d.headers, so the description must outlive it; a temporary passed as d
// would leave it dangling. A missing name throws, which fails the calling test.
const column& header(const describe::description& d, const std::string& name) {
    for (const column& c : d.headers) {
        if (c.header == name) return c;
    }
    throw std::runtime_error("no header " + name);
}

// Sets S and T come first and so are numbered 1 and 2. The number mf goes into the JSON unchecked,
// which lets a test state one that is out of range.
std::string source(int32_t mf) {
    return R"({"model": "m", "created": "at 10:00:00 on 01-JAN-2026",
      "files": [{"name": "OUT", "kind": "new"}],
      "coefficients": [{"name": "A", "args": ["S"]}],
      "mapping_functions": [{"domain": "T", "codomain": "S"}, {"domain": "S", "codomain": "S"}],
      "statements": [{"set": {"name": "S", "elements": ["s1", "s2", "s3"]}},
                     {"set": {"name": "T", "elements": ["s2"]}},
                     {"membership": )" +
           std::to_string(mf) + R"(, "line": 40},
                     {"write": "A", "file": "OUT", "header": "A"}]})";
}

TEST(describe_membership, names_the_mapping_function_it_computes) {
    for (const int32_t mf : {1, 2}) {
        SCOPED_TRACE(mf);
        const describe::description d = describe::describe_source(source(mf));
        std::vector<std::string> kinds;
        for (const auto& m : d.statements) kinds.push_back(m.kind + std::to_string(m.number));
        EXPECT_EQ(kinds, (std::vector<std::string>{"st1", "st2", "mf3", "wr4"}));
        const column& igtp = header(d, "IGTP");
        EXPECT_EQ(igtp.texts.at(2), "mf");
        // IGTN holds the mapping function's number here, not a running count of membership
        // statements: with mf 2 it is 2, although the source has a single such statement.
        EXPECT_EQ(header(d, "IGTN").ints.at(2), mf);
        EXPECT_EQ(header(d, "IGLN").ints.at(2), 40);
        EXPECT_EQ(header(d, "NCSR").ints.at(2), 0);
        // Domains T, S give 2, 1 and codomains S, S give 1, 1, whichever function the statement
        // names.
        EXPECT_EQ(header(d, "MFDM").ints, (std::vector<int32_t>{2, 1}));
        EXPECT_EQ(header(d, "MFCD").ints, (std::vector<int32_t>{1, 1}));
    }
}

TEST(describe_membership, refuses_a_mapping_function_the_source_does_not_have) {
    // The two functions are numbered from 1, so 0 and 3 are the nearest numbers outside on either
    // side.
    for (const int32_t mf : {0, 3}) {
        SCOPED_TRACE(mf);
        try {
            (void)describe::describe_source(source(mf));
            ADD_FAILURE() << "accepted";
        } catch (const describe::source_error& e) {
            EXPECT_NE(std::string(e.what()).find("statement 3 (membership): names no mapping function"),
                      std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
