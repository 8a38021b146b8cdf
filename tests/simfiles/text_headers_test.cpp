// Text files kept as text headers: "ha" headers read back by the independent reader, "4b"
// records byte by byte, the copies back into text and direct-access files, the blank-count
// header, and the stops (counts read from a file checked before use).
#include "simfiles/text_headers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/sequential_fixture.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using sequential_fixture::int4;
using texts = std::vector<std::string>;

// Copies small text and direct-access files into headers of both styles with kvdt4b, checks the
// stored bytes or strings, and copies them back. The fixture keeps the text side on one unit and
// the header file on the other; to_header and from_header open what the action name calls for, run
// the copy and close both. The found flag and the line count are fixture members passed to every
// copy, so tests set them beforehand where a stale value could hide a failure. The remaining tests
// cover the blank-count header kept by kvflnb and the inputs that must end the run.
constexpr int32_t text_unit = 62;
constexpr int32_t bin_unit = 63;
// Wider than the longest command line (37) and narrower than the 45-character line used to provoke
// a stop. Changing it can undo either case.
constexpr int32_t recl = 40;

// Five lines: the longest has 37 characters after trimming, one is blank, one has trailing
// blanks.
const texts command_lines{"method = gragg ;", "", "steps = 2 4 6 ;   ",
                          "updated file sowing = bed_after.dat ;", "   "};

