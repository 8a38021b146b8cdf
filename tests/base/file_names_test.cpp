/*
 * Checks how file names are joined, given other suffixes and shortened, and how temporary files
 * are made and folders emptied. Names travel in fixed-width texts padded with blanks, so many
 * expectations concern the width as well as the name. Calls that must end the run go through
 * must_stop, which gives back the status and the output, while errmes holds the reason. The
 * temporary name tests work on real files in the current folder, where each file made changes the
 * next free number.
 */
#include "base/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/directory_listing.h"
#include "support/run_state.h"

namespace fs = std::filesystem;

namespace {

class FileNames : public run_state::dir_test {
protected:
    std::string errmes = std::string(80, ' ');
};

// For an all-blank text the search finds nothing and its result plus 1 wraps to 0, which gives an
// empty string.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// Opening the stream also empties a file that is already there.
void touch(const fs::path& p, const std::string& content = "") { std::ofstream(p) << content; }

// Each "../" takes one folder off the directory, and at the root there is nothing left to take, so
// "/" with "../x.har" gives /x.har. "./" is dropped wherever it stands, and "a/./b/../c.har"
// becomes a/c.har.
TEST_F(FileNames, FullPathTable) {
    const std::vector<std::array<std::string, 3>> cases = {
        {"/work/", "data.har", "/work/data.har"},
        {"/work", "./data.har", "/work/data.har"},
        {"/work/x", "../data.har", "/work/data.har"},
        {"/work", "sub/../data.har", "/work/data.har"},
        {"/w", "a/./b/../c.har", "/w/a/c.har"},
        {"/work", "/abs/x.har", "/abs/x.har"},       // a rooted name is the result
        {"/", "x.har", "/x.har"},                    // the root keeps its separator
        {"/a", "../x.har", "/x.har"},
        {"/", "../x.har", "/x.har"},
        {"rel//", "sub/f", "rel/sub/f"},
        {"", "sub/f", "sub/f"},
        {"/w", "sub\\f", "/w/sub\\f"},               // no separator conversion
        {"/w with blank", "f g", "/w with blank/f g"},
    };
    for (const auto& [dir, rel, expected] : cases) {
        std::string full(40, '?');
        // The blanks added to both names must not end up inside the joined path.
        kvflpn(dir + "   ", rel + "  ", full, errmes);
        EXPECT_EQ(trimmed(full), expected) << dir << " + " << rel;
        EXPECT_EQ(full.size(), 40u);
    }
    std::string full(40, ' ');
    kvflfn("/d", "f", full, errmes);
    EXPECT_EQ(trimmed(full), "/d/f");
}

// A name beginning with "." other than "./" and "../" is an ordinary component (a hidden
// file), anywhere in the relative name.
TEST_F(FileNames, FullPathKeepsNamesBeginningWithAFullStop) {
    // In the third row "../" removes v, .x stays as a name and "./" goes, which gives /w/.x/y. A
    // bare ".." without a separator after it is kept as it stands.
    const std::vector<std::array<std::string, 3>> cases = {
        {"/w", ".hidden", "/w/.hidden"},
        {"/w", "sub/.cfg/x.cmf", "/w/sub/.cfg/x.cmf"},
        {"/w/v", "../.x/./y", "/w/.x/y"},
        {"/w", "..", "/w/.."},
    };
    for (const auto& [dir, rel, expected] : cases) {
        std::string full(40, ' ');
        kvflpn(dir, rel, full, errmes);
        EXPECT_EQ(trimmed(full), expected) << rel;
        EXPECT_EQ(trimmed(errmes), "") << rel;
    }
}

TEST_F(FileNames, FullPathIllegalCombinationsStop) {
    // "work" contains no separator, so "../" cannot be resolved against it and the run ends with
    // status 4.
    const std::vector<std::array<std::string, 3>> cases = {
        {"work", "../x", "E-Expect / in DirectoryName here"},
    };
    for (const auto& [dir, rel, text] : cases) {
        std::string full(40, ' ');
        errmes.assign(80, ' ');
        const auto [status, out] = run_state::must_stop([&] { kvflpn(dir, rel, full, errmes); });
        EXPECT_EQ(status, 4);
        EXPECT_EQ(trimmed(errmes), text);
        EXPECT_NE(out.find("Making full path name. Illegal combination:"), std::string::npos) << out;
        EXPECT_NE(out.find("DirectoryName=\"" + dir + "\""), std::string::npos) << out;
    }
}

// "/ab", a separator and "cdefgh" make 3 + 1 + 6 = 10 characters, which just fits. One more ends
// the run with status 1 and leaves the result blank, not cut off.
TEST_F(FileNames, FullPathLengthLimit) {
    std::string full(10, '?');
    kvflpn("/ab", "cdefgh", full, errmes);  // exactly 10
    EXPECT_EQ(full, "/ab/cdefgh");

    for (const auto& [dir, rel] : std::vector<std::array<std::string, 2>>{{"/ab", "cdefghi"}, {"/abcdefgh", "ij/x"}}) {
        full.assign(10, '?');
        errmes.assign(80, ' ');
        const auto [status, out] = run_state::must_stop([&] { kvflpn(dir, rel, full, errmes); });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(full, std::string(10, ' '));
        EXPECT_EQ(trimmed(errmes), "E-Output name too long");
        EXPECT_NE(out.find("of output name is larger than the allowed maximum of 10."), std::string::npos) << out;
    }
}

// kvchsf replaces a suffix that the name must end with, upper and lower case being different.
// kvcfe replaces whatever follows the last full stop of the file's own name, and appends the
// suffix if there is none.
TEST_F(FileNames, Suffixes) {
    std::string name(12, '?');
    kvchsf("base.har  ", "har ", "sl4", name, errmes);
    EXPECT_EQ(name, "base.sl4    ");
    EXPECT_EQ(run_state::must_stop([&] { kvchsf("base.har", "HAR", "sl4", name, errmes); }).status, 1);
    EXPECT_EQ(trimmed(errmes), "E-OrigFileName does not end with OrigFileSuffix");

    const std::vector<std::array<std::string, 3>> extensions = {
        {"run.cmf", ".log", "run.log"},
        {"run", ".log", "run.log"},
        {"my.dir/run", ".log", "my.dir/run.log"},  // a folder's full stop does not count
        {"../v1.2/run.cmf", ".log", "../v1.2/run.log"},
        {"./noext", ".log", "./noext.log"},
        {"a.b.c", ".x", "a.b.x"},
    };
    for (const auto& [orig, suffix, expected] : extensions) {
        std::string newfn(16, '?');
        kvcfe(orig, suffix, newfn, errmes);
        EXPECT_EQ(trimmed(newfn), expected) << orig;
    }
    std::string tight(7, ' ');
    kvcfe("run.cmf", ".log", tight, errmes);
    EXPECT_EQ(tight, "run.log");
    std::string short_name(6, ' ');
    errmes.assign(80, ' ');
    EXPECT_EQ(run_state::must_stop([&] { kvcfe("run.cmf", ".log", short_name, errmes); }).status, 1);
    EXPECT_EQ(trimmed(errmes), "E-NEWFN not long enough");
}

// kvomsf works in place and keeps the text's length: quotes and suffix go, and blanks fill the
// end. It ignores case, and the full stop stays unless the suffix given includes it, so "cmf"
// leaves "model." but ".cmf" leaves "a b".
TEST_F(FileNames, ShortNameAndSuffixRemoval) {
    std::string shortname(8, '?');
    kvshfn("/a/b.d/c.har", shortname, errmes);
    EXPECT_EQ(shortname, "c.har   ");
    kvshfn("c.har", shortname, errmes);
    EXPECT_EQ(shortname, "c.har   ");

    const std::vector<std::array<std::string, 3>> removals = {
        {"\"model.cmf\"  ", "cmf", "model.       "},
        {"run.CMF", "cmf", "run.   "},
        {"CMF", "cmf", "CMF"},           // a name equal to the suffix stays
        {"run.har", "cmf", "run.har"},
        {"\"a b.cmf\"", ".cmf", "a b      "},
    };
    for (const auto& [in, suffix, expected] : removals) {
        std::string s = in;
        kvomsf(s, suffix, errmes);
        EXPECT_EQ(s, expected) << in;
    }
}

// Tests that make files.
class TemporaryNames : public FileNames {};

// kvtmpn makes the file as well as the name, which is why the second call moves on to 3. An
// existing file is skipped and keeps its content, and a new one is empty and open to its owner
// alone.
TEST_F(TemporaryNames, NewNamesAreCreatedExclusively) {
    touch("kvxx1.tmp", "keep me");
    std::string first(12, ' ');
    std::string second(12, ' ');
    kvtmpn(".tmp", first, errmes);
    kvtmpn(".tmp", second, errmes);
    EXPECT_EQ(first, "kvxx2.tmp   ");
    EXPECT_EQ(second, "kvxx3.tmp   ");
    EXPECT_EQ(test_support::read_file("kvxx1.tmp"), "keep me");
    struct stat st {};
    ASSERT_EQ(::stat("kvxx2.tmp", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);

    // A planted link is an existing name even when its target does not exist.
    fs::create_symlink("victim", "kvxx1.lnk");
    std::string linked(9, ' ');
    kvtmpn(".lnk", linked, errmes);
    EXPECT_EQ(linked, "kvxx2.lnk");
    EXPECT_FALSE(fs::exists("victim"));
    EXPECT_TRUE(errmes.find_first_not_of(' ') == std::string::npos);
}

// The number takes the place of the x characters from the right, so after kvxx9 comes kvx10 and
// the name keeps its length.
TEST_F(TemporaryNames, NumberingAndTheNameToAvoid) {
    for (int i = 1; i <= 9; ++i) touch("kvxx" + std::to_string(i) + ".t");
    std::string fname(7, ' ');
    kvtmpn(".t", fname, errmes);
    EXPECT_EQ(fname, "kvx10.t");

    std::string other(9, ' ');
    // The comparison with the name to avoid ignores case, so KVXX1.W rules out kvxx1.w although no
    // such file exists.
    kvtmn2(".w", "KVXX1.W  ", other, errmes);  // same declared length: avoided
    EXPECT_EQ(other, "kvxx2.w  ");
    kvtmn2(".v", "KVXX1.V", other, errmes);    // other length: never equal
    EXPECT_EQ(other, "kvxx1.v  ");
}

// A folder that holds every numbered name goes on beyond them, and only one that holds every
// name up to 999 stops the run.
TEST_F(TemporaryNames, CrowdedFolderGoesOnThenStops) {
    const auto numbered = [](int i) {
        const std::string n = std::to_string(i);
        // The number is written over the end of "kvxxx": 7 gives kvxx7, 42 gives kvx42 and 100
        // gives kv100.
        return std::string("kvxxx").replace(5 - n.size(), n.size(), n) + ".t";
    };
    for (int i = 1; i <= 99; ++i) touch(numbered(i));
    std::string fname(8, ' ');
    // Besides filling in the name, the call returns the number it took.
    EXPECT_EQ(take_temporary_name(".t", " ", fname, errmes), 100);
    EXPECT_EQ(fname, "kv100.t ");
    kvtmpn(".t", fname, errmes);
    EXPECT_EQ(fname, "kv101.t ");
    EXPECT_TRUE(errmes.find_first_not_of(' ') == std::string::npos);

    // 100 and 101 were made by the two calls above, so this fills the remaining names.
    for (int i = 102; i <= 999; ++i) touch(numbered(i));
    const auto before = test_support::listing(".");
    EXPECT_EQ(run_state::must_stop([&] { kvtmpn(".t", fname, errmes); }).status, 1);
    // On failure the name is left with its x characters unreplaced, and the equal listings show
    // that no file was added or removed.
    EXPECT_EQ(fname, "kvxxx.t ");
    EXPECT_EQ(trimmed(errmes), "E-Unable to create temporary file");
    EXPECT_EQ(test_support::listing("."), before);
}

TEST_F(TemporaryNames, UnwritableDirectoryStops) {
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser can write despite the permissions, so the test is skipped then, after the
    // folder has been made writable again.
    if (::access(".", W_OK) == 0) {
        fs::permissions(".", fs::perms::owner_all);
        GTEST_SKIP() << "directory stays writable (running as root)";
    }
    std::string fname(9, ' ');
    const int status = run_state::must_stop([&] { kvtmpn(".tmp", fname, errmes); }).status;
    fs::permissions(".", fs::perms::owner_all);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(trimmed(errmes), "E-Unable to create temporary file");
}

// The odd names contain shell characters and must be taken literally: a command run from one of
// them would leave pwned or pwned2 behind. Links are removed without touching what they point to,
// and a subfolder stays with its content.
TEST_F(TemporaryNames, ClearingDirectoryDeletesOnlyItsFiles) {
    fs::create_directories("work/sub");
    touch("outside.txt", "stay");
    for (const char* name : {"a.txt", "b c.txt", "$(touch pwned)", "`touch pwned2`", "q\"uote;x", ".hidden"})
        touch(fs::path("work") / name);
    touch("work/sub/inner.txt");
    fs::create_symlink("../outside.txt", "work/link");
    fs::create_directory_symlink("..", "work/up");

    kvdfld("work  ", errmes);

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator("work")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::exists("work/sub/inner.txt"));
    EXPECT_EQ(test_support::read_file("outside.txt"), "stay");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));

    // A folder that does not exist is passed over without a stop or an error text.
    kvdfld("no such directory", errmes);
    EXPECT_TRUE(errmes.find_first_not_of(' ') == std::string::npos);
}

}  // namespace
