// The trade program's runs on header-array files that the independent writer made: data of a
// type that the coefficient's array cannot take, shocks read from one slice of a labelled
// header, and set and element descriptions that disagree with the data or with themselves.
// Each refusal is an ordinary error (exit status 1) that leaves no result file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/framed_records.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

// A JSON header of the writer: name, layout and type, dimensions, and what follows them
// ("values", "sets" ...).
std::string header(const std::string& name, const std::string& layout, const std::string& type,
                   const std::string& dims, const std::string& rest) {
    return R"({"name":")" + name + R"(","layout":")" + layout + R"(","type":")" + type + R"(","dims":[)" + dims +
           "]," + rest + "}";
}
std::string ones(int n) {
    std::vector<float> v(static_cast<std::size_t>(n), 1.0f);
    return R"("values":)" + har_test::json_reals(v);
}
std::string set_k(const std::string& name, const std::vector<std::string>& elements) {
    return R"({"name":")" + name + R"(","status":"k","elements":)" + har_test::json_texts(elements) + "}";
}
const std::string input_set = set_k("INPUT", {"toil", "plant"});
const std::string area_set = set_k("AREA", {"dale", "fen"});

// The model's data headers up to WLEV, the fourth it reads, with WLEV as given.
std::string data_with_wlev(const std::string& wlev) {
    return har_test::json_list({header("VFAC", "V3", "r", "2,3,2", ones(12)), header("VFLO", "V3", "r", "3,2,2", ones(12)),
                                header("SIGW", "V3", "r", "3", ones(3)), wlev});
}

class trade_header_files : public trade_run {
protected:
    // A run of one Euler step from the data file `data` with the given shock statements.
    test_support::child_result run_on(const std::string& data, const std::string& shocks) {
        std::string cmf = command_file("bad", "euler", "1", shocks);
        cmf.replace(cmf.find("trade.har"), 9, data);
        return run("bad", cmf);
    }
    void expect_refused(const test_support::child_result& r, const std::vector<std::string>& messages) {
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& m : messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
        EXPECT_FALSE(fs::exists(dir.file("bad-upd.har")));
    }
};

// A header whose data the coefficient's array of 4-byte reals cannot take ends the run where
// the READ statement reads it, naming the two types, the file and the header.
TEST_F(trade_header_files, data_of_a_type_the_coefficient_cannot_take_end_the_run) {
    const struct {
        const char* what;
        std::string wlev;
        std::string line;
    } cases[] = {
        {"old-style integers", header("WLEV", "2I", "i", "2,2", R"("values":[1,2,3,4])"),
         "   Can not read 4byte Integer into array of type 4byte Real      \n"},
        {"new-style texts", header("WLEV", "V3", "c", "2,2", R"("values":["a","b","c","d"])"),
         "   Can not read Character into array of type 4byte Real      \n"},
        {"new-style logicals", header("WLEV", "V3", "l", "2,2", R"("values":[1,0,1,0])"),
         "   Can not read Logical into array of type 4byte Real      \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        har_test::oracle_write(dir.str(), "typed.har", data_with_wlev(c.wlev));
        const auto r = run_on("typed.har", "shock supf(\"toil\",\"dale\") = 20 ;\n");
        expect_refused(r, {" Reading WLEV(INPUT,AREA)\n " + c.line,
                           " %%Error-Encountered error while reading file \"typed.har\" at header \"WLEV\"\n",
                           "(E-incompatible data types on file and demanded by user)"});
    }
}

}  // namespace

// The shocks of one slice of a labelled header (the column of an area) are the values typed
// out one by one: the run gives the same results.
TEST_F(trade_header_files, a_shock_from_one_slice_of_a_labelled_header_is_its_values) {
    const std::vector<float> shk{20.0f, 5.0f, 7.0f, 9.0f};  // SH(INPUT,AREA): (toil,dale) (plant,dale) ...
    har_test::oracle_write(dir.str(), "shk.har",
                           har_test::json_list({header("SH", "V3", "r", "2,2",
                                                       R"("coefficient":"SHK","sets":[)" + input_set + "," + area_set +
                                                           R"(],"values":)" + har_test::json_reals(shk))}));
    const results typed = solved("typed", command_file("typed", "euler", "1",
                                                       "shock supf(\"toil\",\"dale\") = 20 ;\n"
                                                       "shock supf(\"plant\",\"dale\") = 5 ;\n"));
    const auto r = run("sliced", command_file("sliced", "euler", "1",
                                              "shock supf(INPUT,\"dale\") = file shk.har header \"SH\" slice \"DALE\" ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  Component 1, value 20.00000 ;  component 2, value 5.000000\n")) << r.out;
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(results_of(headers("sliced.sl4")), typed);
}