class TextHeaders : public run_state::dir_test {
protected:
    // The record length matters for direct access only; sequential opens leave it at 0.
    static units::open_options opts(units::file_status st, units::file_form form, units::file_access access,
                                    int32_t rl = 0) {
        units::open_options o;
        o.status = st;
        o.form = form;
        o.access = access;
        o.recl = rl;
        return o;
    }
    // A fresh open replaces the file, otherwise it must already exist. A failed ASSERT in a helper
    // leaves only the helper and not the test, so later failures can follow from this one.
    static void open_text(const std::string& name, bool fresh) {
        ASSERT_EQ(units::open(text_unit, name,
                              opts(fresh ? units::file_status::replace : units::file_status::old_file,
                                   units::file_form::formatted, units::file_access::sequential)),
                  0)
            << units::message();
    }
    static void open_direct(const std::string& name, bool fresh) {
        ASSERT_EQ(units::open(text_unit, name,
                              opts(fresh ? units::file_status::replace : units::file_status::old_file,
                                   units::file_form::formatted, units::file_access::direct, recl)),
                  0)
            << units::message();
    }
    // The unit can be chosen because a "4b" to "4b" copy has its source on text_unit, where the
    // other copies have their text file.
    static void open_4b(const std::string& name, bool fresh, int32_t unit = bin_unit) {
        ASSERT_EQ(units::open(unit, name,
                              opts(fresh ? units::file_status::replace : units::file_status::old_file,
                                   units::file_form::unformatted, units::file_access::sequential)),
                  0)
            << units::message();
    }
    static void close(int32_t unit) { units::close(unit, units::close_mode::keep); }
    // Goes through a plain stream and not the units layer, so the input keeps its trailing blanks
    // and empty lines exactly as given.
    static void write_text(const std::string& name, const texts& lines) {
        std::ofstream out(name);
        for (const auto& l : lines) out << l << "\n";
    }
    // The lines of a direct-access file of recl characters, as written.
    static void write_direct(const std::string& name, const texts& lines) {
        open_direct(name, true);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string r = fixed::make(lines[i], recl);
            // Record numbers start at 1 while the index starts at 0.
            ASSERT_EQ(units::write_direct(text_unit, static_cast<int64_t>(i) + 1, std::as_bytes(std::span(r))), 0);
        }
        close(text_unit);
    }
    static texts read_direct(const std::string& name, int32_t n) {
        open_direct(name, false);
        texts out;
        for (int32_t i = 1; i <= n; ++i) {
            // Filled with question marks so that characters a read left untouched show up in the
            // comparison. Records are returned with their padding.
            std::string r(recl, '?');
            EXPECT_EQ(units::read_direct(text_unit, i, std::as_writable_bytes(std::span(r))), 0);
            out.push_back(r);
        }
        close(text_unit);
        return out;
    }
    // The file written by one copy from the text file "cmd.txt" into a new unformatted file.
    void to_header(std::string_view action, const std::string& target, std::string_view header = "CMDF",
                   const std::string& source = "") {
        // The first letter of the action gives the source and the ending gives the target: "dtoha"
        // reads a direct-access file into a header-array file, "tto4b" a text file into a "4b"
        // file.
        const bool direct = action[0] == 'd';
        if (direct) {
            open_direct(source.empty() ? "cmd.da" : source, false);
        } else {
            open_text(source.empty() ? "cmd.txt" : source, false);
        }
        if (action.ends_with("ha")) {
            har_test::open_har(bin_unit, target, true);
        } else {
            open_4b(target, true);
        }
        // For a direct-access source totlin must already hold the number of records; for a text
        // source the copy counts the lines and returns the number in it.
        kvdt4b(action, text_unit, bin_unit, recl, header, headfd, totlin, errmes);
        close(text_unit);
        if (action.ends_with("ha")) {
            har_test::close_har(bin_unit);
        } else {
            close(bin_unit);
        }
    }
    // A copy of the header of `source` back into a new text or direct-access file.
    void from_header(std::string_view action, const std::string& source, const std::string& target,
                     std::string_view header = "CMDF") {
        // The last letter decides the target here: "hatod" writes direct access, "hatot" plain
        // text.
        const bool direct = action.ends_with("d");
        if (direct) {
            // The target is created before the copy looks for the header, so a header that is not
            // found still leaves an empty file behind.
            open_direct(target, true);
        } else {
            open_text(target, true);
        }
        if (action.starts_with("ha")) {
            har_test::open_har(bin_unit, source, false);
        } else {
            open_4b(source, false);
        }
        kvdt4b(action, text_unit, bin_unit, recl, header, headfd, totlin, errmes);
        close(text_unit);
        if (action.starts_with("ha")) {
            har_test::close_har(bin_unit);
        } else {
            close(bin_unit);
        }
    }
    // The strings of header h as the independent reader dumps them (trimmed).
    texts ha_strings(const std::string& file, const std::string& h, std::string* head = nullptr) {
        // Walks the dump once, collecting values only between the wanted header line and the next
        // one. The long name goes into the fixture member, which keeps its earlier value when the
        // header is not there.
        texts out;
        bool in = false;
        for (const auto& line : har_test::oracle_dump_lines(scratch.str(), file)) {
            if (line.rfind("header ", 0) == 0) {
                in = line.rfind("header " + h + " ", 0) == 0;
                if (in && head) *head = line;
            }
            if (in && line.rfind("longname ", 0) == 0) longname = line.substr(9);
            if (!in || line.rfind("values \"", 0) != 0) continue;
            // Drops the 8 characters of the opening (values, blank, quote) and the closing quote,
            // so a 10-character line holding "x" leaves 10 - 9 = 1 character.
            std::string rest = line.substr(8, line.size() - 9);
            // Splits at quote, blank, quote. An empty string between two others puts that
            // separator at position 0 and still yields its own empty entry, so blank lines are not
            // lost.
            for (std::size_t cut; (cut = rest.find("\" \"")) != std::string::npos; rest.erase(0, cut + 3)) {
                out.push_back(rest.substr(0, cut));
            }
            out.push_back(rest);
        }
        return out;
    }
    // Brings expected lines to the form of the dump, where padding is gone; a line of three blanks
    // becomes empty.
    static texts trimmed(const texts& v) {
        texts out;
        for (const auto& s : v) out.emplace_back(fixed::trim(s));
        return out;
    }
    std::string errmes = fixed::blanks(70);
    std::string longname;
    bool headfd = false;
    int32_t totlin = 0;
};

