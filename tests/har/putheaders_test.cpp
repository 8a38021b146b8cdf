// The labelled array writers: the layout each kind of source and labelling gets, the
// values of blocks taken plainly, through subset maps and shifted, read back by the
// library and by the independent reader har_oracle.py (labels included), the copy mode,
// the echo line and the refused combinations.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "har/ha_info_records.h"
#include "har/header_index_types.h"
#include "har/putheaders.h"
#include "har_test_files.h"
#include "oracle_files.h"

namespace {

using namespace har_test;
using run_state::contains;

// Linear offsets (from 0) of a block in column-major order, from the positions (from 1)
// taken in each dimension.
std::vector<int64_t> block_offsets(const std::vector<int64_t>& extents,
                                   const std::vector<std::vector<int64_t>>& taken) {
    // Grows the list one dimension at a time, starting from the single offset 0. For extents 4, 3,
    // 2 and positions {2,3,4}, {1,2,3}, {2}, the list is 1,2,3 after the first dimension, then
    // 1,2,3,5,6,7,9,10,11, and the last dimension adds 12 to each, giving 13 up to 23. An empty
    // `taken` leaves {0}.
    std::vector<int64_t> out{0};
    int64_t stride = 1;
    for (std::size_t d = 0; d < taken.size(); ++d) {
        std::vector<int64_t> next;
        // The new dimension is the outer loop and the offsets found so far the inner one, so the
        // first dimension varies fastest. Swapping the loops would give the same offsets in an
        // order that no longer matches the values in the file.
        for (const int64_t p : taken[d]) {
            for (const int64_t o : out) next.push_back(o + (p - 1) * stride);
        }
        out = next;
        // The stride grows by the full extent of the source, not by how many positions were taken,
        // since the offsets index the whole source array. `extents` may be longer than `taken` but
        // not shorter.
        stride *= extents[d];
    }
    return out;
}

// The second argument is a count, not a last position: run_of(2, 3) is 2, 3, 4.
std::vector<int64_t> run_of(int64_t first, int64_t count) {
    std::vector<int64_t> r;
    for (int64_t k = 0; k < count; ++k) r.push_back(first + k);
    return r;
}

// Source values with their signs alternating and no zeros, unless `zeros_in_ten` of
// every ten are zero.
float single_value(int64_t k, int zeros_in_ten = 0) {
    // With `zeros_in_ten` 7, indexes 0-6, 10-16 and 20-23 of a 24-value source are zero, so 18 of
    // the 24 values are.
    if (k % 10 < zeros_in_ten) return 0.0f;
    // Index 0 gives 0.125 and index 3 gives -1.625. A small multiple of one eighth is exact in
    // single precision, so tests can compare values for equality.
    return static_cast<float>((k % 2 == 0 ? 1.0 : -1.0) * (0.5 * static_cast<double>(k) + 0.125));
}
double double_value(int64_t k) { return static_cast<double>(single_value(k)) + 1e-9; }
// Gives 1, -4, 7, -10 and so on: never zero, and small enough to convert to single precision
// without rounding.
int32_t int_value(int64_t k) { return static_cast<int32_t>(k % 2 == 0 ? 3 * k + 1 : -3 * k - 1); }
// Strings of 20 characters whose last 8 are never written.
std::string string_value(int64_t k) { return fixed::make("s" + std::to_string(k), 12) + "tail6789"; }

// The lines the independent reader prints for each header of a file, by header name.
std::map<std::string, std::vector<std::string>> oracle_headers(const std::string& dir, const std::string& file) {
    // Lines are grouped under the header line last seen, and any before the first one go under the
    // empty name. Two headers of the same name would share one entry.
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(::har_test::oracle_dump(dir, file));
    std::string line;
    std::string name;
    while (std::getline(in, line)) {
        // The name runs from character 7, just after "header ", to the next blank. For "header CH
        // layout=1C" the blank is at 9, so two characters are taken.
        if (line.rfind("header ", 0) == 0) name = line.substr(7, line.find(' ', 7) - 7);
        // The header line itself is stored too, which is why callers find the layout in the first
        // line of an entry.
        out[name].push_back(line);
    }
    return out;
}

// Keeps the order of the lines. `rfind` with position 0 can match at the very start only, so it is
// a prefix test.
std::vector<std::string> starting_with(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind(start, 0) == 0) out.push_back(l);
    }
    return out;
}

