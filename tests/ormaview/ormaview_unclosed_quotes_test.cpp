// A quote left open in an extra statement is the user's typo: the run ends as the user's
// error, naming the statement and saying that its quote is not closed, never as an internal
// error.
#include <gtest/gtest.h>

#include <string>

#include "support/child.h"
#include "small_view_run.h"
#include "view_database.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Statements 1 to 3; the extra statements follow.
const std::string inputs = "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\n";
const std::string out_file = "xfile (new) XOUT ;\nfile XOUT = extra.har ;\n";

class ormaview_unclosed_quotes : public view_test::small_view_run {};

// The write and display parsers run past the statement's ";" into the end of its text, and
// the run names the statement and keeps the stop's text; the set, file and transfer parsers
// refuse the same typo at the quote with a report of their own (`named` empty).
TEST_F(ormaview_unclosed_quotes, are_the_users_error) {
    struct typo {
        std::string what, cmf, named;
    };
    const typo cases[] = {
        {"a display", inputs + "xdisplay IMPHOME(\"cloth\",\"west) ;\n", "statement number 4"},
        {"a write", inputs + out_file + "xwrite IMPHOME(\"cloth\",\"west) to file XOUT ;\n",
         "statement number 6"},
        {"the last statement, no line end after it",
         inputs + "xdisplay SAVING ;\nxdisplay IMPHOME(\"cloth\",\"west) ;", "statement number 5"},
        {"a set of elements", inputs + "xset NEWGOODS (\"cloth\",\"coal) ;\n", ""},
        {"a set expression", inputs + "xset NEWGOODS = GOODS - (\"cloth\",\"coal) ;\n", ""},
        {"a subset", inputs + "xsubset GOODS is subset of \"GOODS ;\n", ""},
        {"a file", inputs + "xfile (new) XOUT \"a.har\",\"b.har ;\n", ""},
        {"a transfer", inputs + "xtransfer \"AB\",\"CD ;\n", ""},
    };
    for (const typo& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        if (c.named.empty()) continue;
        EXPECT_TRUE(contains(r.out, "%% Command file " + c.named + ": a quote in it is not closed")) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-EOF encountered)")) << r.out;
    }
}

}  // namespace