TEST_F(TextHeaders, CommandFileAsHeaderOfEitherStyle) {
    write_text("cmd.txt", command_lines);
    to_header("tto4b", "run.bin");
    EXPECT_EQ(totlin, 5);
    const texts r = test_support::framed_records("run.bin");
    // The tag, the record with the counts, and one record for each of the five lines.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0], "CMDF");
    // The number of lines, then the longest length after trimming. Trailing blanks do not count
    // towards it, and the file's longest line, the fourth, has 37 characters.
    EXPECT_EQ(r[1], "    " + int4(5) + int4(37));
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r[i + 2], "    " + fixed::make(command_lines[i], 37)) << i;

    // Cleared so that the 5 below has to come from the second copy.
    totlin = 0;
    to_header("ttoha", "run.har");
    EXPECT_EQ(totlin, 5);
    std::string head;
    EXPECT_EQ(ha_strings("run.har", "CMDF", &head), trimmed(command_lines));
    EXPECT_EQ(head, "header CMDF layout=1C type=c storage=FULL dims=5");
    EXPECT_EQ(longname, "Lines of the Command file");
    // The strings on file are 37 characters long: the data record holds 5 x 37 bytes.
    const std::string bytes = test_support::read_file("run.har");
    // Looks for the first two lines as one run of 74 bytes. With a shorter string length the third
    // line would start inside that run and the search would fail.
    EXPECT_NE(bytes.find(fixed::make(command_lines[0], 37) + fixed::make(command_lines[1], 37)), std::string::npos);
}

TEST_F(TextHeaders, LongNamesByHeader) {
    write_text("cmd.txt", {"x"});
    // The long name is chosen by the header name. NOTE stands for a name without a text of its
    // own, which gets the general one.
    for (const auto& [h, l] : std::vector<std::pair<std::string, std::string>>{
             {"MRFL", "Lines of the MIRTA Input file"},
             {"CMDF", "Lines of the Command file"},
             {"STFL", "Lines of the STI file used to run MIRTA"},
             {"NOTE", "[Written by KVDT4B]"}}) {
        to_header("ttoha", h + ".har", h);
        EXPECT_EQ(ha_strings(h + ".har", h), texts{"x"});
        EXPECT_EQ(longname, l) << h;
    }
}

TEST_F(TextHeaders, BackToTextFromEitherStyle) {
    write_text("cmd.txt", command_lines);
    to_header("tto4b", "run.bin");
    to_header("ttoha", "run.har");
    // What comes back is not identical to the source: trailing blanks are gone, and a blank line
    // returns as a line of one blank.
    const texts expected{"method = gragg ;", " ", "steps = 2 4 6 ;", "updated file sowing = bed_after.dat ;", " "};
    for (const auto& [action, file] : std::vector<std::pair<std::string, std::string>>{{"4btot", "run.bin"},
                                                                                        {"hatot", "run.har"}}) {
        // Both are cleared so that the copy itself must report the header as found and count its
        // lines.
        totlin = 0;
        headfd = false;
        from_header(action, file, action + ".txt");
        EXPECT_TRUE(headfd);
        EXPECT_EQ(totlin, 5);
        EXPECT_EQ(test_support::lines_of(test_support::read_file(action + ".txt")), expected) << action;
    }
}

TEST_F(TextHeaders, DirectAccessFilesBothWays) {
    const texts lines{"first record", "", "third record with more words"};
    write_direct("cmd.da", lines);
    // An input here: the copy is told how many records to take. It is set again before the second
    // copy.
    totlin = 3;
    to_header("dto4b", "da.bin");
    const texts r = test_support::framed_records("da.bin");
    ASSERT_EQ(r.size(), 5u);
    // The string length is again that of the longest trimmed line, 28, and not the record length
    // of 40.
    EXPECT_EQ(r[1], "    " + int4(3) + int4(28));
    EXPECT_EQ(r[4], "    third record with more words");
    totlin = 3;
    to_header("dtoha", "da.har");
    EXPECT_EQ(ha_strings("da.har", "CMDF"), (texts{"first record", "", "third record with more words"}));
    for (const auto& [action, file] : std::vector<std::pair<std::string, std::string>>{{"4btod", "da.bin"},
                                                                                        {"hatod", "da.har"}}) {
        // In this direction the count is a result, so it starts from a wrong value.
        totlin = 0;
        from_header(action, file, action + ".da");
        EXPECT_EQ(totlin, 3);
        texts want;
        // Lines stored with 28 characters are padded out to the full 40 of a direct-access record.
        for (const auto& l : lines) want.push_back(fixed::make(l, recl));
        EXPECT_EQ(read_direct(action + ".da", 3), want) << action;
    }
}

