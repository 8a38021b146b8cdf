// The later names of the extra WRITE(TABLE) statements, counted at the start for the room of
// the sets of one element they add.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/table_write_names.h"
#include "statement_store.h"

namespace {

TEST(table_write_names, each_colon_of_an_unused_write_is_a_later_name) {
    struct names_case {
        std::vector<std::string> statements;
        int32_t later;
    };
    const names_case cases[] = {
        {{"xwrite (table) VALA(\"r1\",\"c1\") : VALB : VALC to file XT ;"}, 2},
        {{"xwrite VALA to file XT ;", "xdisplay VALA(\"r1\",\"c1\") ;"}, 0},
        {{"xwrite (table) VALA : VALB to file XT ;", "xset ONE = TWO union THREE ;",
          "xwrite (table) VALA(\"r2\",\"c2\") : VALB : VALC : VALD to file XT header \"TW:O\" ;"},
         1 + 3 + 1},  // the ":" of the header's name over-counts
        {{}, 0},
    };
    for (const names_case& c : cases) {
        SCOPED_TRACE(c.statements.empty() ? std::string("no statement") : c.statements.front());
        EXPECT_EQ(table_write_names::later_names(statement_store_test::store_of(c.statements)), c.later);
    }
}

TEST(table_write_names, a_used_statement_is_not_counted) {
    kvcm::statement_store store = statement_store_test::store_of(
        {"xwrite (table) VALA : VALB to file XT ;", "xwrite (table) VALA : VALB : VALC to file XT ;"});
    store.st(1) = -store.st(1);
    EXPECT_EQ(table_write_names::later_names(store), 2);
}

}  // namespace