// The labels of a header as the library's index holds them after the file was indexed,
// in the reader's form: "coefficient ..." and one "set ..." line per argument.
std::vector<std::string> engine_labels(int32_t unit, const std::string& header) {
    using header_info_types::header_info_ref;
    // Walks from the header to its DATA subheader, then to the friends that hold the labels. The
    // text built must match the lines of har_oracle.py exactly, as the tests compare both with the
    // same expected strings.
    header_index_types::header_index_ref h;
    har_files::get_header_index(unit, header, h, false);
    const header_info_ref data = header_index_types::subheader(*h, m_str::str("DATA"));
    std::vector<std::string> lines;
    // Finds a friend through the header's index `h`, captured by reference. The optional friends,
    // SymName and SetElStruc, are tested by the code below before they are used.
    auto friend_of = [&](header_info_types::header_info& of, const std::string& role) {
        header_info_ref f;
        m_str::str key;
        header_index_types::get_header_friend_by_role(*h, of.friends_list, role, f, key);
        return f;
    };
    // Gives an empty string when the record holds no strings, so `front` is never called on an
    // empty list.
    auto first = [](const header_info_ref& f) {
        const auto s = create_header_methods::strings_of(*f);
        return s.empty() ? std::string() : s.front();
    };
    if (const header_info_ref sym = friend_of(*data, "SymName")) lines.push_back("coefficient " + first(sym));
    // A header without this friend has no set labelling, and the result is then at most the
    // coefficient line.
    const header_info_ref structure = friend_of(*data, "SetElStruc");
    if (!structure) return lines;
    const std::vector<std::string> pairs = create_header_methods::strings_of(*structure);
    // The strings come in pairs, the name of an argument followed by the name of the subheader
    // that describes it. The bound k + 1 keeps an unpaired last string from being read past the
    // end.
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        const header_info_ref sub = header_index_types::subheader(*h, m_str::str(pairs[k + 1]));
        const std::string role = sub->role.chars();
        std::string line = "set " + pairs[k];
        // The role of the subheader chooses the form: a set with names lists them separated by
        // commas, a set without names is just "u", and any other role is taken as a single
        // element, written as its name, "#" and its number, as in "set TIME e y2020#2".
        if (role == "ElementSet") {
            const auto names = create_header_methods::strings_of(*sub);
            line += " k";
            for (std::size_t j = 0; j < names.size(); ++j) line += (j ? "," : " ") + names[j];
        } else if (role == "IntegerSet") {
            line += " u";
        } else {
            const header_info_ref address = friend_of(*sub, "ElAddress");
            line += " e " + first(sub) + "#" + std::to_string(address->in_data.i_dat[0]);
        }
        lines.push_back(line);
    }
    return lines;
}

using sizes = std::vector<int64_t>;

// Positions, counts and extents are handed to putv3haess as lists of 15, whatever the number of
// dimensions. padded15({3, 4}, 1) is 3, 4 and thirteen 1s, and an empty list becomes all 1s, the
// first position in every dimension.
sizes padded15(sizes v, int64_t fill) {
    v.resize(15, fill);
    return v;
}

class PutHeaders : public har_test::har_test {
protected:
    // Passed to every writer call. The fixture is built anew for each test, so each one starts
    // with 60 blanks.
    std::string errmes = std::string(60, ' ');
};

// put7re: a 3 x 3 block of a 4 x 3 x 2 source, labelled by a set with names, a set
// with names, an element and a set without names.
struct put7re_case {
    std::string name;
    // Decides the storage expected below: 0 must give full storage and 7 sparse storage.
    int zeros_in_ten;
    std::string storage;
};

