// Damage to the headers that a run's saved files open with (XXWT, how the file is written,
// and MODL, the model it was made for), met as a run reads them back: the user's error with a
// line naming the file, never the internal-error banner.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "har/model_headers.h"
#include "har/write_style.h"
#include "har_test_files.h"

namespace {

using namespace har_test;

std::string word(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }
std::string record(const std::string& body) {
    return word(static_cast<int32_t>(body.size())) + body + word(static_cast<int32_t>(body.size()));
}
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// A header of strings in the layout the saved files write: its name, its type record (its
// total and string length last) and one data record (the records to come, the total and the
// count in it, then the strings).
std::string strings_header(const std::string& name, const std::vector<std::string>& values, std::size_t length,
                           int32_t total) {
    const std::string type = "    1CFULL" + padded("Header of a saved file", 70) + word(2) + word(total) +
                             word(static_cast<int32_t>(length));
    std::string data = "    " + word(1) + word(total) + word(static_cast<int32_t>(values.size()));
    for (const std::string& v : values) data += padded(v, length);
    return record(padded(name, 4)) + record(type) + record(data);
}

std::string saved_file(const std::string& style, int32_t style_total = 1) {
    return strings_header("XXWT", {style}, 2, style_total) +
           strings_header("MODL", {"ledger", "7", "sample of the saved headers"}, 60, 3);
}

class SavedFileHeads : public har_test::har_test {};

TEST_F(SavedFileHeads, DamageIsTheUsersErrorNamingTheFile) {
    struct damage {
        std::string what;
        std::string bytes;
        bool model;  // read MODL too, the file indexed
        std::vector<std::string> said;
    };
    std::string lengths = saved_file("ha");
    lengths.replace(12 + 4 + 92, 4, word(93));  // the closing length of XXWT's type record
    std::string version = saved_file("ha");
    version.replace(version.find("7 "), 1, "x");
    const std::vector<damage> cases = {
        {"a style that is neither", saved_file("zz"), false,
         {" %% Header 'XXWT' of file 'saved.har' says neither 'ha' nor '4b'.",
          "(E-Unexpected WriteType:zz)"}},
        {"two styles", saved_file("ha", 2), false,
         {" %% The records of file 'saved.har' do not hold what they say: the file is damaged.",
          "(E-Parameter value problem)"}},
        {"record lengths that differ", lengths, false,
         {" %% The record at byte 13 of file 'saved.har' opens with length 92 but closes with 93: the file is damaged.",
          "(E-Mismatch in records length)"}},
        {"a version that is no number", version, true,
         {"Header 'MODL' of file 'saved.har' gives the model version \"x\", not a whole number.",
          "(E-Problem getting model version number)"}},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        const auto o = run_state::fresh_run([&] {
            std::ofstream("saved.har", std::ios::binary) << d.bytes;
            std::string errmes(70, ' ');
            if (d.model) {
                open_har(52, "saved.har", false);
                std::string model(8, ' '), modeli(60, ' ');
                int32_t versio = 0;
                rmodel(52, true, "ha", model, versio, modeli, errmes);
                return;
            }
            units::open_options opened;
            opened.status = units::file_status::old_file;
            opened.form = units::file_form::unformatted;
            opened.access = units::file_access::stream;
            ASSERT_EQ(units::open(52, "saved.har", opened), 0);
            std::string style(2, ' ');
            kvflwt("rd", 52, style, errmes);
        });
        EXPECT_EQ(o.status, 1) << o.out;
        for (const std::string& s : d.said) EXPECT_TRUE(run_state::contains(o.out, s)) << s << "\n" << o.out;
        EXPECT_FALSE(run_state::contains(o.out, "internal program error")) << o.out;
        units::reset();
        har_files::vars().reset();
    }
}

// The undamaged file reads back: its style and its model.
TEST_F(SavedFileHeads, AnUndamagedFileReadsBack) {
    const auto o = run_state::fresh_run([&] {
        std::ofstream("saved.har", std::ios::binary) << saved_file("ha");
        open_har(52, "saved.har", false);
        std::string errmes(70, ' '), style(2, ' '), model(8, ' '), modeli(60, ' ');
        kvflwt("rd", 52, style, errmes);
        EXPECT_EQ(style, "ha");
        int32_t versio = 0;
        rmodel(52, true, "ha", model, versio, modeli, errmes);
        EXPECT_EQ(model, "ledger  ");
        EXPECT_EQ(versio, 7);
    });
    EXPECT_EQ(o.status, -1) << o.out;
    units::reset();
    har_files::vars().reset();
}

}  // namespace
