/*
 * Builds the names of a product set's elements by joining one name from each factor with "_"
 * inside 12 characters. mgelpr reads both factors into memory, shares out the characters between
 * them, and uses coded names for a factor whose names must be cut. It then looks for coded names
 * that collide and for pairs that join alike. Names are written only after both searches find
 * nothing, so such a clash leaves the store or element file unchanged and is described in result;
 * failures to read or write the file end the run.
 */
#include "sets/product_sets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "base/units.h"
#include "sets/subset_statements.h"
#include "tables/element_store.h"

namespace {

constexpr std::size_t name_length = 12;
constexpr std::size_t long_name_length = 40;

struct factor {
    std::vector<std::string> names;  // the element names, trimmed (a blank name as " ")
    std::vector<std::string> coded;  // the coded names when the set is coded
    std::size_t mxlen = 0;
    // The characters a name of this factor may take in the joined name; the values of the two
    // factors add up to at most 11.
    std::size_t mxch = 0;
    // Set when the names are longer than that share; part then takes the coded names.
    bool trunc = false;
};

// An element file holds one record per element: its name, then its long name.
constexpr std::size_t record_length = name_length + long_name_length;

std::string read_record(int32_t eltun, int64_t recno) {
    // The string needs its full 52 characters before the read, since its own bytes are the buffer.
    std::string record(record_length, ' ');
    const int32_t status = units::read_direct(eltun, recno, std::as_writable_bytes(std::span(record)));
    if (status != 0) termination::error_stop("MGELPR", "E-Reading the element file", termination::read_error, status, eltun);
    return record;
}

void write_record(int32_t eltun, int64_t recno, const std::string& record) {
    const int32_t status = units::write_direct(eltun, recno, std::as_bytes(std::span(record)));
    if (status != 0) termination::error_stop("MGELPR", "E-Writing the element file", termination::write_error, status, eltun);
}

// The factor's names, from the element store or, with eltun, from the element file.
factor read_factor(int32_t eltun, int64_t stelt, int64_t size) {
    factor f;
    for (int64_t k = 0; k < size; ++k) {
        std::string n(fixed::trim(eltun != 0 ? read_record(eltun, stelt + k).substr(0, name_length)
                                             : pvinc3::vars().stel(stelt + k)));
        // Keeps mxlen at 1 or more for a factor with elements, so a blank name still takes a place
        // in the joined name.
        if (n.empty()) n.push_back(' ');
        f.mxlen = std::max(f.mxlen, n.size());
        f.names.push_back(std::move(n));
    }
    return f;
}

// Initial of the set's name in upper case and the element number, then the element's name
// less a leading copy of that code.
void code_names(factor& f, std::string_view stnam) {
    const char initial = static_cast<char>(std::toupper(static_cast<unsigned char>(stnam.empty() ? ' ' : stnam[0])));
    for (std::size_t k = 0; k < f.names.size(); ++k) {
        // Element 3 of a set named "com" gets the code C3: "wheat" becomes "C3wheat", and
        // "c3wheat" becomes "C3wheat" too, not "C3c3wheat".
        const std::string c = initial + std::to_string(k + 1);
        const std::string& n = f.names[k];
        std::string rest = n;
        if (n.size() >= c.size() && subset_statements::element_key(n.substr(0, c.size())) ==
                                        subset_statements::element_key(c))
            rest = n.substr(c.size());
        f.coded.push_back((c + rest).substr(0, name_length));
    }
}

// First two coded names whose first mxch characters agree, case ignored.
bool coded_collision(const factor& f, int64_t& k1, int64_t& k2) {
    std::unordered_map<std::string, int64_t> first;
    for (std::size_t k = 0; k < f.coded.size(); ++k) {
        // The number in the code does not by itself keep names apart: with 6 characters, element 1
        // named "2abcd" and element 12 named "abcd" of set C both give "C12abc".
        const std::string key = subset_statements::element_key(f.coded[k].substr(0, f.mxch));
        const auto [it, fresh] = first.emplace(key, static_cast<int64_t>(k) + 1);
        if (!fresh) {
            k1 = it->second;
            k2 = static_cast<int64_t>(k) + 1;
            return true;
        }
    }
    return false;
}

std::string part(const factor& f, std::size_t k) {
    const std::string& n = f.trunc ? f.coded[k] : f.names[k];
    const std::size_t len = std::max<std::size_t>(fixed::trimmed_length(n), 1);
    return n.substr(0, std::min(len, f.mxch));
}

}  // namespace