// A slice the file cannot give ends the run with the reason, an ordinary error.
TEST_F(trade_header_files, slices_the_file_cannot_give_end_the_run) {
    const std::string two_areas = R"("sets":[)" + area_set + "," + area_set + "],";
    std::string eight_sets = area_set;
    for (int k = 1; k <= 7; ++k) eight_sets += "," + set_k("S" + std::to_string(k), {"a", "b"});
    har_test::oracle_write(
        dir.str(), "shk.har",
        har_test::json_list(
            {header("SH", "V3", "r", "2,2", R"("sets":[)" + input_set + "," + area_set + "]," + ones(4)),
             header("FLOW", "V3", "r", "2,2", two_areas + ones(4)), header("PLN", "V3", "r", "2,2", ones(4)),
             header("INTS", "V3", "i", "2,2",
                    R"("sets":[)" + input_set + "," + area_set + R"(],"values":[1,2,3,4])"),
             header("UNKN", "V3", "r", "2,2",
                    R"("sets":[{"name":"INPUT","status":"u"},)" + area_set + "]," + ones(4)),
             header("BIG8", "V3", "r", "2,2,2,2,2,2,2,2", R"("sets":[)" + eight_sets + "]," + ones(256))}));
    const struct {
        const char* what;
        std::string shock;
        std::string text;
    } cases[] = {
        {"element on no set", R"(supf(INPUT,"dale") = file shk.har header "SH" slice "hill")",
         " Slice element not found in header \"SH  \"."},
        {"element on two sets", R"(supf(INPUT,"dale") = file shk.har header "FLOW" slice "dale")",
         " Found two slice elements in header."},
        {"no labelling", R"(supf(INPUT,"dale") = file shk.har header "PLN" slice "dale")",
         " Header must be numeric and contain full set and element labelling"},
        {"integers", R"(supf(INPUT,"dale") = file shk.har header "INTS" slice "dale")",
         " Header must be numeric and contain full set and element labelling"},
        {"a set without element names", R"(supf(INPUT,"dale") = file shk.har header "UNKN" slice "dale")",
         " All sets must have known elements but set INPUT does not"},
        {"more dimensions than a shock has", R"(supf = file shk.har header "BIG8" slice "dale")",
         " Slice has 8 dimensions but at most 7 can be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run_on("trade.har", "shock " + c.shock + " ;\n");
        expect_refused(r, {c.text + "\n", "(E - error reading slice of header array)"});
    }
    // A slice of more values than the components shocked.
    const auto r = run_on("trade.har", "shock supf(\"toil\",\"dale\") = file shk.har header \"SH\" slice \"dale\" ;\n");
    expect_refused(r, {"  Expected 1 values in slice \"dale\" at header \"SH\"\n     on file \"shk.har\" but found 2.",
                       "(E-Error reading shocks)"});
}

// A new-style header without its DATA subheader (its records cut out of a sound file) is the
// user's damaged file: refused as such when the file is opened, naming file and header, not
// as an internal error when the header is read.
TEST_F(trade_header_files, a_new_style_header_without_its_data_is_a_damaged_file) {
    har_test::oracle_write(dir.str(), "sound.har", data_with_wlev(header("WLEV", "V3", "r", "2,2", ones(4))));
    const std::vector<std::string> records = test_support::framed_records(dir.file("sound.har"));
    std::string bytes;
    for (std::size_t k = 0; k < records.size(); ++k) {
        // WLEV's name and version records, then DATA's key, description, friends and one block.
        if (k >= 2 && records[k - 2] == "WLEV" && records[k] == "    DATA") {
            k += 3;
            continue;
        }
        const std::string& r = records[k];
        const auto n = static_cast<int32_t>(r.size());
        const std::string word(reinterpret_cast<const char*>(&n), 4);
        bytes += word + r + word;
    }
    ASSERT_LT(bytes.size(), test_support::read_file(dir.file("sound.har")).size());
    std::ofstream(dir.file("nodata.har"), std::ios::binary) << bytes;
    const auto r = run_on("nodata.har", "shock supf(\"toil\",\"dale\") = 20 ;\n");
    expect_refused(r, {"%%Error-Encountered error while reading file \"nodata.har\" at header \"WLEV\"",
                       "(E-Damaged header-array file: new-style header without its DATA subheader)"});
}

// A new-style header whose set and element description disagrees with its dimensions or with
// itself is the user's damaged file: the READ of it ends the run naming file and header, an
// ordinary error (not the internal-error banner of a fault of the program).
TEST_F(trade_header_files, a_set_and_element_description_that_disagrees_is_a_damaged_file) {
    const std::string ware = set_k("WARE", {"grain", "cloth", "tools"});
    const std::string toil_1 = R"({"name":"INPUT","status":"e","element":"toil","number":1})";
    const struct {
        const char* what;
        std::string dims;
        int values;
        std::string sets;
        std::string text;
    } cases[] = {
        {"a set of more names than its dimension", "2,3,2", 12,
         input_set + "," + ware + "," + set_k("AREA", {"dale", "fen", "moor"}), "Dim does not match set size"},
        {"more sets than dimensions", "2,3", 6, input_set + "," + ware + "," + area_set, "More sets than dimensions"},
        {"an element over a dimension of 2", "2,3,2", 12, toil_1 + "," + ware + "," + area_set,
         "Element Index with dim /= 1"},
        {"an element without its number", "1,3,2", 6,
         R"({"name":"INPUT","status":"e","element":"toil"},)" + ware + "," + area_set, "Element without address"},
        {"one set with and without names", "2,3,2", 12,
         input_set + "," + ware + R"(,{"name":"INPUT","status":"u"})", "Found same set with different status"},
        {"one set with two lists of names", "2,3,2", 12, input_set + "," + ware + "," + set_k("INPUT", {"dale", "fen"}),
         "Two Sets with different Elements"},
        {"one element with two names", "1,3,1", 3,
         toil_1 + "," + ware + R"(,{"name":"INPUT","status":"e","element":"plant","number":1})",
         "Two Elements with same ArgPos but different Names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        har_test::oracle_write(dir.str(), "labelled.har",
                               har_test::json_list({header("VFAC", "V3", "r", c.dims,
                                                           R"("sets":[)" + c.sets + "]," + ones(c.values))}));
        const auto r = run_on("labelled.har", "shock supf(\"toil\",\"dale\") = 20 ;\n");
        expect_refused(r, {"%%Error-Encountered error while reading file \"labelled.har\" at header \"VFAC\"",
                           "This happened in routine compile_SE_info", c.text + ")\n"});
    }
}

// An old-style header names its sets letter case and all, and the reader matches a repeated set
// by its exact name; the index it builds matches set names whatever their case. A description
// that the index cannot take (a set given names after the same set without, or two spellings of
// one set that disagree) is the user's damaged file: the run ends naming file and header, with
// the text of the check that refuses it.
TEST_F(trade_header_files, an_old_style_description_the_index_cannot_take_is_a_damaged_file) {
    const std::string ware = set_k("WARE", {"grain", "cloth", "tools"});
    const struct {
        const char* what;
        std::string dims;
        int values;
        std::string sets;
        std::string text;
    } cases[] = {
        {"a set with names after the same set without", "2,3,2", 12,
         R"({"name":"INPUT","status":"u"},)" + ware + "," + set_k("INPUT", {"dale", "fen"}), "(E-Bad Dim for elements)"},
        {"an element of a set without names, in other letters", "2,3,1", 6,
         R"({"name":"INPUT","status":"u"},)" + ware + R"(,{"name":"input","status":"e","element":"toil","number":1})",
         "(E-Can not have element of IntegerSet)"},
        {"one set in two spellings with two lists of names", "2,3,2", 12,
         input_set + "," + ware + "," + set_k("input", {"dale", "fen"}), "(Elements in set do not match)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        har_test::oracle_write(dir.str(), "labelled.har",
                               har_test::json_list({header("VFAC", "RE", "r", c.dims,
                                                           R"("sets":[)" + c.sets + "]," + ones(c.values))}));
        const auto r = run_on("labelled.har", "shock supf(\"toil\",\"dale\") = 20 ;\n");
        expect_refused(r, {"%%Error-Encountered error while reading file \"labelled.har\" at header \"VFAC\"",
                           c.text});
    }
}

// A new-style header damaged inside (its set and element description naming a subheader the
// header does not have or one of a role that describes no argument, its data of a type no
// reader knows) ends the run as the user's damaged
// file, naming file and header, with the reader's own text: never as an internal error.
TEST_F(trade_header_files, a_damaged_new_style_header_names_file_and_header) {
    const struct {
        const char* what;
        std::string after, from, to;  // the first `from` after `after` becomes `to`
        std::string text;
    } cases[] = {
        // VFAC's description: set names and the keys of their subheaders 0003 to 0005.
        {"a set's subheader missing", "SetElStruc", "0004", "0099",
         "(E-SetElStruc names subheader 0099, which is not on the file)"},
        {"a set's subheader of a misspelt role", "", "ElementSet", "ElementSez",
         "(E-SetElStruc names subheader 0003 of role ElementSez, which describes no set or element)"},
        {"data of an unknown type", "    DATA", "rtFULL", "ztFULL", "(E-Unknwon data typez)"},
    };
    const std::string ware = set_k("WARE", {"grain", "cloth", "tools"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        har_test::oracle_write(
            dir.str(), "sound.har",
            har_test::json_list({header("VFAC", "V3", "r", "2,3,2",
                                        R"("sets":[)" + input_set + "," + ware + "," + area_set + "]," + ones(12)),
                                 header("VFLO", "V3", "r", "3,2,2", ones(12)), header("SIGW", "V3", "r", "3", ones(3)),
                                 header("WLEV", "V3", "r", "2,2", ones(4))}));
        std::string bytes = test_support::read_file(dir.file("sound.har"));
        const std::size_t at = bytes.find(c.from, bytes.find(c.after));
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, c.from.size(), c.to);
        std::ofstream(dir.file("damaged.har"), std::ios::binary) << bytes;
        const auto r = run_on("damaged.har", "shock supf(\"toil\",\"dale\") = 20 ;\n");
        expect_refused(r, {"%%Error-Encountered error while reading file \"damaged.har\" at header \"VFAC\"", c.text});
    }
}
