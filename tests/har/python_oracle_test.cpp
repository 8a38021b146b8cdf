// Cross-checks with the independent reader and writer of har_oracle.py: files the library
// writes must parse there into the values and labels the tests gave, and files it writes
// must read back here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "har/header_index_types.h"
#include "har_test_files.h"
#include "oracle_files.h"

namespace {

using namespace har_test;

// One header of the table: its array (the memory type is `memory`), labels, and what the
// file must hold.
struct header_case {
    std::string name;
    // This letter selects the vector of case_values that holds the data. Logicals ('l') have no
    // vector of their own and share the 32-bit integers.
    char memory;                  // r, d, i, q, l, s
    std::vector<int32_t> dims;
    // Counts the leading zeros in each run of ten elements, so 3 makes elements 0, 1, 2, 10, 11,
    // 12 and so on zero. storage_of applies the same pattern when it predicts sparse storage.
    int zeros_in_ten = 0;         // share of zero elements
    std::string layout;           // 1C, 2I, 2R, RE, RL or V3
    // May differ from `memory`: doubles and integers can be kept as reals on file, and make_values
    // then renders the expected texts from the value converted to float.
    char file_type;               // type of the values on file
    labels l{};
    int32_t strlen = 0;           // strings: their length
    bool option_all = false;      // the run's new-style option "a"
    std::vector<int32_t> shown{};  // dimensions the dump shows, when not `dims`
};

// Name j (from 1) of the element-name buffer of a labelling.
std::string element_name(const create_header_methods::setel_info& s, int64_t j) {
    // Names sit in fixed slots of 12 characters, so name 4 starts at offset 36. The trim removes
    // the slot's padding. A j below 1 or well past the buffer makes substr throw.
    return std::string(fixed::trim(s.elements.substr(static_cast<std::size_t>((j - 1) * 12), 12)));
}

// The product is taken in 64 bits. A zero extent gives 0 elements, and an empty list would give 1.
int64_t count_of(const std::vector<int32_t>& dims) {
    int64_t n = 1;
    for (const int32_t d : dims) n *= d;
    return n;
}

// The values of a case, in memory and as the dump shows them on file.
struct case_values {
    // make_values fills just one of these five vectors, chosen by the memory type; the others stay
    // empty and compare equal in the read test. `file` gets one text per element in every case.
    std::vector<float> r;
    std::vector<double> d;
    std::vector<int32_t> i;
    std::vector<int64_t> q;
    std::vector<m_str::str> s;
    std::vector<std::string> file;  // dump texts

