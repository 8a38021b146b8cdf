// describe SOURCE.json OUTPUT: writes OUTPUT.axs and OUTPUT.axt, the description files of
// the model that SOURCE describes. An inconsistent source is refused with a message that
// names the entry, and nothing is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/kv_callinfo.h"
#include "description_files.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: describe SOURCE.json OUTPUT (writes OUTPUT.axs and OUTPUT.axt)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "describe: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    kv_callinfo::init_callinfo(0.05f, false, 55);
    const std::string output = argv[2];
    describe::description d;
    try {
        d = describe::describe_source(text.str());
    } catch (const std::exception& e) {  // source_error, or a JSON value of the wrong kind
        std::fprintf(stderr, "describe: %s: %s\n", argv[1], e.what());
        return 1;
    }
    try {
        describe::write_statement_file(output + ".axs", d);
        describe::write_table_file(output + ".axt", d);
    } catch (const describe::write_error& e) {
        // Never leave one file of the pair without the other.
        std::error_code ignored;
        std::filesystem::remove(output + ".axs", ignored);
        std::filesystem::remove(output + ".axt", ignored);
        std::fprintf(stderr, "describe: %s\n", e.what());
        return 1;
    }
    return 0;
}
