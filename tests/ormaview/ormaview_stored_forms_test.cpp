// The same database stored in every form a header-array file may hold it in (old-style real
// arrays full or sparse, new-style arrays of 4- or 8-byte reals full or sparse, sets as old-style
// or new-style texts, full or sparse) gives the view program the same values: its summaries
// equal those of the plain database.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace {

const std::string cmf = "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\n";

TEST(ormaview_stored_forms, every_stored_form_of_the_database_gives_the_same_summaries) {
    const view_test::database d = view_test::small_database();
    const auto run = [&](const std::string& sets, const std::string& data) {
        test_support::scratch_dir dir;
        har_test::oracle_write(dir.str(), "sets.har", sets);
        har_test::oracle_write(dir.str(), "data.har", data);
        std::ofstream(dir.file("run.cmf")) << cmf;
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 0) << r.out;
        return har_test::dump_without_creation(dir.str(), "view.har");
    };
    const std::string plain = run(d.sets_json(), d.data_json());
    ASSERT_NE(plain.find("header "), std::string::npos);

    struct form {
        const char* what;
        std::string sets_layout, sets_storage;
        view_test::database::stored_form data;
    };
    const std::vector<form> forms = {
        {"old-style sparse reals", "1C", "FULL", {"RE", 'r', "SPSE"}},
        {"new-style reals", "1C", "FULL", {"V3", 'r', "FULL"}},
        {"new-style sparse reals", "1C", "FULL", {"V3", 'r', "SPSE"}},
        {"new-style 8-byte reals", "1C", "FULL", {"V3", 'd', "FULL"}},
        {"new-style sparse 8-byte reals", "1C", "FULL", {"V3", 'd', "SPSE"}},
        {"new-style sets", "V3", "FULL", {}},
        {"new-style sparse sets", "V3", "SPSE", {}},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(run(d.sets_json(f.sets_layout, f.sets_storage), d.data_json(f.data)), plain);
    }
}

}  // namespace
