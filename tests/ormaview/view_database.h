// A database of the view program for the tests that run the built program: its sets and
// its 29 data arrays, written with the independent header-array writer or read back with
// the independent reader; and the summaries the program must write, worked out here in
// double precision from the data and the model's formulas.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"

namespace view_test {

using strings = std::vector<std::string>;

// Makes a database for the view program, hands it to the independent writer as JSON text, and
// works out what the program must write from it. database_over fills the arrays in the order of
// data_headers, write_files stores them, and expected numbers them 1 to 29 by that same order and
// derives the summaries in double precision; near then judges a single-precision result. All
// arrays, stored or computed, run with the first index fastest. Elements are matched between sets
// by name, so a set's order matters only for positions. Single-precision values travel as the
// eight hex digits of their bits, which keeps them free of decimal rounding.
inline std::string hex(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
    return buf;
}

// The data headers in the order of the model's READ statements (coefficients 1 to 29):
// header, coefficient and the sets of its indices by the sets file's headers.
struct data_header {
    const char* header;
    const char* coefficient;
    // One entry for each index, first index first. A set may occur twice, as LNDS does in the
    // trade arrays: first the land that sells, then the land that buys.
    std::vector<const char*> sets;
};
// The order is part of the contract: expected() refers to these arrays by number, counted from 1,
// so moving a row would silently change the meaning of its formulas. XMKT, for example, is the
// fourteenth row and is read as c[14].
inline const std::vector<data_header>& data_headers() {
    static const std::vector<data_header> h = {
        {"FOWN", "FACTOWN", {"FACT", "MAKR", "LNDS"}},    {"FBUY", "FACTBUY", {"FACT", "MAKR", "LNDS"}},
        {"NSAV", "SAVING", {"LNDS"}},                     {"IFBY", "IMPFIRM", {"GOOD", "MAKR", "LNDS"}},
        {"DFBY", "DOMFIRM", {"GOOD", "MAKR", "LNDS"}},    {"IHBY", "IMPHOME", {"GOOD", "LNDS"}},
        {"DHBY", "DOMHOME", {"GOOD", "LNDS"}},            {"ISBY", "IMPSTATE", {"GOOD", "LNDS"}},
        {"DSBY", "DOMSTATE", {"GOOD", "LNDS"}},           {"IIBY", "IMPINVEST", {"GOOD", "LNDS"}},
        {"DIBY", "DOMINVEST", {"GOOD", "LNDS"}},          {"KSTK", "CAPSTOCK", {"LNDS"}},
        {"WEAR", "WEAROUT", {"LNDS"}},                    {"XMKT", "EXPMKT", {"GOOD", "LNDS", "LNDS"}},
        {"CARS", "CARRYSALE", {"CARR", "LNDS"}},          {"FMKT", "FACTMKT", {"FACT", "MAKR", "LNDS"}},
        {"IFMK", "IMPFIRMMKT", {"GOOD", "MAKR", "LNDS"}}, {"DFMK", "DOMFIRMMKT", {"GOOD", "MAKR", "LNDS"}},
        {"IHMK", "IMPHOMEMKT", {"GOOD", "LNDS"}},         {"DHMK", "DOMHOMEMKT", {"GOOD", "LNDS"}},
        {"ISMK", "IMPSTATEMKT", {"GOOD", "LNDS"}},        {"DSMK", "DOMSTATEMKT", {"GOOD", "LNDS"}},
        {"DIMK", "DOMINVMKT", {"GOOD", "LNDS"}},          {"IIMK", "IMPINVMKT", {"GOOD", "LNDS"}},
        {"MMKT", "IMPMKT", {"GOOD", "LNDS", "LNDS"}},     {"XFOB", "EXPFOB", {"GOOD", "LNDS", "LNDS"}},
        {"MCIF", "IMPCIF", {"GOOD", "LNDS", "LNDS"}},     {"MKMK", "MAKEMKT", {"GOOD", "MAKR", "LNDS"}},
        {"MKBS", "MAKEBASIC", {"GOOD", "MAKR", "LNDS"}},
    };
    return h;
}

struct database {
    // The sets file by header: lands, makers, goods, carriage goods, factors, slow factors,
    // sources and the extra row of the table of flows.
    std::map<std::string, strings> sets;
    std::map<std::string, std::vector<float>> data;  // by data header, first index fastest
    // Headers to leave out of the written files. They stay in sets and data, so the extents of the
    // other arrays can still be worked out when a set is omitted.
    std::set<std::string> omit_sets, omit_data;
    std::string sets_layout = "1C";  // the layout write_files gives the sets (see sets_json)

    // Lookup with at() throws for a header that the database does not have, instead of adding an
    // empty set.
    const strings& s(const char* h) const { return sets.at(h); }
    std::size_t n(const char* h) const { return sets.at(h).size(); }
    // The product of the extents: FOWN over 3 factors, 2 makers and 3 lands has 18 values. One
    // empty set makes the whole array empty.
    std::size_t size_of(const data_header& h) const {
        std::size_t k = 1;
        for (const char* s : h.sets) k *= n(s);
        return k;
    }