TEST_F(PutHeaders, Put7reWritesALabelledBlockThatBothReadersSee) {
    // One pool of element names serves all the sets. `elad` gives the position, from 1, where the
    // names of each argument begin.
    const std::vector<std::string> stel{"food", "mfg", "songs", "usa", "eu", "cn", "y2019", "y2020"};
    std::vector<std::string> stel12;
    for (const std::string& s : stel) stel12.push_back(fixed::make(s, 12));
    const std::vector<std::string> stname{"COM", "REG", "TIME", "PLAIN"};
    // COM starts at 1 and takes as many names as the block has rows, 3, giving food, mfg, songs.
    // REG starts at 4 and gives usa, eu, cn. TIME is the single element at 8, y2020. PLAIN has no
    // names, hence 0.
    const std::vector<int32_t> elad{1, 4, 8, 0};
    // Only the element argument has a number here. It is the 2 seen in "y2020#2", the element's
    // place in its own set, unlike the 8 in `elad`, which is its place in the pool.
    const std::vector<int32_t> elno{0, 0, 2, 0};
    const sizes dimarr{4, 3, 2, 1, 1, 1, 1};
    // The block starts at row 2, column 1 of the second layer and, with the counts below, covers
    // rows 2-4 and all three columns.
    const sizes stpos{2, 1, 2, 1, 1, 1, 1};
    const sizes counts{3, 3, 1, 1, 1, 1, 1};
    const std::vector<put7re_case> cases{{"P7RE", 0, "FULL"}, {"P7SP", 7, "SPSE"}};
    // The sources outlive the writing loop because the expected values are picked from them once
    // the file has been closed and reopened.
    std::vector<std::vector<float>> sources;
    open_har(51, "p7.har", true);
    for (const put7re_case& c : cases) {
        std::vector<float> src;
        for (int64_t k = 0; k < 24; ++k) src.push_back(single_value(k, c.zeros_in_ten));
        sources.push_back(src);
        putheaders::put7re_args a;
        a.unitnr = 51;
        a.header = c.name;
        a.arr = sources.back();
        a.dimarr = dimarr;
        a.stposarray = stpos;
        a.hmtowritearray = counts;
        // One more than the dimensions of the source that exceed size 1. The fourth has size 1 and
        // carries the label PLAIN, so the header must show dims=3,3,1,1.
        a.acdim = 4;
        a.csname = "VCOEF";
        a.ddset = 4;
        a.stname = stname;
        // One letter per argument, in the order of `stname`: k for a set with names, e for an
        // element, u for a set without names.
        a.stelst = "kkeu";
        a.elno = elno;
        a.elad = elad;
        a.mmel = 8;
        a.stel = stel12;
        a.lname = "block of a labelled array";
        putheaders::put7re(a, errmes);
    }
    // The file is closed before the independent reader opens it by name, then reopened for the
    // library's own reading.
    close_har(51);

    const std::vector<std::string> sets{"set COM k food,mfg,songs", "set REG k usa,eu,cn", "set TIME e y2020#2",
                                        "set PLAIN u"};
    const auto dump = oracle_headers(scratch.str(), "p7.har");
    open_har(51, "p7.har", false);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const put7re_case& c = cases[n];
        SCOPED_TRACE(c.name);
        // Offsets 13-15, 17-19 and 21-23. In the sparse case those at 17, 18 and 19 alone are
        // nonzero, so the reader must also put the six zeros back in place.
        const std::vector<int64_t> at = block_offsets(dimarr, {run_of(2, 3), run_of(1, 3), {2}});
        std::vector<std::string> values{"values"};
        for (const int64_t o : at) values.push_back(::har_test::hex_of(sources[n][static_cast<std::size_t>(o)]));
        std::string all_values;
        for (const std::string& v : values) all_values += (all_values.empty() ? "" : " ") + v;
        std::vector<std::string> expected{"header " + c.name + " layout=RE type=r storage=" + c.storage +
                                              " dims=3,3,1,1",
                                          "longname block of a labelled array", "coefficient VCOEF"};
        expected.insert(expected.end(), sets.begin(), sets.end());
        expected.push_back(all_values);
        ASSERT_EQ(dump.count(c.name), 1u);
        // The whole entry is compared, so an extra, missing or misplaced line fails as well as a
        // wrong value.
        EXPECT_EQ(dump.at(c.name), expected);

        std::vector<std::string> labels{"coefficient VCOEF"};
        labels.insert(labels.end(), sets.begin(), sets.end());
        EXPECT_EQ(engine_labels(51, c.name), labels);
        // Filled with 99, which no source value equals, so an element left unread shows up. The
        // shape asked for leaves out the two trailing dimensions of size 1.
        std::vector<float> back(9, 99.0f);
        get(51, c.name, arrays_of(back), {3, 3});
        for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(back[k], sources[n][static_cast<std::size_t>(at[k])]) << k;
    }
}

// putv3haess: one header per case, all in one file.
struct layout_case {
    std::string name;
    char source;                 // r, d, i, c
    sizes dims;                  // extents of the source
    std::vector<std::vector<int64_t>> taken;  // positions taken per dimension
    // Also steers the test: "type=r" and "type=i" are searched for in this text to decide how
    // values are converted and read back.
    std::string head;            // what the reader must print after the header's name
    // Copied to the global `writehav3char` before the header is written. DBL and DBLA differ in
    // it, and go to a real RL header and a double V3 header respectively.
    std::string option = "y";    // the run's new-style option
    bool writeassingle = false;
    bool labelled = false;
    // A positive entry is the number of subsets to go through. `ssdecn` lists the subset numbers
    // for all dimensions one after another, so {2, -1} uses its first two entries for dimension 1
    // and the third for dimension 2.
    std::vector<int32_t> nssmap{};  // subset maps (> 0) or shifts (< 0) per dimension
    std::vector<int32_t> ssdecn{};
    // Longer than what is written, so that the step from string to string in memory and the length
    // on file cannot be confused. CH sets it to 12 to cover the case where the two agree.
    int32_t memory_len = 20;  // characters of a string in memory (12 are written)
};

// Subset tables of the map cases: subset 1 holds positions 4, 2, 5 of a set of five;
// subset 2 holds positions 3, 1 of subset 1; subset 3 is shifted by 1.
const sizes ssmp{4, 2, 5, 3, 1};
// Where the entries of each subset begin in `ssmp`, from 1. Subset 3 is a pure shift and has no
// entries, so its start, 6, lies just past the five that exist.
const sizes ssmpst{1, 4, 6};
// The shift of each subset, 0 for the mapped ones. In the map cases position 1 of dimension 1 is
// entry 1 of subset 2, which is 3, and entry 3 of subset 1 is 5; position 2 gives 1 and then 4.
// Dimension 2 turns 1, 2 into 2, 3.
const sizes ssios{0, 0, 1};

