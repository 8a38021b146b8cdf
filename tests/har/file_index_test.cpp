// The index of open header-array files: what it answers without reading the file, how a
// file is parsed into it, and the headers that parsing refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "har/header_type_codes.h"
#include "har_test_files.h"

namespace {

using namespace har_test;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a test opens it. An existing file of that name is replaced.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the four bytes of the integer in the machine's own byte order.
std::string word(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
// Builds one sequential unformatted record: the body between two copies of its length in bytes. A
// four-character name thus takes 4 + 4 + 4 = 12 bytes.
std::string record(const std::string& body) {
    return word(static_cast<int32_t>(body.size())) + body + word(static_cast<int32_t>(body.size()));
}
// A type record of the old-style layout.
std::string type_record(const std::string& code, const std::string& storage, std::vector<int32_t> dims) {
    // The body is 4 blanks, a 2-character code, 4 characters of storage type, 70 of long name, the
    // number of dimensions and then each dimension. With two dimensions that is 92 bytes, or 100
    // with the length markers, the figure used in the position tests.
    std::string body = "    " + code + storage + std::string(70, ' ') + word(static_cast<int32_t>(dims.size()));
    for (const int32_t d : dims) body += word(d);
    return record(body);
}

class FileIndex : public har_test::har_test {};

TEST_F(FileIndex, AnswersFromTheIndexWithoutReadingTheFile) {
    std::vector<float> v{1.0f, 2.0f};
    open_har(51, "idx.har", true);
    put(51, "ABCD", 'r', arrays_of(v), {2});
    put(51, "LONGER_NAME", 'r', arrays_of(v), {2});
    int64_t pos = -1;
    // The name is found although its case differs and blanks follow it. Positions count from 1, so
    // the first header of a file is at 1.
    EXPECT_TRUE(har_files::file_has_header(51, "abcd  ", std::nullopt, &pos));
    EXPECT_EQ(pos, 1);
    EXPECT_TRUE(har_files::file_has_header(51, "longer_name", "HNAM", &pos));
    EXPECT_GT(pos, 1);
    EXPECT_FALSE(har_files::file_has_header(51, "XYZ", std::nullopt, &pos));
    // A name that is absent also sets the position, to 0, so the value from the previous lookup
    // does not survive.
    EXPECT_EQ(pos, 0);

    // A header is present once registered, before any byte of it is written.
    create_header_methods::set_header_data_obj(51, "NEXT", 'r', std::nullopt, arrays_of(v), nullptr,
                                               std::vector<int32_t>{2});
    EXPECT_TRUE(har_files::file_has_header(51, "NEXT"));
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(51, names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].chars(), "LONGER_NAME");

    // Asking about a unit that was never opened ends with status 4, while a header missing from an
    // open file, below, ends with status 1.
    const auto unknown = run_state::run([] { har_files::file_has_header(77, "ABCD"); });
    EXPECT_EQ(unknown.status, 4);
    EXPECT_TRUE(run_state::contains(unknown.out, "File not in index"));
    const auto missing = run_state::fresh_run([] {
        header_index_types::header_index_ref h;
        har_files::get_header_index(51, "GONE", h, false);
    });
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(run_state::contains(missing.out, "Header GONE not on file"));
}

// One index serves all open files. It stays while unit 52 is open, goes with that last close, and
// is built anew by the next open.
TEST_F(FileIndex, TheIndexGoesWithItsLastFile) {
    open_har(51, "a.har", true);
    open_har(52, "b.har", true);
    EXPECT_TRUE(har_files::vars().index);
    close_har(51);
    EXPECT_TRUE(har_files::vars().index);
    close_har(52);
    EXPECT_FALSE(har_files::vars().index);
    har_files::remove_har_file_index(52);  // nothing to do
    open_har(53, "a.har", false);
    EXPECT_TRUE(har_files::vars().index);
}

TEST_F(FileIndex, ParsingRecordsPositionsAndTheLargestRecord) {
    std::vector<float> big(10000, 1.0f);
    std::vector<float> small{1.0f};
    open_har(51, "two.har", true);
    put(51, "BIGR", 'r', arrays_of(big), {10000});
    put(51, "SMLR", 'r', arrays_of(small), {1});
    close_har(51);
    open_har(51, "two.har", false);
    header_index_types::header_index_ref h;
    har_files::get_header_index(51, "BIGR", h, false);
    EXPECT_EQ(h->pos, 1);
    // The data follow the 12-byte name record and the 100-byte type record, so they begin at 1 +
    // 12 + 100 = 113.
    EXPECT_EQ(header_index_types::subheader(*h, m_str::str("DATA"))->data_pos, 113);
    // The 10000 reals are spread over three records, two of 16024 bytes and one of 8072 with their
    // markers. The largest record is given without its two 4-byte markers: 16024 - 8 = 16016.
    EXPECT_EQ(h->max_rec_len, 16016);
    har_files::get_header_index(51, "SMLR", h, false);
    EXPECT_EQ(h->pos, 1 + 12 + 100 + 16024 * 2 + 8072);
    // Only data records count towards the maximum: 32 leading bytes and one 4-byte real make 36,
    // although the type record of this header has 92 bytes.
    EXPECT_EQ(h->max_rec_len, 36);

    // The same name twice (letter case aside): one entry, in the first one's place, with the later header.
    const std::string bytes = bytes_of("two.har");
    // Cuts out the whole first header, that is its name, type and data records, so that it can be
    // appended as a well-formed third header.
    std::string again = bytes.substr(0, 12 + 100 + 16024 * 2 + 8072);
    // Offset 4 skips the leading length marker and lands on the name; the length stays 4, so the
    // markers remain right.
    again.replace(4, 4, "bigr");
    write_bytes("twice.har", bytes + again);
    open_har(52, "twice.har", false);
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(52, names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].chars(), "BIGR");
    EXPECT_EQ(names[1].chars(), "SMLR");
    har_files::get_header_index(52, "BIGR", h, false);
    // The entry now points at the appended copy, which starts one past the old end of the file,
    // and keeps that copy's lower-case spelling.
    EXPECT_EQ(h->pos, static_cast<int64_t>(bytes.size()) + 1);
    EXPECT_EQ(h->header_name.chars(), "bigr");
}