TEST_F(TextHeaders, FourByteHeaderCopiedBetweenFiles) {
    write_text("cmd.txt", command_lines);
    to_header("tto4b", "one.bin", "STFL");
    // Both sides are "4b" files in this copy, so text_unit holds an unformatted file.
    open_4b("one.bin", false, text_unit);
    open_4b("two.bin", true);
    // A record already on the target shows that the copy carries on from the current position and
    // does not rewind or replace.
    const std::string already = "XXXX";
    ASSERT_EQ(units::write_record(bin_unit, std::as_bytes(std::span(already))), 0);
    kvdt4b("4bto4b", text_unit, bin_unit, 0, "STFL", headfd, totlin, errmes);
    close(text_unit);
    close(bin_unit);
    EXPECT_TRUE(headfd);
    EXPECT_EQ(totlin, 5);
    // The expected target is that record followed by the records of the source, unchanged,
    // including the tag and the counts.
    texts want = test_support::framed_records("one.bin");
    want.insert(want.begin(), already);
    EXPECT_EQ(test_support::framed_records("two.bin"), want);
}

TEST_F(TextHeaders, MissingHeaderLeavesTheTargetAlone) {
    write_text("cmd.txt", command_lines);
    to_header("tto4b", "run.bin");
    to_header("ttoha", "run.har");
    for (const auto& [action, file] : std::vector<std::pair<std::string, std::string>>{
             {"4btot", "run.bin"}, {"hatot", "run.har"}, {"4btod", "run.bin"}, {"hatod", "run.har"}}) {
        // Starts as true so that a copy which left the flag alone would fail. The files hold CMDF
        // while STFL is asked for.
        headfd = true;
        from_header(action, file, "none", "STFL");
        EXPECT_FALSE(headfd) << action;
        // The file exists because the helper opened it; it must hold nothing, not even a blank
        // line or record.
        EXPECT_EQ(test_support::read_file("none"), "") << action;
    }
    open_4b("run.bin", false, text_unit);
    open_4b("copy.bin", true);
    headfd = true;
    kvdt4b("4bto4b", text_unit, bin_unit, 0, "STFL", headfd, totlin, errmes);
    close(text_unit);
    close(bin_unit);
    EXPECT_FALSE(headfd);
    EXPECT_EQ(test_support::read_file("copy.bin"), "");
}