// Neighbouring cases differ in few fields, to show what moves a header to another layout. RLAB and
// LABELLEDV3 have the same data and labels, yet the longer name takes the second from RE to V3. I3
// shows integers of three dimensions stored as reals in RL, and R8D shows eight dimensions going
// to V3, where RL lists seven sizes.
std::vector<layout_case> layout_cases() {
    return {
        {"R2M", 'r', {3, 4}, {run_of(1, 3), run_of(1, 4)}, "layout=2R type=r storage=FULL dims=3,4"},
        {"RLAB", 'r', {3, 4}, {run_of(1, 3), {2}}, "layout=RE type=r storage=FULL dims=3,1", "y", false, true},
        {"DBL", 'd', {3, 4}, {run_of(1, 3), run_of(1, 4)}, "layout=RL type=r storage=FULL dims=3,4,1,1,1,1,1"},
        {"DBLA", 'd', {3, 4}, {run_of(2, 2), run_of(1, 4)}, "layout=V3 type=d storage=FULL dims=2,4", "a"},
        {"DBLS", 'd', {3, 4}, {run_of(1, 3), run_of(3, 2)}, "layout=V3 type=r storage=FULL dims=3,2", "a", true},
        {"DOUBLENEVER", 'd', {3, 4}, {run_of(1, 3), run_of(1, 4)}, "layout=V3 type=r storage=FULL dims=3,4", "n"},
        {"I2", 'i', {3, 4}, {run_of(1, 3), run_of(2, 3)}, "layout=2I type=i storage=FULL dims=3,3"},
        {"I3", 'i', {2, 3, 2}, {run_of(1, 2), run_of(1, 3), run_of(1, 2)},
         "layout=RL type=r storage=FULL dims=2,3,2,1,1,1,1"},
        {"CH", 'c', {4}, {run_of(2, 3)}, "layout=1C type=c storage=FULL dims=3", "y", false, false, {}, {}, 12},
        {"CH2", 'c', {2, 3}, {run_of(1, 2), run_of(1, 3)}, "layout=V3 type=c storage=FULL dims=2,3"},
        {"LABELLEDV3", 'r', {3, 4}, {run_of(1, 3), {2}}, "layout=V3 type=r storage=FULL dims=3,1", "y", false, true},
        {"R8D", 'r', {2, 1, 2, 1, 1, 1, 1, 2}, {{1, 2}, {1}, {1, 2}, {1}, {1}, {1}, {1}, {1, 2}},
         "layout=V3 type=r storage=FULL dims=2,1,2,1,1,1,1,2"},
        // Dimension 1 through subsets 2 then 1 (positions 5, 4), dimension 2 shifted by 1.
        {"MAPS", 'r', {5, 4}, {{5, 4}, {2, 3}}, "layout=2R type=r storage=FULL dims=2,2", "y", false, false, {2, -1},
         {2, 1, 3}},
        {"MAPI", 'i', {5, 4}, {{5, 4}, {2, 3}}, "layout=2I type=i storage=FULL dims=2,2", "y", false, false, {2, -1},
         {2, 1, 3}},
    };
}

// The labelling of the labelled cases: a set with names and one element.
kvbas1_procedures::tphasetandeltinfo com_and_region() {
    kvbas1_procedures::tphasetandeltinfo h;
    h.coeffdimknown = true;
    h.coeffdim = 2;
    h.csname = fixed::make("VCOEF", 40);
    h.setinfoknown = true;
    h.setnames[0] = fixed::make("COM", 40);
    h.setnames[1] = fixed::make("REG", 40);
    h.argstatus[0] = 'k';
    h.argstatus[1] = 'e';
    // Positions from 1 in the pool of names built below. COM takes its three names from 1, and the
    // REG element is name 5, eu, which is number 2 of its own set.
    h.argelad[0] = 1;
    h.argelad[1] = 5;
    h.argelno[1] = 2;
    std::string names;
    // Each name takes a fixed 12 characters and the names are joined without separators. The
    // length and the number of strings set below must agree with this, 7 x 12 = 84 characters, or
    // the names would be cut in the wrong places.
    for (const char* n : {"food", "mfg", "songs", "usa", "eu", "cn", "jp"}) names += fixed::make(n, 12);
    h.stel = std::vector<char>(names.begin(), names.end());
    h.lenstringsinstel = 12;
    h.numstringsinstel = 7;
    return h;
}

// The sources of the cases and the arguments that write one.
struct case_source {
    // All four sources are filled for every case, and the flags set in `args` choose the one that
    // is written.
    std::vector<float> r;
    std::vector<double> d;
    std::vector<int32_t> i;
    std::string c;
    sizes dimarray, stpos, counts;
    kvbas1_procedures::tphasetandeltinfo hsei = com_and_region();
    std::string lname;