    // The result refers to the vectors of this object: the read test passes it to `get` and then
    // finds the values in the vectors. The object must therefore outlive the use of the arrays,
    // and its vectors must already have their final size.
    data_container_types::data_arrays arrays(char memory) {
        switch (memory) {
            case 'r': return arrays_of(r);
            case 'd': return arrays_of(d);
            case 'i': return arrays_of(i);
            case 'q': return arrays_of(q);
            case 'l': return logicals_of(i);
            default: return arrays_of(s);
        }
    }
};

bool zero_at(int64_t k, int zeros) { return k % 10 < zeros; }

// Deterministic by design of the formulas: the same case gives the same values on each call. The
// read test depends on this, since it builds its buffers and its expected values with separate
// calls.
case_values make_values(const header_case& c) {
    case_values v;
    const int64_t n = count_of(c.dims);
    for (int64_t k = 0; k < n; ++k) {
        const bool zero = zero_at(k, c.zeros_in_ten);
        // Gives 0.125, -0.625, 1.125 and so on for k = 0, 1, 2. The 0.125 keeps element 0 from
        // being zero by accident, and multiples of one eighth of this size are exact in a float,
        // so the bits can be compared.
        const double x = zero ? 0.0 : (k % 2 == 0 ? 1.0 : -1.0) * (0.5 * static_cast<double>(k) + 0.125);
        // Gives 1, -4, 7, -10 for k = 0 to 3. The added or subtracted 1 keeps element 0 nonzero,
        // and the values are small enough to be exact as floats.
        const auto whole = static_cast<int32_t>(zero ? 0 : (k % 2 == 0 ? 3 * k + 1 : -3 * k - 1));
        switch (c.memory) {
            case 'r':
                v.r.push_back(static_cast<float>(x));
                v.file.push_back(::har_test::hex_of(static_cast<float>(x)));
                break;
            case 'd':
                // The tiny offset gives the double digits that a float can't hold, so a type 'd'
                // header that passed through 4-byte reals would not match. Zeros get no offset, or
                // they would no longer count as zero.
                v.d.push_back(x + 1e-9 * (zero ? 0 : 1));
                v.file.push_back(c.file_type == 'd' ? ::har_test::hex_of(v.d.back()) : ::har_test::hex_of(static_cast<float>(v.d.back())));
                break;
            case 'i':
            case 'l': {
                const int32_t value = c.memory == 'l' ? (zero ? 0 : 1) : whole;
                v.i.push_back(value);
                v.file.push_back(c.file_type == 'r' ? ::har_test::hex_of(static_cast<float>(value)) : std::to_string(value));
                break;
            }
            case 'q':
                // Nonzero values start at 2 to the power 40, so a value cut to 32 bits anywhere on
                // the way would show.
                v.q.push_back(zero ? 0 : (int64_t{1} << 40) + k);
                v.file.push_back(std::to_string(v.q.back()));
                break;
            default: {
                // Every third nonzero string has two blanks inside, such as "e3  x", to show that
                // inner blanks survive. A zero element is the empty string.
                const std::string text = zero ? std::string() : "e" + std::to_string(k) + (k % 3 == 0 ? "  x" : "");
                v.s.emplace_back(text);
                // The quotes serve both the dump comparison and the JSON input. No escaping is
                // needed because the texts hold only letters, digits and blanks.
                v.file.push_back("\"" + text + "\"");
            }
        }
    }
    return v;
}

// Predicts the storage: the 1C, 2I and 2R layouts are full whatever the values, and the others
// turn sparse when the share of zeros is strictly above 0.4. With ten elements, four zeros (THR4)
// stay full and five (THR5) become sparse. The test on n keeps empty headers full and avoids
// dividing by zero.
std::string storage_of(const header_case& c, const case_values& v) {
    if (c.layout == "1C" || c.layout == "2I" || c.layout == "2R") return "FULL";
    const int64_t n = count_of(c.dims);
    int64_t stored = 0;
    for (int64_t k = 0; k < n; ++k) stored += zero_at(k, c.zeros_in_ten) ? 0 : 1;
    if (c.memory == 'r') {  // a NaN is stored, -0.0 is not
        stored = 0;
        for (const float x : v.r) stored += x != 0.0f ? 1 : 0;
    }
    return n > 0 && 1.0f - static_cast<float>(stored) / static_cast<float>(n) > 0.4f ? "SPSE" : "FULL";
}

std::string joined(const std::vector<int32_t>& dims) {
    std::string s;
    for (std::size_t k = 0; k < dims.size(); ++k) s.append(k ? "," : "").append(std::to_string(dims[k]));
    return s;
}

// What the independent reader must print for the case.
std::string expected_dump(const header_case& c, const case_values& v) {
    const std::string storage = storage_of(c, v);
    // The text is compared as a whole, so the order of the lines and the single blanks must match
    // the dump exactly. Coefficient and set lines appear only when the case has those labels.
    std::ostringstream out;
    out << "header " << c.name << " layout=" << c.layout << " type=" << c.file_type << " storage=" << storage
        << " dims=" << joined(c.shown.empty() ? c.dims : c.shown) << "\n";
    out << "longname " << c.l.long_name << "\n";
    if (c.l.coefficient) out << "coefficient " << *c.l.coefficient << "\n";
    if (c.l.sets) {
        const auto& s = *c.l.sets;
        for (std::size_t a = 0; a < s.setnames.size(); ++a) {
            out << "set " << s.setnames[a] << " " << s.argstatus[a];
            const auto name = [&](int64_t j) { return element_name(s, j); };
            // Status 'k' lists all names of the set, 'e' gives one name and its number in the set,
            // and other letters print no names. For element_and_plain_sets this yields "set COM k
            // food,mfg,songs", "set REG e eu#2" and "set TIME u".
            if (s.argstatus[a] == 'k') {
                for (int32_t j = 0; j < s.arraydims[a]; ++j) out << (j ? "," : " ") << name(s.elemaddr[a] + j);
            } else if (s.argstatus[a] == 'e') {
                out << " " << name(s.elemaddr[a]) << "#" << s.elementnums[a];
            }
            out << "\n";
        }
    }
    out << "values";
    const bool sparse_reals = storage == "SPSE" && c.file_type == 'r';
    for (const std::string& f : v.file) out << " " << (sparse_reals && f == "80000000" ? "00000000" : f);
    out << "\n";
    return out.str();
}

// Names are addressed by their slot number from 1: COM takes slots 1 to 3 and REG slots 4 and 5.
// The extents in `arraydims` must equal the dimensions of the case that uses these labels, here 3
// by 2.
create_header_methods::setel_info commodity_region_sets() {
    create_header_methods::setel_info s;
    s.setnames = {"COM", "REG"};
    s.argstatus = "kk";
    s.elements = "food        mfg         songs       usa         eu          ";
    s.elemaddr = {1, 4};
    s.arraydims = {3, 2};
    s.elementnums = {0, 0};
    return s;
}

// Covers the mixed situations in four dimensions: REG is fixed at one element, TIME has no names
// and so address 0, and COM comes twice with both uses pointing at the same slots.
create_header_methods::setel_info element_and_plain_sets() {
    create_header_methods::setel_info s;
    s.setnames = {"COM", "REG", "TIME", "COM"};
    s.argstatus = "keuk";
    s.elements = "food        mfg         songs       eu          ";
    s.elemaddr = {1, 4, 0, 1};
    s.arraydims = {3, 1, 4, 3};
    s.elementnums = {0, 2, 0, 0};
    return s;
}

// The rows show which layout is expected from name, type, rank and labels. Unlabelled reals of one
// or two dimensions go to 2R, three dimensions to RL and labelled ones to RE, while a name over
// four characters or an eighth dimension leads to V3. Keep RVEC second, because written_cases
// copies that entry by its index.
std::vector<header_case> engine_cases() {
    // Has a coefficient but no sets. That is enough for the RE layout, yet its row expects the
    // dimensions padded with ones to seven, unlike the rows with sets.
    const labels coefficient_only{"labelled by its name", std::string("vcoef"), std::nullopt};
    return {
        {"R2M", 'r', {3, 4}, 0, "2R", 'r', {"a small matrix"}},
        {"RVEC", 'r', {10000}, 3, "2R", 'r', {"10000 values, three records"}, 0, false, {10000, 1}},
        {"EMTY", 'r', {0, 5}, 0, "2R", 'r', {"no values"}},
        {"I2M", 'i', {5000, 3}, 2, "2I", 'i', {"6 slices"}},
        {"STR", 's', {5}, 0, "1C", 'c', {"strings"}},
        {"NOST", 's', {0}, 0, "1C", 'c', {"no strings"}},
        {"RL3", 'r', {4, 5, 6}, 1, "RL", 'r', {"full"}, 0, false, {4, 5, 6, 1, 1, 1, 1}},
        {"RLSP", 'r', {10, 10, 10}, 6, "RL", 'r', {"sparse"}, 0, false, {10, 10, 10, 1, 1, 1, 1}},
        {"THR4", 'r', {2, 5, 1}, 4, "RL", 'r', {"zero share 0.4"}, 0, false, {2, 5, 1, 1, 1, 1, 1}},
        {"THR5", 'r', {2, 5, 1}, 5, "RL", 'r', {"zero share 0.5"}, 0, false, {2, 5, 1, 1, 1, 1, 1}},
        {"RL7D", 'r', {2, 3, 1, 2, 1, 2, 2}, 2, "RL", 'r', {"seven dimensions"}},
        {"RL0", 'r', {3, 0, 2}, 0, "RL", 'r', {"empty"}, 0, false, {3, 0, 2, 1, 1, 1, 1}},
        {"BIG", 'r', {7997, 1, 1}, 0, "RL", 'r', {"two slices"}, 0, false, {7997, 1, 1, 1, 1, 1, 1}},
        {"RE", 'r', {3, 2}, 0, "RE", 'r', {"labelled", std::string("ccoef"), commodity_region_sets()}},
        {"RES", 'r', {3, 1, 4, 3}, 7, "RE", 'r', {"labelled, sparse", std::string("sp"), element_and_plain_sets()}},
        {"RECO", 'r', {3, 2}, 0, "RE", 'r', coefficient_only, 0, false, {3, 2, 1, 1, 1, 1, 1}},
        {"DBL", 'd', {3, 4}, 0, "RL", 'r', {"doubles kept as reals"}, 0, false, {3, 4, 1, 1, 1, 1, 1}},
        {"INT3", 'i', {2, 3, 4}, 0, "RL", 'r', {"integers as reals"}, 0, false, {2, 3, 4, 1, 1, 1, 1}},
        {"LONGNAME", 'r', {3, 4}, 0, "V3", 'r', {"a long header name"}},
        {"LONGSPARSE", 'r', {40, 30}, 8, "V3", 'r', {"new style, sparse"}},
        {"LONGINT", 'i', {2, 3, 4}, 3, "V3", 'i', {"long-named integers keep their name"}},
        {"LOGI", 'l', {6, 2}, 7, "V3", 'l', {"logicals"}},
        {"INT8", 'q', {4}, 2, "V3", 'q', {"8-byte integers"}},
        {"CHR2", 's', {2, 3}, 0, "V3", 'c', {"strings in two dimensions"}},
        {"CHSP", 's', {20, 2}, 6, "V3", 'c', {"sparse strings"}},
        {"R8D", 'r', {2, 1, 2, 1, 1, 1, 1, 2}, 0, "V3", 'r', {"eight dimensions"}},
        {"DBLA", 'd', {3, 4}, 5, "V3", 'd', {"doubles under option a"}, 0, true},
        {"EMPV", 'r', {0, 4, 2, 1, 1, 1, 1, 1}, 0, "V3", 'r', {"empty new style"}},
    };
}

class PythonOracle : public har_test::har_test {
protected:
    // The script path goes before the caller's arguments, and `input` is handed to the child
    // process. A nonzero exit is recorded as a failure without stopping the test, so the output is
    // still returned and compared.
    std::string run_oracle(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> all{::har_test::oracle_script()};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = test_support::run_child("/usr/bin/python3", all, scratch.str(), input);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return r.out;
    }
};

TEST_F(PythonOracle, ReadsEveryLayoutTheLibraryWrites) {
    const std::vector<header_case> cases = engine_cases();
    std::vector<case_values> values;
    // All values are built before the first write, so that they are still there for the comparison
    // with the dump.
    for (const header_case& c : cases) values.push_back(make_values(c));
    open_har(51, "engine.har", true);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        // This setting is global and stays until changed, so it is set before each header.
        // Otherwise the "a" of DBLA would carry over to the row after it.
        kvbas1_variables::vars().writehav3char = cases[k].option_all ? "a" : "y";
        put(51, cases[k].name, cases[k].memory == 's' ? 'c' : cases[k].memory == 'd' ? 'd' : cases[k].memory,
            values[k].arrays(cases[k].memory), cases[k].dims, cases[k].l);
    }
    // The file is closed first so that the other process reads a finished file.
    close_har(51);
    std::istringstream dump(run_oracle({"dump", "engine.har"}));
    std::string line;
    std::string got;
    std::size_t k = 0;
    // Compares the lines gathered for one header and clears them. The first call finds nothing
    // gathered and returns. A surplus header fails on the bound before the tables are indexed.
    auto check = [&] {
        if (got.empty()) return;
        ASSERT_LT(k, cases.size());
        EXPECT_EQ(got, expected_dump(cases[k], values[k])) << cases[k].name;
        ++k;
        got.clear();
    };
    while (std::getline(dump, line)) {
        if (line.rfind("header ", 0) == 0) check();
        got += line + "\n";
    }
    // No further header line follows the last block, so it needs its own call. The count
    // afterwards catches a dump with too few headers.
    check();
    EXPECT_EQ(k, cases.size());
}

