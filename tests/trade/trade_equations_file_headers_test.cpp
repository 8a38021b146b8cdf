// An Equations file whose set statuses (header ELST, read where the file has no element names
// STEL) are not one for each of its sets ends the run as the user's error, naming the header
// and the file, instead of the internal-error banner.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/framed_records.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

std::string word(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
std::string framed(const std::string& body) {
    const std::string length = word(static_cast<int32_t>(body.size()));
    return length + body + length;
}

// The records of a header-array file without header `dropped`, and with the strings of the
// one-dimensional text header `header` replaced by `strings`.
std::string rewritten(const std::vector<std::string>& records, const std::string& dropped, const std::string& header,
                      const std::vector<std::string>& strings) {
    std::string out;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k] == dropped) {
            while (k + 1 < records.size() && records[k + 1].size() != 4) ++k;
            continue;
        }
        out += framed(records[k]);
        if (records[k] != header || k + 2 >= records.size()) continue;
        // The type record ends with the count of strings and their length; one data record follows.
        std::string type = records[k + 1];
        int32_t length = 0;
        std::memcpy(&length, type.data() + type.size() - 4, 4);
        type.replace(type.size() - 8, 4, word(static_cast<int32_t>(strings.size())));
        const auto n = static_cast<int32_t>(strings.size());
        std::string data = "    " + word(1) + word(n) + word(n);
        for (const std::string& s : strings) data += s + std::string(static_cast<std::size_t>(length) - s.size(), ' ');
        out += framed(type) + framed(data);
        k += 2;
    }
    return out;
}

class trade_equations_file_headers : public trade_run {};

TEST_F(trade_equations_file_headers, set_statuses_not_one_per_set_are_the_users_error) {
    const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const auto first = run("base", command_file("base", "euler", "1", shock, "equations file = base ;\n"));
    ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
    const std::vector<std::string> records = test_support::framed_records(dir.file("base.eq4"));
    fs::copy_file(dir.file("base.slc"), dir.file("bad.slc"));
    const struct {
        std::vector<std::string> statuses;
        std::string line, message;
    } cases[] = {
        {{"k", "k"}, "Header 'ELST' of file 'bad.eq4' holds 2 set statuses for the file's 3 sets.",
         "(E-NUMST problem)"},
        {{"k", "k", "k", "k"}, "Header 'ELST' of file 'bad.eq4' holds 4 set statuses, more than the file's 3 sets.",
         "(Parameter problem with 'MMNST'.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(dir.file("bad.eq4"), std::ios::binary) << rewritten(records, "STEL", "ELST", c.statuses);
        const auto r = run("again", command_file("again", "euler", "1", shock, "use equations file bad ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.line)) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    }
}

// Under "--trace=1" the routines that write the variables' and equations' headers of the
// Solution and Equations files, and the one that reads them back from a saved Equations
// file, are in the call graph as every routine of their level is.
TEST_F(trade_run, the_model_header_routines_are_traced) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const auto saving = run("saving", command_file("saving", "euler", "1", shocks, "equations file = kept ;\n"),
                            {"--trace=1"});
    ASSERT_EQ(saving.exit_status, 0) << saving.out << saving.err;
    const std::string graph = test_support::read_file(dir.file("test.callgraph"));
    for (const char* routine : {"WRVARS", "WRVCAL", "WRVCST", "WREQI"}) {
        EXPECT_TRUE(std::regex_search(graph, std::regex(std::string("\nfn=\\(\\d+\\) ") + routine + "\n")))
            << routine;
    }
    const auto again = run("again", command_file("again", "euler", "1", shocks,
                                                 "use equations file kept ;\nuse slc file saving ;\n"),
                           {"--trace=1"});
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_TRUE(std::regex_search(test_support::read_file(dir.file("test.callgraph")),
                                  std::regex("\nfn=\\(\\d+\\) RDVARS\n")));
}

}  // namespace