    explicit case_source(const layout_case& lc) : lname("case " + lc.name) {
        int64_t n = 1;
        for (const int64_t e : lc.dims) n *= e;
        for (int64_t k = 0; k < n; ++k) {
            r.push_back(single_value(k));
            d.push_back(double_value(k));
            i.push_back(int_value(k));
            // Each string is cut to its length in memory before being appended, so string k starts
            // at k * memory_len. With 12 the tail is gone, with 20 it is still there.
            c += string_value(k).substr(0, static_cast<std::size_t>(lc.memory_len));
        }
        dimarray = padded15(lc.dims, 1);
        for (std::size_t k = 0; k < lc.taken.size(); ++k) {
            // The maps may be shorter than the dimensions, or empty, and a dimension without an
            // entry is taken plainly.
            const bool mapped = k < lc.nssmap.size() && lc.nssmap[k] > 0;
            const bool shifted = k < lc.nssmap.size() && lc.nssmap[k] < 0;
            // Start positions are given as seen before mapping: 1 for a subset map, and one less
            // than the source position for a shift, so taking 2, 3 under shift 1 starts at 1.
            // Without a map, the start is the source position itself.
            stpos.push_back(mapped ? 1 : lc.taken[k].front() - (shifted ? 1 : 0));
            counts.push_back(static_cast<int64_t>(lc.taken[k].size()));
        }
        stpos = padded15(stpos, 1);
        counts = padded15(counts, 1);
    }

    putheaders::putv3haess_args args(const layout_case& lc) const {
        putheaders::putv3haess_args a;
        a.unitnr = 51;
        a.header = lc.name;
        a.numdims = static_cast<int32_t>(lc.dims.size());
        a.dimarray = dimarray;
        a.writefromsingle = lc.source == 'r';
        a.singlearr = r;
        a.writefromdouble = lc.source == 'd';
        a.doublearr = d;
        a.writefromint = lc.source == 'i';
        a.intarr = i;
        a.writefromchar = lc.source == 'c';
        a.chararr = c;
        a.lenstringsinmemory = lc.memory_len;
        a.lenstringstowrite = 12;
        a.writeassingle = lc.writeassingle;
        a.stposarray = stpos;
        a.hmtowritearray = counts;
        a.nssmap = lc.nssmap;
        a.ssdecn = lc.ssdecn;
        a.ssmp = ssmp;
        a.ssmpst = ssmpst;
        a.ssios = ssios;
        a.writse = lc.labelled;
        // Points into this object, so the case_source must still be alive when the arguments are
        // used. The labels are passed in every case, and `writse` says whether they are to be
        // written.
        a.hsei = &hsei;
        a.lname = lname;
        return a;
    }
};

TEST_F(PutHeaders, Putv3haessLayoutsAndBlocksReadBackByBothReaders) {
    const std::vector<layout_case> cases = layout_cases();
    // Held by pointer, so that a source keeps its address while the vector grows, and kept to the
    // end for the expected values.
    std::vector<std::unique_ptr<case_source>> sources;
    open_har(51, "v3.har", true);
    for (const layout_case& lc : cases) {
        sources.push_back(std::make_unique<case_source>(lc));
        kvbas1_variables::vars().writehav3char = lc.option;
        putheaders::putv3haess(sources.back()->args(lc), errmes);
    }
    // The option is global. The 1C test below writes its header without setting it.
    kvbas1_variables::vars().writehav3char = "y";
    close_har(51);

    const auto dump = oracle_headers(scratch.str(), "v3.har");
    open_har(51, "v3.har", false);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const layout_case& lc = cases[n];
        const case_source& s = *sources[n];
        SCOPED_TRACE(lc.name);
        const std::vector<int64_t> at = block_offsets(lc.dims, lc.taken);
        // Doubles and integers stored in a real header are expected after conversion to single
        // precision, both in the hex text and in the numbers read back.
        const bool as_real = lc.head.find("type=r") != std::string::npos;
        std::string values = "values";
        std::vector<double> expected;
        for (const int64_t o : at) {
            const auto k = static_cast<std::size_t>(o);
            switch (lc.source) {
                case 'r': values += " " + ::har_test::hex_of(s.r[k]); expected.push_back(s.r[k]); break;
                case 'd':
                    // For DBL, 0.125 + 1e-9 must appear as the single 0.125, while for DBLA all
                    // the digits of the double must survive.
                    values += " " + (as_real ? ::har_test::hex_of(static_cast<float>(s.d[k])) : ::har_test::hex_of(s.d[k]));
                    expected.push_back(as_real ? static_cast<double>(static_cast<float>(s.d[k])) : s.d[k]);
                    break;
                case 'i':
                    values += " " + (as_real ? ::har_test::hex_of(static_cast<float>(s.i[k])) : std::to_string(s.i[k]));
                    expected.push_back(s.i[k]);
                    break;
                // Strings are compared by their first 12 characters without trailing blanks, so a
                // leaked "tail6789" would be seen.
                default: values += " \"" + std::string(fixed::trim(string_value(o).substr(0, 12))) + "\"";
            }
        }
        ASSERT_EQ(dump.count(lc.name), 1u);
        const std::vector<std::string>& lines = dump.at(lc.name);
        EXPECT_EQ(lines.front(), "header " + lc.name + " " + lc.head);
        EXPECT_EQ(lines.at(1), "longname case " + lc.name);
        EXPECT_EQ(lines.back(), values);
        if (lc.labelled) {
            const std::vector<std::string> labels{"coefficient VCOEF", "set COM k food,mfg,songs", "set REG e eu#2"};
            // The coefficient line is put first and the set lines after it, the order in which
            // `engine_labels` builds its list, so one expected list serves both readers.
            std::vector<std::string> on_file = starting_with(lines, "coefficient ");
            for (const std::string& l : starting_with(lines, "set ")) on_file.push_back(l);
            EXPECT_EQ(on_file, labels);
            EXPECT_EQ(engine_labels(51, lc.name), labels);
        }

        // One size per dimension of the case, including those of size 1, so R8D is read back with
        // eight sizes.
        std::vector<int32_t> shape;
        for (const auto& t : lc.taken) shape.push_back(static_cast<int32_t>(t.size()));
        if (lc.source == 'c') {
            std::vector<m_str::str> back(at.size(), m_str::str("junk"));
            get(51, lc.name, arrays_of(back), shape);
            for (std::size_t k = 0; k < at.size(); ++k) {
                EXPECT_EQ(back[k].chars(), fixed::trim(string_value(at[k]).substr(0, 12))) << k;
            }
        } else if (lc.head.find("type=i") != std::string::npos) {
            // No source integer equals -99, as each is one more than a multiple of 3 with a sign,
            // so an element left unread is detected.
            std::vector<int32_t> back(at.size(), -99);
            get(51, lc.name, arrays_of(back), shape);
            EXPECT_EQ(std::vector<double>(back.begin(), back.end()), expected);
        } else {
            // Real and double headers are both read into doubles, which hold singles exactly, so
            // equality can be asked for.
            std::vector<double> back(at.size(), -99.0);
            get(51, lc.name, arrays_of(back), shape);
            EXPECT_EQ(back, expected);
        }
    }
}