    // The sets as texts of 12 characters ("1C"), or as new-style character headers ("V3"),
    // full or sparse.
    std::string sets_json(const std::string& layout = "1C", const std::string& storage = "FULL") const {
        strings items;
        for (const auto& [name, values] : sets) {
            if (omit_sets.contains(name)) continue;
            // The old-style form goes through the writer's own helper and takes no notice of
            // storage; the words FULL and SPSE count only for the new-style header.
            items.push_back(layout == "1C" ? har_test::json_text_header(name, 12, values)
                                           : R"({"name":")" + name + R"(","layout":"V3","type":"c","storage":")" +
                                                 storage + R"(","dims":[)" + std::to_string(values.size()) +
                                                 R"(],"values":)" + har_test::json_texts(values) + "}");
        }
        return har_test::json_list(items);
    }
    // The data in one stored form: layout "RE" or "V3", file type 'r' or 'd' (reals of 8 bytes
    // hold the same values), storage "FULL" or "SPSE".
    struct stored_form {
        // The defaults are the plain form that write_files uses, full old-style reals of 4 bytes.
        std::string layout = "RE";
        char type = 'r';
        std::string storage = "FULL";
    };
    // An overload rather than a default argument: the member initializers of stored_form are not
    // usable in a default argument inside the enclosing class with common compilers, but they are
    // in a function body.
    std::string data_json() const { return data_json(stored_form{}); }
    std::string data_json(const stored_form& form) const {
        strings items;
        for (const data_header& h : data_headers()) {
            if (omit_data.contains(h.header)) continue;
            // An array missing from data throws here unless its header is in omit_data.
            const std::vector<float>& v = data.at(h.header);
            strings dims, values;
            std::size_t want = 1;
            for (const char* s : h.sets) {
                dims.push_back(std::to_string(n(s)));
                want *= n(s);
            }
            // Each value is written as its bit pattern, 1.0 as 3f800000. Widening to 8 bytes is
            // exact, so both types hold the same number.
            for (float x : v)
                values.push_back("\"" + (form.type == 'd' ? har_test::hex_of(double{x}) : hex(x)) + "\"");
            std::string d, vs;
            for (const auto& x : dims) d += (d.empty() ? "" : ",") + x;
            for (const auto& x : values) vs += (vs.empty() ? "" : ",") + x;
            (void)want;
            // A sparse form still lists every value, zeros included, and the same dims; only the
            // storage word tells the writer to store it differently.
            items.push_back(R"({"name":")" + std::string(h.header) + R"(","layout":")" + form.layout +
                            R"(","type":")" + std::string(1, form.type) + R"(","storage":")" + form.storage +
                            R"(","dims":[)" + d + R"(],"values":[)" + vs + "]}");
        }
        return har_test::json_list(items);
    }
};

// The sets file sets.har and the data file data.har of a database, written in `dir`.
inline void write_files(const database& d, const std::string& dir) {
    // Only the layout of the sets can be chosen here, and they are stored full. Other forms need
    // the JSON made by sets_json and data_json with their arguments.
    har_test::oracle_write(dir, "sets.har", d.sets_json(d.sets_layout));
    har_test::oracle_write(dir, "data.har", d.data_json());
}

// The sets of the small database.
inline std::map<std::string, strings> small_sets() {
    // The sets are tied together by element names: "ships" of CARR must also be in GOOD and "land"
    // of SLOW in FACT, because positions are found by name.
    return {{"LNDS", {"east", "west", "north"}},
            {"MAKR", {"growing", "shaping"}},
            {"GOOD", {"wheat", "ships", "cloth", "coal"}},
            {"CARR", {"ships"}},
            {"FACT", {"land", "labour", "capital"}},
            {"SLOW", {"land"}},
            {"SRCE", {"local", "foreign"}},
            {"PTRW", {"outtax"}}};
}

// A database of arbitrary values over the given sets (by the headers of small_sets), not
// balanced: every value differs, the diagonal of the trade arrays is zero (so the rates of
// trade meet zero over zero), and no divisor of a rate is zero where its numerator is not.
inline database database_over(const std::map<std::string, strings>& sets) {
    database d;
    d.sets = sets;
    // Runs on through all the arrays instead of starting again for each, so that neighbouring
    // arrays begin at different points of the pattern.
    int k = 0;
    for (const data_header& h : data_headers()) {
        std::vector<float>& v = d.data[h.header];
        v.resize(d.size_of(h));
        for (std::size_t e = 0; e < v.size(); ++e) {
            ++k;
            // Quarters from 0.25 to 25.25, which single precision holds exactly and which are
            // never zero. The first three are 9.5, 18.75 and 2.75; the pattern has a period of 101
            // values.
            v[e] = static_cast<float>(1 + (k * 37) % 101) / 4.0f;
        }
        // Only the trade arrays have lands as their second index; the other arrays of three
        // indices have makers there.
        if (h.sets.size() == 3 && std::string(h.sets[1]) == "LNDS") {  // trade: no land trades with itself
            const std::size_t ni = d.n("GOOD"), nr = d.n("LNDS");
            // Clears the elements (i, r, r). With 4 goods and 3 lands, good 2 of land 1, counted
            // from 0, is at 2 + 4 * (1 + 3 * 1) = 18.
            for (std::size_t r = 0; r < nr; ++r)
                for (std::size_t i = 0; i < ni; ++i) v[i + ni * (r + nr * r)] = 0.0f;
        }
    }
    // The value of the second land, so the sets given must have at least two lands.
    d.data.at("NSAV")[1] = -3.5f;  // saving may be negative
    return d;
}