TEST_F(TextHeaders, BlankCountHeader) {
    har_test::open_har(bin_unit, "nb.har", true);
    int32_t n = 4;
    kvflnb("wr", bin_unit, n, errmes);
    har_test::close_har(bin_unit);
    const auto h = har_test::headers_of(scratch.str(), "nb.har");
    ASSERT_EQ(h.count("XXNB"), 1u);
    // The single number is stored as a 1 by 1 integer matrix, not as a plain list.
    EXPECT_EQ(h.at("XXNB").head, "header XXNB layout=2I type=i storage=FULL dims=1,1");
    EXPECT_EQ(h.at("XXNB").values, texts{"4"});
    EXPECT_TRUE(h.at("XXNB").has("longname How many blanks before each non-header record on this file"));
    // Read back: the value stored, or 4 on a file without XXNB.
    har_test::open_har(bin_unit, "nb7.har", true);
    // A value other than 4, since 4 is also the answer for a file without the header and would not
    // show that the stored number was read.
    n = 7;
    kvflnb("wr", bin_unit, n, errmes);
    har_test::close_har(bin_unit);
    har_test::open_har(bin_unit, "nb7.har", false);
    n = 0;
    kvflnb("rd", bin_unit, n, errmes);
    EXPECT_EQ(n, 7);
    har_test::close_har(bin_unit);
    write_text("cmd.txt", {"a"});
    // An ordinary header-array file with a CMDF header and no XXNB, for the default.
    to_header("ttoha", "plain.har");
    har_test::open_har(bin_unit, "plain.har", false);
    n = 0;
    kvflnb("rd", bin_unit, n, errmes);
    EXPECT_EQ(n, 4);
    const auto o = run_state::must_stop([&] { kvflnb("rw", bin_unit, n, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION:rw")) << o.out;
    har_test::close_har(bin_unit);
}

TEST_F(TextHeaders, StopsOnTheCallAndOnDamagedHeaders) {
    write_text("cmd.txt", command_lines);
    write_text("empty.txt", {});  // a text source gives at least one line
    // A "4b" header whose string length is over the line buffer, one with a negative line
    // count, and one whose line record is shorter than its string length.
    for (const auto& [file, count] : std::vector<std::pair<std::string, std::string>>{
             {"long.bin", "    " + int4(1) + int4(513)},
             {"negative.bin", "    " + int4(-2) + int4(5)},
             {"short.bin", "    " + int4(1) + int4(30)}}) {
        open_4b(file, true);
        // The three files differ only in the counts; the tag and the short line record "    abc"
        // are the same, so each stop is down to the counts.
        for (const std::string& body : {std::string("CMDF"), count, std::string("    abc")}) {
            ASSERT_EQ(units::write_record(bin_unit, std::as_bytes(std::span(body))), 0);
        }
        close(bin_unit);
    }
    texts wide{std::string(45, 'w')};
    write_text("wide.txt", wide);
    // The 45 characters are stored whole although recl is 40, because the source is a text file.
    // The conflict arises only when the header is copied back into 40-character records.
    to_header("tto4b", "wide.bin", "CMDF", "wide.txt");
    to_header("ttoha", "wide.har", "CMDF", "wide.txt");
    // Each case is kept as a function so that nothing happens until fresh_run calls it.
    struct row {
        std::function<void()> call;
        const char* text;
    };
    // The first three cases open no file, so their stops come from the arguments: an unknown
    // action, a record length of 513, and a header name of three characters.
    const std::vector<row> rows{
        {[&] { kvdt4b("copy", text_unit, bin_unit, recl, "CMDF", headfd, totlin, errmes); },
         "E-Unexpected ACTION: copy"},
        {[&] { kvdt4b("dtoha", text_unit, bin_unit, 513, "CMDF", headfd, totlin, errmes); }, "E-MMLINE is too small"},
        {[&] { kvdt4b("tto4b", text_unit, bin_unit, 0, "CMD", headfd, totlin, errmes); }, "E-HEADER problem"},
        {[&] { from_header("4btot", "long.bin", "out.txt"); }, "E-MMLINE is too small"},
        {[&] { from_header("4btot", "negative.bin", "out.txt"); }, "E-Read error"},
        {[&] { from_header("4btot", "short.bin", "out.txt"); }, "E-Read error"},
        {[&] { from_header("4btod", "wide.bin", "out.da"); }, "E-LLDAF,MAXL problem"},
        {[&] { from_header("hatod", "wide.har", "out.da"); }, "E-ChLRead is too large"},
        {[&] {
             // An empty source stops at its first read, so no header with zero lines is made from
             // a text file.
             open_text("empty.txt", false);
             open_4b("e.bin", true);
             kvdt4b("tto4b", text_unit, bin_unit, 0, "CMDF", headfd, totlin, errmes);
         },
         "end of file reached during\n     a read statement from unit number 62"},
    };
    for (const row& r : rows) {
        const auto o = run_state::fresh_run(r.call);
        EXPECT_NE(o.status, -1) << r.text;
        EXPECT_TRUE(contains(o.out, r.text)) << r.text << "\n" << o.out;
        // A stop inside a helper skips the helper's own closes, so both units are closed here
        // before the next case uses them.
        units::close(text_unit, units::close_mode::keep);
        units::close(bin_unit, units::close_mode::keep);
    }
}

}  // namespace
