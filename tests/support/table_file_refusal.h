// The end of a run whose description files' table file (.axt) its reader refuses: the user's
// error (status 1) with the line naming the header and the file, never an internal error.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/child.h"

namespace test_support {

// `what` is the line's text after "': ", without its full stop.
inline void expect_table_file_refused(const child_result& r, const std::string& header, const std::string& file,
                                      const std::string& what) {
    const auto has = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::string line = " %% Header '" + header + "' of auxiliary table file '" + file + "': " + what + ".";
    EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
    EXPECT_TRUE(has(r.out, "(E-Bad auxiliary table file)")) << r.out;
    EXPECT_FALSE(has(r.out + r.err, "internal program error")) << r.out << r.err;
    EXPECT_FALSE(has(r.out + r.err, "Uncaught exception")) << r.out << r.err;
}

}  // namespace test_support