inline database small_database() { return database_over(small_sets()); }

// Reads the database back from the sets and data files with the independent reader.
inline database read_database(const std::string& dir, const std::string& sets_file, const std::string& data_file) {
    database d;
    for (auto& [name, h] : har_test::headers_of(dir, sets_file)) {
        // Headers whose names begin with XX are not taken as sets; all others are kept under their
        // header names.
        if (name.rfind("XX", 0) != 0) d.sets[name] = h.texts();
    }
    auto data = har_test::headers_of(dir, data_file);
    // Takes just the headers the model reads, whatever else the data file holds.
    for (const data_header& h : data_headers()) d.data[h.header] = data[h.header].reals();
    return d;
}

// A dense array in double, first index fastest.
struct array {
    std::vector<std::size_t> dims;
    std::vector<double> v;
    array() = default;
    // All elements start at zero. The sums in expected() rely on this, since they add into a new
    // array without clearing it first.
    explicit array(std::vector<std::size_t> d) : dims(std::move(d)) {
        std::size_t n = 1;
        for (std::size_t x : dims) n *= x;
        v.assign(n, 0.0);
    }
    // The stride grows by each extent in turn: in an array of 4 by 2 by 3, {2, 1, 2} is at 2 + 1 *
    // 4 + 2 * 8 = 22. Nothing is checked, so the caller must give as many indices as there are
    // dims, each below its extent.
    double& operator()(std::initializer_list<std::size_t> at) {
        std::size_t pos = 0, stride = 1, k = 0;
        for (std::size_t i : at) {
            pos += i * stride;
            stride *= dims[k++];
        }
        return v[pos];
    }
};

// What a written header must hold: its coefficient, the sets of its indices by name and
// elements (first index first), and its values.
struct expected_header {
    std::string coefficient;
    // Names here are the model's set names, such as LANDS, and not the headers of the sets file,
    // such as LNDS.
    std::vector<std::pair<std::string, strings>> sets;
    array values;
};

// Keeps the order of a and appends what only b has, so the elements of a keep their positions.
// Factors land, labour, capital joined with goods wheat, ships, cloth, coal put wheat at position
// 3.
inline strings union_of(const strings& a, const strings& b) {
    strings u = a;
    for (const auto& x : b) {
        if (std::find(u.begin(), u.end(), x) == u.end()) u.push_back(x);
    }
    return u;
}

// An element that is not in the set gives the size of the set, one past the last position, so
// callers must ask only for elements they know to be there.
inline std::size_t position(const strings& set, const std::string& element) {
    return static_cast<std::size_t>(std::find(set.begin(), set.end(), element) - set.begin());
}

