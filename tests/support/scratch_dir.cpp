/*
 * Claims a unique directory with mkdtemp and deletes its whole tree on destruction.
 */
#include "support/scratch_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace test_support {

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvine_test_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    // Passing ec keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace test_support