// A header the independent writer makes, and how this library reads it back.
struct written_case {
    header_case c;
    // Kept apart from the case because the writer is told which storage to use, and that may
    // differ from what storage_of predicts.
    std::string storage;
};

// Builds one JSON object by hand without escaping, so names and labels must not contain quotes or
// backslashes.
std::string json_of(const written_case& w, const case_values& v) {
    const header_case& c = w.c;
    std::ostringstream j;
    j << "{\"name\":\"" << c.name << "\",\"layout\":\"" << c.layout << "\",\"type\":\"" << c.file_type
      << "\",\"storage\":\"" << w.storage << "\",\"longname\":\"" << c.l.long_name << "\",\"dims\":[" << joined(c.dims)
      << "],\"strlen\":" << c.strlen;
    if (c.l.coefficient) j << ",\"coefficient\":\"" << *c.l.coefficient << "\"";
    if (c.l.sets) {
        j << ",\"sets\":[";
        const auto& s = *c.l.sets;
        for (std::size_t a = 0; a < s.setnames.size(); ++a) {
            const auto name = [&](int64_t n) { return element_name(s, n); };
            j << (a ? "," : "") << "{\"name\":\"" << s.setnames[a] << "\",\"status\":\"" << s.argstatus[a] << "\"";
            if (s.argstatus[a] == 'k') {
                j << ",\"elements\":[";
                for (int32_t e = 0; e < s.arraydims[a]; ++e) j << (e ? "," : "") << "\"" << name(s.elemaddr[a] + e) << "\"";
                j << "]";
            } else if (s.argstatus[a] == 'e') {
                j << ",\"element\":\"" << name(s.elemaddr[a]) << "\",\"number\":" << s.elementnums[a];
            }
            j << "}";
        }
        j << "]";
    }
    j << ",\"values\":[";
    for (std::size_t k = 0; k < v.file.size(); ++k) {
        const std::string& f = v.file[k];
        // Reals are hex texts and need quotes to be valid JSON. Strings already carry theirs from
        // make_values, and integers and logicals stand bare.
        const bool quoted = c.file_type == 'r' || c.file_type == 'd';
        j << (k ? "," : "") << (quoted ? "\"" + f + "\"" : f);
    }
    j << "]}";
    return j.str();
}