TEST_F(FileIndex, EmptyFilesHoldNoHeaders) {
    // Neither content is long enough for even one 4-byte length marker, and both are accepted as
    // files without headers.
    for (const std::string& content : {std::string(), std::string("x")}) {
        write_bytes("empty.har", content);
        open_har(51, "empty.har", false);
        std::vector<m_str::str> names;
        har_files::get_headers_on_file(51, names);
        EXPECT_TRUE(names.empty());
        close_har(51);
    }
}

TEST_F(FileIndex, HeadersTheReaderRefuses) {
    struct refusal {
        std::string bytes;
        int status;
        std::string text;
    };
    // A well-formed name record, so that in the cases using it the refusal comes from the type
    // record after it.
    const std::string name = record("HEAD");
    // Besides the refusals themselves, the SPSE pair fixes an order: with three dimensions the
    // count is reported, and only with the right count of two is the storage type. The XXXX case
    // likewise has the seven dimensions its code needs, so that the storage type is what gets
    // refused.
    const std::vector<refusal> cases = {
        {record("12345678"), 1, "Not a header array file or corrupted file bad.har"},
        {name + type_record("2R", "SPSE", {2, 1}), 1, "Storage Type /= FULL"},
        {name + type_record("2R", "SPSE", {2, 1, 1}), 1, "Number of dimensions on Header /= 2"},
        {name + type_record("RL", "FULL", {2, 1}), 1, "Number of dimensions on Header /= 7"},
        {name + type_record("RE", "XXXX", {1, 1, 1, 1, 1, 1, 1}), 1, "Storage Type Unknown"},
        {name + type_record("V5", "FULL", {}), 1, "This program is too old to deal with files header Type V5"},
        {name + type_record("VX", "FULL", {}), 1, "Unknown Header Type VX"},
        {name + type_record("DE", "FULL", {}), 1, "Found previous attempted version DE"},
    };
    for (const refusal& r : cases) {
        write_bytes("bad.har", r.bytes);
        const auto o = run_state::fresh_run([] { open_har(51, "bad.har", false); });
        EXPECT_EQ(o.status, r.status) << r.text;
        EXPECT_TRUE(run_state::contains(o.out, r.text)) << o.out;
        // The open was stopped partway and no close follows, so the units and the index are
        // cleared before unit 51 is used for the next file.
        units::reset();
        har_files::vars().reset();
    }
}

TEST_F(FileIndex, TypeCodeTests) {
    struct code_case {
        const char* code;
        bool is_char, is_int, is_double, is_single, is_real, has_sets, is7, is2, is_v3;
    };
    // Letter case matters: RE is a seven-dimension code and re a V3 one. Trailing blanks do not,
    // as "RE " answers like RE, and a single letter such as R matches no test at all.
    const std::vector<code_case> cases = {
        {"1C", true, false, false, false, false, false, false, false, false},
        {"2R", false, false, false, true, true, false, false, true, false},
        {"RE", false, false, false, true, true, true, true, false, false},
        {"DE", false, false, true, false, true, true, true, false, false},
        {"ie", false, true, false, false, false, true, false, false, true},
        {"ce", true, false, false, false, false, true, false, false, true},
        {"le", false, false, false, false, false, false, false, false, false},
        {"qe", false, false, false, false, false, false, false, false, false},
        {"re", false, false, false, true, true, true, false, false, true},
        {"R", false, false, false, false, false, false, false, false, false},
        {"RE ", false, false, false, true, true, true, true, false, false},
    };
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(datatpischar(c.code), c.is_char);
        EXPECT_EQ(datatpisint(c.code), c.is_int);
        EXPECT_EQ(datatpisdouble(c.code), c.is_double);
        EXPECT_EQ(datatpisrealsingle(c.code), c.is_single);
        EXPECT_EQ(datatpisreal(c.code), c.is_real);
        EXPECT_EQ(datatphasseteltinfo(c.code), c.has_sets);
        EXPECT_EQ(datatpis7dim(c.code), c.is7);
        EXPECT_EQ(datatpis2dim(c.code), c.is2);
        EXPECT_EQ(datatpisv3(c.code), c.is_v3);
    }
    // The description is cut to the five characters the caller provides, while len still reports
    // the full 13.
    std::string desc(5, '?');
    int32_t len = -1;
    descdatatype("rl", desc, len);
    EXPECT_EQ(desc, "real ");
    EXPECT_EQ(len, 13);
    // A code without a description changes neither output, so len keeps the 13 of the call before.
    desc = "keep";
    descdatatype("le", desc, len);
    EXPECT_EQ(desc, "keep");
    EXPECT_EQ(len, 13);
}

}  // namespace