// Old-style 1C headers take the strings' first lenstringstowrite characters, and the data
// records must agree with the type record on that length.
TEST_F(PutHeaders, OneCHeaderHoldsTheLeadingCharactersOfLongerStrings) {
    // The same block as the CH case above, but with the default 20 characters in memory against 12
    // on file.
    const layout_case lc{"CH", 'c', {4}, {run_of(2, 3)}, "layout=1C type=c storage=FULL dims=3"};
    const case_source s(lc);
    open_har(51, "1c.har", true);
    putheaders::putv3haess(s.args(lc), errmes);
    close_har(51);
    const auto dump = oracle_headers(scratch.str(), "1c.har");
    ASSERT_EQ(dump.count("CH"), 1u);
    EXPECT_EQ(dump.at("CH").front(), "header CH " + lc.head);
    EXPECT_EQ(dump.at("CH").back(), "values \"s1\" \"s2\" \"s3\"");
    open_har(51, "1c.har", false);
    std::vector<m_str::str> back(3);
    get(51, "CH", arrays_of(back), {3});
    // The third string taken is the fourth of the source, s3, without its tail.
    EXPECT_EQ(back[2].chars(), "s3");
}

// Copy mode: (source, target) pairs into either style; nothing reaches the file or the
// terminal.
struct copy_case {
    char source;
    char target;
    std::string style;
};