std::vector<written_case> written_cases() {
    std::vector<written_case> out;
    for (const header_case& c : engine_cases()) {
        if (c.memory == 'd' && c.file_type == 'r') continue;  // doubles in memory: the same file as reals
        if (c.memory == 'i' && c.file_type == 'r') continue;
        written_case w{c, ""};
        // Eight characters are enough for the longest generated text, such as "e39  x" with six.
        if (w.c.memory == 's') w.c.strlen = 8;
        out.push_back(w);
    }
    for (written_case& w : out) w.storage = storage_of(w.c, make_values(w.c));
    // Starts from RVEC and reshapes its 10000 values to 100 by 100 by 1. It is added after the
    // loop above, which would otherwise set its storage to sparse, as nine values in ten are zero.
    written_case full_sparse = out[1];
    full_sparse.c.name = "RFUL";
    full_sparse.c.layout = "RL";
    full_sparse.c.dims = {100, 100, 1};
    full_sparse.c.zeros_in_ten = 9;
    full_sparse.storage = "FULL";  // written full although most values are zero
    out.push_back(full_sparse);
    return out;
}

TEST_F(PythonOracle, LibraryReadsEveryLayoutTheIndependentWriterWrites) {
    const std::vector<written_case> cases = written_cases();
    std::vector<case_values> values;
    std::string json = "[";
    for (std::size_t k = 0; k < cases.size(); ++k) {
        values.push_back(make_values(cases[k].c));
        json += (k ? "," : "") + json_of(cases[k], values.back());
    }
    json += "]";
    run_oracle({"write", "oracle.har"}, json);
    open_har(52, "oracle.har", false);
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(52, names);
    // Stops the test here on a wrong count, because the loop below indexes `names` by case.
    ASSERT_EQ(names.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const header_case& c = cases[k].c;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names[k].chars(), c.name);
        // Called for the sizes of the vectors; the contents are then overwritten with junk. An
        // element the library fails to set, including a zero that a sparse header doesn't list,
        // keeps the junk and fails the comparison.
        case_values back = make_values(c);
        for (auto& x : back.r) x = -99.0f;
        for (auto& x : back.i) x = -99;
        for (auto& x : back.q) x = -99;
        for (auto& x : back.s) x = m_str::str("junk");
        for (auto& x : back.d) x = -99.0;
        get(52, c.name, back.arrays(c.memory), c.dims);
        const case_values want = make_values(c);
        EXPECT_EQ(back.i, want.i);
        EXPECT_EQ(back.q, want.q);
        EXPECT_EQ(back.d, want.d);
        ASSERT_EQ(back.r.size(), want.r.size());
        for (std::size_t e = 0; e < want.r.size(); ++e) {
            // Comparing bits tells -0.0 from 0.0, which a plain float comparison would treat as
            // equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(back.r[e]), std::bit_cast<uint32_t>(want.r[e])) << e;
        }
        ASSERT_EQ(back.s.size(), want.s.size());
        for (std::size_t e = 0; e < want.s.size(); ++e) {
            // Strings of 1C headers are compared with the trimmed text, those of the new style
            // exactly as given.
            const std::string expect = c.layout == "1C" ? std::string(fixed::trim(want.s[e].chars())) : want.s[e].chars();
            EXPECT_EQ(back.s[e].chars(), expect) << e;
        }
        header_index_types::header_index_ref h;
        har_files::get_header_index(52, c.name, h, false);
        // The long name is found through the index: from the DATA subheader to its list of
        // friends, and there by the role "LongName". The pointer is asserted before it is
        // dereferenced.
        const auto data = header_index_types::subheader(*h, m_str::str("DATA"));
        header_info_types::header_info_ref long_name;
        m_str::str key;
        header_index_types::get_header_friend_by_role(*h, data->friends_list, "LongName", long_name, key);
        ASSERT_TRUE(long_name);
        EXPECT_EQ(create_header_methods::strings_of(*long_name).front(), c.l.long_name);
    }
}

}  // namespace