std::string distinct_names_heading(std::string_view stnam3) {
    return " Cannot give distinct names to the elements of product set '" + std::string(fixed::trim(stnam3)) + "'.";
}

void mgelpr(int32_t eltun, std::string_view stnam1, std::string_view stnam2, std::string_view stnam3,
            int64_t stelt1, int64_t stelt2, int64_t stelt3, int64_t size1, int64_t size2, mgelpr_result& result,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGELPR"};
    kv_callinfo::call_frame frame(name);
    (void)stnam3;
    (void)errmes;
    result = mgelpr_result();
    std::array<factor, 2> f{read_factor(eltun, stelt1, size1), read_factor(eltun, stelt2, size2)};
    auto& a = f[0];
    auto& b = f[1];
    // The "_" leaves 11 of the 12 characters. Longest names of 4 and 9 come to 13, so set 2 is
    // coded and gets 7; with 8 and 9 both sets are coded and get 6 and 5.
    if (a.mxlen + b.mxlen <= 11) {
        a.mxch = a.mxlen, b.mxch = b.mxlen;
    } else if (a.mxlen <= 5) {
        b.trunc = true, a.mxch = a.mxlen, b.mxch = 11 - a.mxlen;
    } else if (b.mxlen <= 5) {
        a.trunc = true, a.mxch = 11 - b.mxlen, b.mxch = b.mxlen;
    } else {
        a.trunc = b.trunc = true, a.mxch = 6, b.mxch = 5;
    }
    const std::array<std::string_view, 2> stnam{stnam1, stnam2};
    for (int32_t i = 0; i < 2; ++i)
        if (f[i].trunc) code_names(f[i], stnam[i]);
    for (int32_t i = 0; i < 2; ++i) {
        int64_t k1 = 0, k2 = 0;
        if (f[i].trunc && coded_collision(f[i], k1, k2)) {
            result.probsetno = i + 1;
            result.prben1 = k1;
            result.prben2 = k2;
            result.prbel1 = fixed::make(f[i].coded[k1 - 1].substr(0, f[i].mxch), f[i].mxch);
            result.prbel2 = fixed::make(f[i].coded[k2 - 1].substr(0, f[i].mxch), f[i].mxch);
            result.origprobelt1 = f[i].names[k1 - 1];
            result.origprobelt2 = f[i].names[k2 - 1];
            return;
        }
    }
    // Element names with "_" can make two pairs join to one name; that set could not be told apart.
    std::vector<std::string> joined;
    joined.reserve(static_cast<std::size_t>(size1 * size2));
    std::unordered_map<std::string, int64_t> seen;
    for (int64_t j = 0; j < size2; ++j) {
        for (int64_t k = 0; k < size1; ++k) {
            joined.push_back(part(a, k) + "_" + part(b, j));
            const auto [it, fresh] = seen.emplace(subset_statements::element_key(joined.back()), joined.size() - 1);
            if (fresh) continue;
            // Joined name v, counted from 0, comes from index v % size1 of set 1 and v / size1 of
            // set 2: with size1 3, name 7 comes from indices 1 and 2.
            const int64_t v = it->second;
            result.same_name = "Pairs (" + a.names[v % size1] + ", " + b.names[v / size1] + ") and (" + a.names[k] +
                               ", " + b.names[j] + ") would both be named '" + joined.back() + "'.";
            return;
        }
    }
    auto& store = pvinc3::vars();
    for (int64_t v = 0; v < size1 * size2; ++v) {
        const std::string shortname = fixed::make(joined[v], name_length);
        // Long names are made from the uncoded names, so a coded element can still be recognised:
        // two names of 12 characters take 25 of the 40.
        const std::string longname = a.names[v % size1] + "." + b.names[v / size1];
        const std::string longtext = fixed::make(longname.substr(0, long_name_length), long_name_length);
        if (eltun != 0) {
            write_record(eltun, stelt3 + v, shortname + longtext);
        } else {
            store.stel(stelt3 + v) = shortname;
            store.longstel(stelt3 + v) = longtext;
        }
    }
    // An empty factor gives no pairs, and the call still succeeds.
    result.doneok = true;
}