TEST_F(PutHeaders, CopyModeFillsTheTargetAndWritesNothing) {
    // Source 3 x 4, block rows 2-3 of columns 2-3: offsets 4, 5, 7, 8.
    const std::vector<float> r{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Offset 4 holds 4.1, which single precision rounds, and offset 8 holds -1e300, which it
    // cannot hold at all.
    const std::vector<double> d{0, 1, 2, 3, 4.1, 5, 6, 7, -1e300, 9, 10, 11};
    // 16777217 is 2^24 + 1, the first positive integer single precision cannot hold. It becomes
    // 16777216 in a real target but must stay exact in a double or integer one.
    const std::vector<int32_t> i{0, 1, 2, 3, 16777217, 5, 6, 7, 8, 9, 10, 11};
    const sizes dims = padded15({3, 4}, 1);
    const sizes stpos = padded15({2, 2}, 1);
    const sizes counts = padded15({2, 2}, 1);
    const std::vector<int64_t> at{4, 5, 7, 8};
    open_har(51, "copy.har", true);
    for (const copy_case& c : std::vector<copy_case>{{'r', 'r', "nogaps"}, {'r', 'd', "gaps"}, {'d', 'd', "nogaps"},
                                                     {'d', 'r', "gaps"}, {'i', 'i', "gaps"}, {'i', 'r', "nogaps"},
                                                     {'i', 'd', "gaps  "}}) {
        SCOPED_TRACE(std::string(1, c.source) + c.target + c.style);
        const bool gaps = fixed::trim(c.style) == "gaps";
        // Two elements before the start position plus the 12 of a 3 x 4 target. The -1 marks the
        // elements the copy must leave alone.
        std::vector<float> out_r(14, -1.0f);
        std::vector<double> out_d(14, -1.0);
        std::vector<int32_t> out_i(14, -1);
        putheaders::putv3haess_args a;
        a.unitnr = 51;
        a.header = "COPY";
        a.numdims = 2;
        a.dimarray = dims;
        a.stposarray = stpos;
        a.hmtowritearray = counts;
        a.writefromsingle = c.source == 'r';
        a.singlearr = r;
        a.writefromdouble = c.source == 'd';
        a.doublearr = d;
        a.writefromint = c.source == 'i';
        a.intarr = i;
        a.copytooutarray = c.target == 'r';
        a.outarray = out_r;
        a.copytooutarraydbl = c.target == 'd';
        a.outarraydbl = out_d;
        a.copytooutintarray = c.target == 'i';
        a.outintarray = out_i;
        // Counted from 1, so the copy begins at index 2 of the target.
        a.outarraystartpos = a.outarraydblstartpos = a.outintarraystartpos = 3;
        a.copystyle = c.style;
        a.outarraydims = dims;
        // A written header with this flag set prints an echo line, but a copy must stay silent
        // even so.
        a.report = true;
        const auto o = run_state::run([&] { putheaders::putv3haess(a, errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.out, "");
        std::vector<double> got;
        for (std::size_t k = 0; k < 14; ++k) {
            got.push_back(c.target == 'r' ? out_r[k] : c.target == 'd' ? out_d[k] : out_i[k]);
        }
        std::vector<double> want(14, -1.0);
        for (std::size_t k = 0; k < at.size(); ++k) {
            const auto from = static_cast<std::size_t>(at[k]);
            // The exact value is held as a double, which all three source types fit. Infinity is
            // built by hand for a real target, because casting a double beyond the range of float
            // is undefined in C++.
            const double exact = c.source == 'r' ? r[from] : c.source == 'd' ? d[from] : i[from];
            // Narrowing to single precision rounds, and overflows to infinity.
            const double value = c.target != 'r'          ? exact
                                 : std::abs(exact) > 1e39 ? std::copysign(HUGE_VAL, exact)
                                                          : static_cast<double>(static_cast<float>(exact));
            // With gaps an element keeps its place in the full array, so offsets 4, 5, 7, 8 land
            // at indexes 6, 7, 9, 10. Without gaps the block is packed into indexes 2 to 5.
            want[static_cast<std::size_t>(2 + (gaps ? at[k] : static_cast<int64_t>(k)))] = value;
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_FALSE(har_files::file_has_header(51, "COPY", std::nullopt));
    close_har(51);
    // Opening the file creates it, and closing it must not add a byte when nothing but copies were
    // made.
    EXPECT_EQ(std::filesystem::file_size(scratch.path() / "copy.har"), 0u);
}

TEST_F(PutHeaders, CopyModeTakesTheBlockThroughSubsetMapsAndShifts) {
    // As the MAPS header: positions 5, 4 of dimension 1 and 2, 3 of dimension 2.
    std::vector<float> src(20);
    // Each value equals its own offset, so a failure shows directly which elements were taken.
    std::iota(src.begin(), src.end(), 0.0f);
    const sizes dims = padded15({5, 4}, 1);
    const sizes first = padded15({1, 1}, 1);
    const sizes counts = padded15({2, 2}, 1);
    const std::vector<int32_t> nssmap{2, -1};
    const std::vector<int32_t> ssdecn{2, 1, 3};
    std::vector<float> out(4, -1.0f);
    // No unit or header name is set, as a copy touches no file.
    putheaders::putv3haess_args a;
    a.numdims = 2;
    a.dimarray = dims;
    a.stposarray = first;
    a.hmtowritearray = counts;
    a.writefromsingle = true;
    a.singlearr = src;
    a.copytooutarray = true;
    a.outarray = out;
    a.copystyle = "nogaps";
    a.nssmap = nssmap;
    a.ssdecn = ssdecn;
    a.ssmp = ssmp;
    a.ssmpst = ssmpst;
    a.ssios = ssios;
    putheaders::putv3haess(a, errmes);
    std::vector<float> want;
    // Gives 9, 8, 14, 13: rows 5 and 4 of column 2, then the same rows of column 3, in descending
    // order as the subset map asks.
    for (const int64_t o : block_offsets({5, 4}, {{5, 4}, {2, 3}})) want.push_back(src[static_cast<std::size_t>(o)]);
    EXPECT_EQ(out, want);
}

TEST_F(PutHeaders, EachHeaderWrittenWithReportGivesOneEchoLine) {
    std::vector<float> v(12, 1.0f);
    const sizes dims = padded15({3, 4}, 1);
    const sizes first = padded15({}, 1);
    open_har(51, "echo.har", true);
    const auto o = run_state::run([&] {
        putheaders::putv3haess_args a;
        a.unitnr = 51;
        a.header = "ECHO";
        a.numdims = 2;
        a.dimarray = dims;
        a.writefromsingle = true;
        a.singlearr = v;
        a.stposarray = first;
        // The extents double as the counts, so the whole array is written.
        a.hmtowritearray = dims;
        a.report = true;
        putheaders::putv3haess(a, errmes);
        putheaders::put7re_args p;
        p.unitnr = 51;
        p.header = "P7";
        p.arr = v;
        // put7re gets lists of seven, so the first seven of the 15 are passed on.
        p.dimarr = std::span(dims).first(7);
        p.stposarray = std::span(first).first(7);
        p.hmtowritearray = std::span(dims).first(7);
        p.writse = false;
        p.csname = "C";
        p.report = true;
        putheaders::put7re(p, errmes);
        // The same arguments again with `report` off. This third header must add no line to the
        // echo.
        a.header = "QUIET";
        a.report = false;
        putheaders::putv3haess(a, errmes);
    });
    EXPECT_EQ(o.status, -1) << o.out;
    std::istringstream lines(o.out);
    std::vector<std::string> echoed;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines around the echoes are ignored, so the test pins their text and number but
        // not the spacing.
        if (!fixed::is_blank(line)) echoed.push_back(line);
    }
    // Trailing sizes of 1 are not shown.
    EXPECT_EQ(echoed, (std::vector<std::string>{" (Written real array, size 3x4, header \"ECHO\".)",
                                                " (Written real array, size 3x4, header \"P7\".)"}));
}

struct refusal {
    std::string what;
    std::string flags;  // sources set among r, d, i, c; then '>' and the copy targets
    std::string caller;
    std::string message;  // as printed: trailing blanks dropped
};

TEST_F(PutHeaders, RefusedCombinationsEndTheRunAsInternalErrors) {
    std::vector<float> r(4, 1.0f);
    std::vector<double> d(4, 1.0);
    std::vector<int32_t> i(4, 1);
    // Four strings of two characters, in line with the lengths set below.
    std::string c(8, 'x');
    const sizes dims = padded15({4}, 1);
    const sizes first = padded15({}, 1);
    // The expected texts keep the gap left by an unset letter inside the list, as in "r i", but
    // not one in front, as in "dic" and "di". Having no source gives the same message as having
    // too many, with no letters. The sets of flags are refused in one routine, the conversions in
    // others, which `caller` tells apart.
    const std::vector<refusal> cases{
        {"two sources", "ri>", "determine_in_out_types", "Multiple From arguments: r i"},
        {"no source", ">", "determine_in_out_types", "Multiple From arguments:"},
        {"three sources", "dic>", "determine_in_out_types", "Multiple From arguments: dic"},
        {"two targets", "r>rd", "determine_in_out_types", "Multiple Copy arguments: rd"},
        {"target letters moved left", "r>di", "determine_in_out_types", "Multiple Copy arguments: di"},
        {"string copy", "c>r", "putheaders", "String copy NYI"},
        {"double to integer", "d>i", "PUTV3HAESS", "no double to int or char"},
        {"real to integer", "r>i", "PUTV3HAESS", "no real to int or char"},
    };
    open_har(51, "bad.har", true);
    for (const refusal& x : cases) {
        SCOPED_TRACE(x.what);
        // Splits the flags at ">": "r>rd" gives the source "r" and the targets "rd", and ">" alone
        // gives neither.
        const std::string from = x.flags.substr(0, x.flags.find('>'));
        const std::string to = x.flags.substr(x.flags.find('>') + 1);
        putheaders::putv3haess_args a;
        a.unitnr = 51;
        a.header = "BAD";
        a.numdims = 1;
        a.dimarray = dims;
        a.stposarray = first;
        a.hmtowritearray = dims;
        a.writefromsingle = from.find('r') != std::string::npos;
        a.singlearr = r;
        a.writefromdouble = from.find('d') != std::string::npos;
        a.doublearr = d;
        a.writefromint = from.find('i') != std::string::npos;
        a.intarr = i;
        a.writefromchar = from.find('c') != std::string::npos;
        a.chararr = c;
        a.lenstringsinmemory = 2;
        a.lenstringstowrite = 2;
        a.copytooutarray = to.find('r') != std::string::npos;
        a.outarray = r;
        a.copytooutarraydbl = to.find('d') != std::string::npos;
        a.outarraydbl = d;
        a.copytooutintarray = to.find('i') != std::string::npos;
        a.outintarray = i;
        a.outarraydims = dims;
        const auto o = run_state::fresh_run([&] { putheaders::putv3haess(a, errmes); });
        EXPECT_EQ(o.status, 4) << o.out;
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:" + x.caller + ")")) << o.out;
        // The closing bracket pins the end of the message, so "arguments:" would not match if a
        // letter or blanks followed it.
        EXPECT_TRUE(contains(o.out, x.message + ")")) << o.out;
    }
    // None of the refused calls may leave a header behind in the file they were given.
    EXPECT_FALSE(har_files::file_has_header(51, "BAD", std::nullopt));
}

}  // namespace