// The summaries, from the data and the formulas of the model, as the view file must hold them;
// and, when asked, the final value of every computed coefficient by name.
inline std::map<std::string, expected_header> expected(const database& d,
                                                       std::map<std::string, array>* computed = nullptr) {
    const strings& R = d.s("LNDS");
    const strings& J = d.s("MAKR");
    const strings& I = d.s("GOOD");
    const strings& M = d.s("CARR");
    const strings& E = d.s("FACT");
    const strings& SRC = d.s("SRCE");
    const strings D = union_of(E, I);  // factors and goods bought by makers
    // The names must agree with those the table of flows looks up below: a misspelt one would give
    // a column past the last.
    const strings F = {"state", "homes", "invest", "export", "domtax", "imptax", "duty", "import"};
    // The makers' columns come first, then the eight of final demand, taxes and imports: 10
    // columns for the two makers of the small database. The rows are likewise the factors, the
    // goods and the extra row, 8 in all.
    const strings COLS = union_of(J, F);
    const strings ROWS = union_of(D, d.s("PTRW"));
    const std::size_t nr = R.size(), nj = J.size(), ni = I.size(), ne = E.size(), nd = D.size();
    auto carriage = [&](std::size_t i) { return std::find(M.begin(), M.end(), I[i]) != M.end(); };
    // Array 15 is over the carriage goods alone, so a good needs its position there: ships is good
    // 1 but carriage good 0. Valid only where carriage(i) is true.
    auto mpos = [&](std::size_t i) { return position(M, I[i]); };

    // The data as arrays.
    std::map<int, array> c;
    for (std::size_t k = 0; k < data_headers().size(); ++k) {
        const data_header& h = data_headers()[k];
        std::vector<std::size_t> dims;
        for (const char* s : h.sets) dims.push_back(d.n(s));
        array a(dims);
        const std::vector<float>& v = d.data.at(h.header);
        // Widens each value to double. at() throws when the data hold fewer values than the sets
        // ask for.
        for (std::size_t e = 0; e < a.v.size(); ++e) a.v[e] = v.at(e);
        c[static_cast<int>(k) + 1] = a;
    }
    auto A = [](std::vector<std::size_t> dims) { return array(std::move(dims)); };

    array VPP = A({ni, nr}), VGP = A({ni, nr}), VIP = A({ni, nr});
    array PRIVEXP = A({nr}), GOVEXP = A({nr}), REGINV = A({nr});
    array DGTAX = A({ni, nr}), MGTAX = A({ni, nr}), DPTAX = A({ni, nr}), MPTAX = A({ni, nr});
    array DITAX = A({ni, nr}), MITAX = A({ni, nr}), VDB = A({ni, nr}), VCB = A({ni, nr}), VSTT = A({ni, nr});
    for (std::size_t r = 0; r < nr; ++r)
        for (std::size_t i = 0; i < ni; ++i) {
            VPP({i, r}) = c[6]({i, r}) + c[7]({i, r});
            VGP({i, r}) = c[8]({i, r}) + c[9]({i, r});
            VIP({i, r}) = c[10]({i, r}) + c[11]({i, r});
            PRIVEXP({r}) += VPP({i, r});
            GOVEXP({r}) += VGP({i, r});
            REGINV({r}) += VIP({i, r});
            // Each tax is the value at the buyer's price less the value at market price, for
            // domestic and imported purchases apart. A subsidy therefore comes out negative.
            DGTAX({i, r}) = c[9]({i, r}) - c[22]({i, r});
            MGTAX({i, r}) = c[8]({i, r}) - c[21]({i, r});
            DPTAX({i, r}) = c[7]({i, r}) - c[20]({i, r});
            MPTAX({i, r}) = c[6]({i, r}) - c[19]({i, r});
            // For investment the market values are stored domestic first (23) and imported second
            // (24), the reverse of the other pairs.
            DITAX({i, r}) = c[11]({i, r}) - c[23]({i, r});
            MITAX({i, r}) = c[10]({i, r}) - c[24]({i, r});
            // Domestic sales at market prices: households, state and investment here, and the
            // makers' purchases in the loop below.
            VDB({i, r}) = c[20]({i, r}) + c[22]({i, r}) + c[23]({i, r});
            for (std::size_t j = 0; j < nj; ++j) VDB({i, r}) += c[18]({i, j, r});
            // Starts from the domestic sales, so it must follow the loop over makers. Exports to
            // all lands and sales to carriage are then added.
            VCB({i, r}) = VDB({i, r});
            for (std::size_t s = 0; s < nr; ++s) VCB({i, r}) += c[14]({i, r, s});
            if (carriage(i)) {
                VCB({i, r}) += c[15]({mpos(i), r});
                VSTT({i, r}) = c[15]({mpos(i), r});
            }
        }
    array VFP = A({nd, nj, nr}), VOS = A({nj, nr}), VES = A({ne, nr});
    array PTAX = A({ni, nj, nr}), DFTAX = A({ni, nj, nr}), MFTAX = A({ni, nj, nr});
    array INCTAX = A({ne, nj, nr}), ETAX = A({ne, nj, nr});
    for (std::size_t r = 0; r < nr; ++r)
        for (std::size_t j = 0; j < nj; ++j) {
            for (std::size_t e = 0; e < ne; ++e) {
                // Factors and goods share the rows of VFP, each at its place in D. A name that is
                // both a factor and a good has one row, and the goods' loop below, which runs
                // later, sets its value.
                VFP({position(D, E[e]), j, r}) = c[2]({e, j, r});
                VES({e, r}) += c[1]({e, j, r});
                // The market value stands between what the owner receives and what the maker pays,
                // so INCTAX and ETAX together make up the whole gap between arrays 2 and 1.
                INCTAX({e, j, r}) = c[16]({e, j, r}) - c[1]({e, j, r});
                ETAX({e, j, r}) = c[2]({e, j, r}) - c[16]({e, j, r});
            }
            for (std::size_t i = 0; i < ni; ++i) {
                VFP({position(D, I[i]), j, r}) = c[4]({i, j, r}) + c[5]({i, j, r});
                PTAX({i, j, r}) = c[28]({i, j, r}) - c[29]({i, j, r});
                DFTAX({i, j, r}) = c[5]({i, j, r}) - c[18]({i, j, r});
                MFTAX({i, j, r}) = c[4]({i, j, r}) - c[17]({i, j, r});
            }
            // The cost of a maker is the total of its column, so both kinds of rows must be filled
            // before this loop.
            for (std::size_t k = 0; k < nd; ++k) VOS({j, r}) += VFP({k, j, r});
        }
    array XTAXD = A({ni, nr, nr}), MTAX = A({ni, nr, nr});
    array VEXPORTS = A({nr}), VIMPORTS = A({nr});
    for (std::size_t s = 0; s < nr; ++s)
        for (std::size_t r = 0; r < nr; ++r)
            for (std::size_t i = 0; i < ni; ++i) {
                XTAXD({i, r, s}) = c[26]({i, r, s}) - c[14]({i, r, s});
                MTAX({i, r, s}) = c[25]({i, r, s}) - c[27]({i, r, s});
                // The first land index is the seller and the second the buyer: exports are
                // gathered by r at the exporter's border value, imports by s at the importer's.
                VEXPORTS({r}) += c[26]({i, r, s});
                VIMPORTS({s}) += c[27]({i, r, s});
            }
    // Sales to carriage count as exports too. The index m already runs over the carriage goods, so
    // no position is looked up.
    for (std::size_t r = 0; r < nr; ++r)
        for (std::size_t m = 0; m < M.size(); ++m) VEXPORTS({r}) += c[15]({m, r});

    // GDP and the accounts.
    array GDPEXP = A({nr, 5}), GDPSRC = A({nr, 3}), NETFACTINC = A({nr}), NETAXES = A({nr}), NETINV = A({nr});
    array CAPITALACCT = A({nr, 2}), CURRENTACCT = A({nr, 2, ni});
    for (std::size_t r = 0; r < nr; ++r) {
        GDPEXP({r, 0}) = PRIVEXP({r});
        GDPEXP({r, 1}) = REGINV({r});
        GDPEXP({r, 2}) = GOVEXP({r});
        GDPEXP({r, 3}) = VEXPORTS({r});
        // Imports enter with a minus sign so that the five parts add up to GDP.
        GDPEXP({r, 4}) = -VIMPORTS({r});
        for (std::size_t e = 0; e < ne; ++e) NETFACTINC({r}) += VES({e, r});
        // Factor income is net of wear, which comes back as a part of its own in GDPSRC.
        NETFACTINC({r}) -= c[13]({r});
        double t = 0.0;
        for (std::size_t j = 0; j < nj; ++j) {
            for (std::size_t i = 0; i < ni; ++i) t += PTAX({i, j, r}) + DFTAX({i, j, r}) + MFTAX({i, j, r});
            for (std::size_t e = 0; e < ne; ++e) t += INCTAX({e, j, r}) + ETAX({e, j, r});
        }
        for (std::size_t i = 0; i < ni; ++i) {
            t += DGTAX({i, r}) + MGTAX({i, r}) + DPTAX({i, r}) + MPTAX({i, r}) + DITAX({i, r}) + MITAX({i, r});
            // Export taxes belong to the seller, so r is the first land; import duties belong to
            // the buyer, so r is the second.
            for (std::size_t s = 0; s < nr; ++s) t += XTAXD({i, r, s}) + MTAX({i, s, r});
        }
        NETAXES({r}) = t;
        GDPSRC({r, 0}) = NETFACTINC({r});
        GDPSRC({r, 1}) = NETAXES({r});
        GDPSRC({r, 2}) = c[13]({r});
        NETINV({r}) = REGINV({r}) - c[13]({r});
        CAPITALACCT({r, 0}) = c[3]({r});
        // Net investment is the outflow that stands against saving, hence the sign.
        CAPITALACCT({r, 1}) = -NETINV({r});
        for (std::size_t i = 0; i < ni; ++i) {
            for (std::size_t s = 0; s < nr; ++s) {
                CURRENTACCT({r, 0, i}) += c[26]({i, r, s});
                // Imports of r are the flows from every s to r, so the land indices are swapped
                // against the line above, and the direction "outflow" makes them negative.
                CURRENTACCT({r, 1, i}) -= c[27]({i, s, r});
            }
            if (carriage(i)) CURRENTACCT({r, 0, i}) += c[15]({mpos(i), r});
        }
    }

    // The decompositions of trade, output and sales.
    array VALEXPORTS = A({ni, nr, nr, 2}), VALIMPORTS = A({ni, nr, nr, 2}), CIFDECOMP = A({ni, nr, nr, 2});
    for (std::size_t s = 0; s < nr; ++s)
        for (std::size_t r = 0; r < nr; ++r)
            for (std::size_t i = 0; i < ni; ++i) {
                VALEXPORTS({i, r, s, 0}) = c[14]({i, r, s});
                VALEXPORTS({i, r, s, 1}) = XTAXD({i, r, s});
                VALIMPORTS({i, r, s, 0}) = c[27]({i, r, s});
                VALIMPORTS({i, r, s, 1}) = MTAX({i, r, s});
                CIFDECOMP({i, r, s, 0}) = c[26]({i, r, s});
                // Freight is the gap between the value at the importer's border and the value at
                // the exporter's.
                CIFDECOMP({i, r, s, 1}) = c[27]({i, r, s}) - c[26]({i, r, s});
            }
    array OUTDISP = A({ni, 3, nr}), DOMSALESDISP = A({ni, 3, nr}), IMPSALESDISP = A({ni, 3, nr});
    array VALOUTPUT = A({nj, nr, 2}), SUFFICIENCY = A({ni, nr});
    for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t i = 0; i < ni; ++i) {
            // The three uses, home, carriage and abroad, add up to VCB of the same good and land.
            OUTDISP({i, 0, r}) = VDB({i, r});
            OUTDISP({i, 1, r}) = VSTT({i, r});
            double imports = 0.0;
            for (std::size_t s = 0; s < nr; ++s) {
                OUTDISP({i, 2, r}) += c[14]({i, r, s});
                // Imports are taken at the buyer's market price, with duty, to be comparable with
                // domestic sales in the divisor below.
                imports += c[25]({i, s, r});
            }
            for (std::size_t j = 0; j < nj; ++j) {
                DOMSALESDISP({i, 0, r}) += c[18]({i, j, r});
                IMPSALESDISP({i, 0, r}) += c[17]({i, j, r});
            }
            DOMSALESDISP({i, 1, r}) = c[20]({i, r});
            DOMSALESDISP({i, 2, r}) = c[22]({i, r});
            IMPSALESDISP({i, 1, r}) = c[19]({i, r});
            IMPSALESDISP({i, 2, r}) = c[21]({i, r});
            const double use = imports + VDB({i, r});
            SUFFICIENCY({i, r}) = use != 0.0 ? VCB({i, r}) / use : 0.0;  // both zero-divide values are 0
        }
        for (std::size_t j = 0; j < nj; ++j) {
            // Cost and output tax are kept apart; together they give the value of output at market
            // prices when the data balance.
            VALOUTPUT({j, r, 0}) = VOS({j, r});
            for (std::size_t i = 0; i < ni; ++i) VALOUTPUT({j, r, 1}) += PTAX({i, j, r});
        }
    }
    // Purchases by source (domestic, imported) and layer (value, taxes).
    array NVFP = A({nd, nj, nr, 2, 2}), NVPP = A({ni, nr, 2, 2}), NVGP = A({ni, nr, 2, 2}), NVIP = A({ni, nr, 2, 2});
    for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t j = 0; j < nj; ++j) {
            for (std::size_t e = 0; e < ne; ++e) {
                const std::size_t k = position(D, E[e]);
                // Factors are bought at home only, so their imported source stays at the zero it
                // started with.
                NVFP({k, j, r, 0, 0}) = c[16]({e, j, r});
                NVFP({k, j, r, 0, 1}) = ETAX({e, j, r});
            }
            for (std::size_t i = 0; i < ni; ++i) {
                const std::size_t k = position(D, I[i]);
                NVFP({k, j, r, 0, 0}) = c[18]({i, j, r});
                NVFP({k, j, r, 1, 0}) = c[17]({i, j, r});
                NVFP({k, j, r, 0, 1}) = DFTAX({i, j, r});
                NVFP({k, j, r, 1, 1}) = MFTAX({i, j, r});
            }
        }
        for (std::size_t i = 0; i < ni; ++i) {
            const double pp[4] = {c[20]({i, r}), c[19]({i, r}), DPTAX({i, r}), MPTAX({i, r})};
            const double gp[4] = {c[22]({i, r}), c[21]({i, r}), DGTAX({i, r}), MGTAX({i, r})};
            const double ip[4] = {c[23]({i, r}), c[24]({i, r}), DITAX({i, r}), MITAX({i, r})};
            for (std::size_t b = 0; b < 4; ++b) {
                // The four values are ordered by layer and then by source, so b % 2 is the source
                // and b / 2 the layer: b = 2, the domestic tax, goes to source 0, layer 1.
                NVPP({i, r, b % 2, b / 2}) = pp[b];
                NVGP({i, r, b % 2, b / 2}) = gp[b];
                NVIP({i, r, b % 2, b / 2}) = ip[b];
            }
        }
    }

    // Rates in percent: 0 over 0 gives 0 (the zero-by-zero value is 1 for them).
    auto rate = [](const array& x, const array& y) {
        array out(y.dims);
        for (std::size_t k = 0; k < out.v.size(); ++k) {
            out.v[k] = y.v[k] != 0.0 ? 100.0 * (x.v[k] / y.v[k] - 1.0) : 0.0;
        }
        return out;
    };
    array FBUY_OF_FACTORS = A({ne, nj, nr});
    for (std::size_t k = 0; k < FBUY_OF_FACTORS.v.size(); ++k) FBUY_OF_FACTORS.v[k] = c[2].v[k];

    // The table of flows: makers' purchases and output taxes in the makers' columns, final
    // demand, taxes and imports in the other columns of the goods' rows.
    array SUMMARY = A({ROWS.size(), COLS.size(), nr});
    // Only the first element of the extra row's set is used, and at(0) throws when that set is
    // empty.
    const std::size_t ptrow = position(ROWS, d.s("PTRW").at(0));
    for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t j = 0; j < nj; ++j) {
            const std::size_t col = position(COLS, J[j]);
            for (std::size_t k = 0; k < nd; ++k) SUMMARY({position(ROWS, D[k]), col, r}) = VFP({k, j, r});
            double t = 0.0;
            for (std::size_t i = 0; i < ni; ++i) t += PTAX({i, j, r});
            SUMMARY({ptrow, col, r}) = t;
        }
        for (std::size_t i = 0; i < ni; ++i) {
            const std::size_t row = position(ROWS, I[i]);
            // Gives a reference into SUMMARY, so the lines below assign straight into the good's
            // row at the column of that name.
            auto at = [&](const char* column) -> double& { return SUMMARY({row, position(COLS, column), r}); };
            at("state") = VGP({i, r});
            at("homes") = VPP({i, r});
            at("invest") = VIP({i, r});
            // The export column starts with the sales to carriage, which are zero for other goods.
            double exports = VSTT({i, r}), xtax = 0.0, duty = 0.0, dftax = 0.0, mftax = 0.0, imports = 0.0;
            for (std::size_t s = 0; s < nr; ++s) {
                exports += c[26]({i, r, s});
                xtax += XTAXD({i, r, s});
                duty += MTAX({i, s, r});
            }
            for (std::size_t j = 0; j < nj; ++j) {
                dftax += DFTAX({i, j, r});
                mftax += MFTAX({i, j, r});
                imports += c[17]({i, j, r});
            }
            at("export") = exports;
            // The purchase columns hold buyers' values with all taxes and imports in them. The tax
            // and import columns are negative to take these out again, so that the row total comes
            // down to the good's sales at market prices, VCB.
            at("domtax") = -DPTAX({i, r}) - DGTAX({i, r}) - DITAX({i, r}) - xtax - dftax;
            at("imptax") = -MPTAX({i, r}) - MGTAX({i, r}) - MITAX({i, r}) - mftax;
            at("duty") = -duty;
            // The duty has a column of its own and is added back here so that it is not taken off
            // twice. With imports of 10 at market prices and a duty of 2, the duty column holds -2
            // and this one -8, together -10.
            at("import") = -c[19]({i, r}) - c[21]({i, r}) - c[24]({i, r}) - imports + duty;
        }
    }
    // The balance checks: supply less the row total, output less the column total; then
    // in percent of supply and output (0 where those are 0).
    array BALCOMM = A({ni, nr}), BALACTS = A({nj, nr}), BCMP = A({ni, nr}), BACP = A({nj, nr});
    for (std::size_t r = 0; r < nr; ++r) {
        for (std::size_t i = 0; i < ni; ++i) {
            double supply = 0.0, row = 0.0;
            for (std::size_t j = 0; j < nj; ++j) supply += c[28]({i, j, r});
            for (std::size_t k = 0; k < COLS.size(); ++k) row += SUMMARY({position(ROWS, I[i]), k, r});
            // Supply is all makers' output of the good at market prices, so this is zero for
            // balanced data. Data from database_over do not balance, and the difference is then a
            // real number to compare.
            BALCOMM({i, r}) = supply - row;
            BCMP({i, r}) = supply != 0.0 ? 100.0 * BALCOMM({i, r}) / supply : 0.0;
        }
        for (std::size_t j = 0; j < nj; ++j) {
            double output = 0.0, column = 0.0;
            for (std::size_t i = 0; i < ni; ++i) output += c[28]({i, j, r});
            // Runs over every row, so the maker's output tax in the extra row is counted with its
            // purchases.
            for (std::size_t w = 0; w < ROWS.size(); ++w) column += SUMMARY({w, position(COLS, J[j]), r});
            BALACTS({j, r}) = output - column;
            BACP({j, r}) = output != 0.0 ? 100.0 * BALACTS({j, r}) / output : 0.0;
        }
    }

    using S = std::pair<std::string, strings>;
    const S lands{"LANDS", R}, makers{"MAKERS", J}, goods{"GOODS", I}, factors{"FACTORS", E};
    // The sources come from the sets file, while the two layers are fixed names of the model.
    const S demanded{"DEMANDED", D}, sources{"SOURCES", SRC}, layers{"LAYERS", {"basic", "levy"}};
    std::map<std::string, expected_header> out = {
        {"GEXP", {"GDPEXP", {lands, {"GDPPARTS", {"private", "invest", "govern", "exports", "imports"}}}, GDPEXP}},
        {"GSRC", {"GDPSRC", {lands, {"INCPARTS", {"factors", "taxes", "wearout"}}}, GDPSRC}},
        {"NTAX", {"NETAXES", {lands}, NETAXES}},
        {"NFIN", {"NETFACTINC", {lands}, NETFACTINC}},
        {"CAPA", {"CAPITALACCT", {lands, {"SAVEPARTS", {"saving", "netinvest"}}}, CAPITALACCT}},
        {"CURA", {"CURRENTACCT", {lands, {"FLOWDIR", {"inflow", "outflow"}}, goods}, CURRENTACCT}},
        {"VEXP", {"VALEXPORTS", {goods, lands, lands, {"EXPPARTS", {"atmarket", "exptax"}}}, VALEXPORTS}},
        {"VIMP", {"VALIMPORTS", {goods, lands, lands, {"IMPPARTS", {"atcif", "duty"}}}, VALIMPORTS}},
        {"CIFD", {"CIFDECOMP", {goods, lands, lands, {"CIFPARTS", {"fob", "freight"}}}, CIFDECOMP}},
        {"ODSP", {"OUTDISP", {goods, {"OUTUSES", {"home", "carriage", "abroad"}}, lands}, OUTDISP}},
        {"DSDS", {"DOMSALESDISP", {goods, {"SALEUSES", {"makers", "households", "state"}}, lands}, DOMSALESDISP}},
        {"ISDS", {"IMPSALESDISP", {goods, {"SALEUSES", {"makers", "households", "state"}}, lands}, IMPSALESDISP}},
        {"VOUT", {"VALOUTPUT", {makers, lands, {"OUTPARTS", {"cost", "outtax"}}}, VALOUTPUT}},
        {"SUFF", {"SUFFICIENCY", {goods, lands}, SUFFICIENCY}},
        {"NVFP", {"NVFP", {demanded, makers, lands, sources, layers}, NVFP}},
        {"NVPP", {"NVPP", {goods, lands, sources, layers}, NVPP}},
        {"NVGP", {"NVGP", {goods, lands, sources, layers}, NVGP}},
        {"NVIP", {"NVIP", {goods, lands, sources, layers}, NVIP}},
        {"RTO", {"rTO", {goods, makers, lands}, rate(c[28], c[29])}},
        {"RINC", {"rTINC", {factors, makers, lands}, rate(c[16], c[1])}},
        {"RTFE", {"rTFE", {factors, makers, lands}, rate(FBUY_OF_FACTORS, c[16])}},
        {"RTPD", {"rTPD", {goods, lands}, rate(c[7], c[20])}},
        {"RTPM", {"rTPM", {goods, lands}, rate(c[6], c[19])}},
        {"RTGD", {"rTGD", {goods, lands}, rate(c[9], c[22])}},
        {"RTGM", {"rTGM", {goods, lands}, rate(c[8], c[21])}},
        {"RTID", {"rTID", {goods, lands}, rate(c[11], c[23])}},
        {"RTIM", {"rTIM", {goods, lands}, rate(c[10], c[24])}},
        {"RTFD", {"rTFD", {goods, makers, lands}, rate(c[5], c[18])}},
        {"RTFM", {"rTFM", {goods, makers, lands}, rate(c[4], c[17])}},
        {"RTXS", {"rTXS", {goods, lands, lands}, rate(c[26], c[14])}},
        {"RTMS", {"rTMS", {goods, lands, lands}, rate(c[25], c[27])}},
        {"SUMT", {"SUMMARY", {{"ROWS", ROWS}, {"COLUMNS", COLS}, lands}, SUMMARY}},
        {"BCOM", {"BALCOMM", {goods, lands}, BALCOMM}},
        {"BACT", {"BALACTS", {makers, lands}, BALACTS}},
        {"BCMP", {"BALCOMM", {goods, lands}, BCMP}},
        {"BACP", {"BALACTS", {makers, lands}, BACP}},
    };
    // Replaces the caller's map as a whole; the coefficients that are also written out are added
    // to it from the headers.
    if (computed) {
        *computed = {{"VPP", VPP},     {"PRIVEXP", PRIVEXP}, {"VGP", VGP},       {"GOVEXP", GOVEXP},
                     {"VIP", VIP},     {"REGINV", REGINV},   {"VFP", VFP},       {"VOS", VOS},
                     {"VES", VES},     {"VEXPORTS", VEXPORTS}, {"VIMPORTS", VIMPORTS}, {"PTAX", PTAX},
                     {"INCTAX", INCTAX}, {"ETAX", ETAX},     {"DFTAX", DFTAX},   {"MFTAX", MFTAX},
                     {"DGTAX", DGTAX}, {"MGTAX", MGTAX},     {"DPTAX", DPTAX},   {"MPTAX", MPTAX},
                     {"DITAX", DITAX}, {"MITAX", MITAX},     {"XTAXD", XTAXD},   {"MTAX", MTAX},
                     {"VDB", VDB},     {"VCB", VCB},         {"NETINV", NETINV}, {"VSTT", VSTT}};
        // The balance checks end as percentages.
        for (const auto& [header, e] : out) {
            // These two hold the differences under the same coefficient names as BCMP and BACP.
            // The map goes through its headers in alphabetical order, BACT after BACP and BCOM
            // after BCMP, so without this test the differences would overwrite the percentages.
            if (header != "BCOM" && header != "BACT") (*computed)[e.coefficient] = e.values;
        }
    }
    return out;
}

// A value written in single precision from inputs in single precision against the value
// worked out in double: within a few units in the last place of the terms it came from.
inline bool near(float got, double want, double scale) {
    // The second part matters when large terms cancel: with want 100 and scale 1000 the difference
    // may be 0.001 + 0.002 = 0.003. With both at zero only an exact zero passes, and a NaN never
    // does, since the comparison is then false.
    return std::fabs(static_cast<double>(got) - want) <= 1e-5 * std::fabs(want) + 2e-6 * scale;
}

}  // namespace view_test
