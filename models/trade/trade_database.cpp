// Writes the database of the trade program: the file its Command files name TRADATA, every
// header labelled with its sets. The values are balanced: each maker's payments to its
// inputs equal its sales, each area spends its income, and so each area's exports equal its
// imports. Prices start at 1, the excess supply at 0.
//
// Usage: trade_database OUTPUT.har             the database of the example (two areas, three wares)
//        trade_database OUTPUT.har AREAS WARES  a larger database for timings: the example's
//                                               areas and wares followed by "ar03"..., "wa04"...
//                                               (the description must then list the same elements)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../database_file.h"
#include "../writer_command_line.h"
#include "base/fixed_text.h"
#include "har/ha_info_records.h"
#include "har/put_routines.h"
#include "har/putheaders.h"

namespace {

struct set {
    const char* name;
    std::vector<std::string> elements;
};

set area{"AREA", {"dale", "fen"}};
set ware{"WARE", {"grain", "cloth", "tools"}};
const set input{"INPUT", {"toil", "plant"}};

// VFAC(f,i,s), input fastest: toil and plant paid by the makers of grain, cloth and tools.
std::vector<float> vfac = {
    30.0f, 20.0f, 16.0f, 8.0f,  9.0f,  12.0f,  // dale
    14.0f, 21.0f, 25.0f, 12.0f, 18.0f, 20.0f,  // fen
};
// VFLO(i,r,s), ware fastest, then the source, then the destination.
std::vector<float> vflo = {
    40.0f, 20.0f, 15.0f, 5.0f,  12.0f, 3.0f,   // to dale: from dale, from fen
    10.0f, 4.0f,  6.0f,  30.0f, 25.0f, 35.0f,  // to fen: from dale, from fen
};
std::vector<float> sigw = {2.0f, 3.0f, 1.5f};
// Balance within this relative tolerance: exact for the example, float rounding when scaled.
double tolerance = 1e-9;

void extend(set& s, std::size_t size, const char* prefix) {
    char name[16];
    for (std::size_t k = s.elements.size() + 1; k <= size; ++k) {
        std::snprintf(name, sizeof name, "%s%02zu", prefix, k);
        s.elements.emplace_back(name);
    }
}

// A scaled database: the value sent from r to s over all wares is symmetric in r and s, so
// that every area's sales abroad equal its purchases abroad; each ware's share of it and each
// input's share of a maker's costs vary with the indices.
void scale(std::size_t na, std::size_t nw) {
    extend(area, na, "ar");
    extend(ware, nw, "wa");
    vflo.assign(nw * na * na, 0.0f);
    for (std::size_t r = 0; r < na; ++r)
        for (std::size_t s = 0; s < na; ++s) {
            const double total = r == s ? 50.0 + static_cast<double>(r % 5) : 10.0 + static_cast<double>(((r + 1) * (s + 1)) % 7);
            double weights = 0.0;
            for (std::size_t i = 0; i < nw; ++i) weights += 1.0 + static_cast<double>((3 * i + 5 * r + 5 * s) % 11);
            for (std::size_t i = 0; i < nw; ++i)
                vflo[i + nw * (r + na * s)] =
                    static_cast<float>(total * (1.0 + static_cast<double>((3 * i + 5 * r + 5 * s) % 11)) / weights);
        }
    vfac.assign(2 * nw * na, 0.0f);
    for (std::size_t r = 0; r < na; ++r)
        for (std::size_t i = 0; i < nw; ++i) {
            double sales = 0.0;
            for (std::size_t s = 0; s < na; ++s) sales += vflo[i + nw * (r + na * s)];
            const float toil = static_cast<float>(sales * (0.35 + 0.1 * static_cast<double>((i + 2 * r) % 4)));
            vfac[2 * (i + nw * r)] = toil;
            vfac[1 + 2 * (i + nw * r)] = static_cast<float>(sales - toil);
        }
    sigw.assign(nw, 0.0f);
    for (std::size_t i = 0; i < nw; ++i) sigw[i] = 1.5f + 0.5f * static_cast<float>(i % 4);
    tolerance = 1e-5;
}

struct header {
    const char* name;
    const char* coefficient;
    const char* long_name;
    std::vector<const set*> sets;
    std::vector<float> values;
};

// The sales of each maker (over its destinations) against its payments (over its inputs),
// and the spending of each area against its income.
bool balanced() {
    const std::size_t na = area.elements.size(), nw = ware.elements.size(), ni = input.elements.size();
    for (std::size_t r = 0; r < na; ++r) {
        double income = 0.0, spending = 0.0;
        for (std::size_t i = 0; i < nw; ++i) {
            double cost = 0.0, sales = 0.0;
            for (std::size_t f = 0; f < ni; ++f) cost += vfac[f + ni * (i + nw * r)];
            for (std::size_t s = 0; s < na; ++s) sales += vflo[i + nw * (r + na * s)];
            for (std::size_t src = 0; src < na; ++src) spending += vflo[i + nw * (src + na * r)];
            if (std::fabs(cost - sales) > tolerance * sales) return false;
            income += cost;
        }
        if (std::fabs(income - spending) > tolerance * income) return false;
    }
    return true;
}

void put(int32_t unit, const header& h, std::string& errmes) {
    kvbas1_procedures::tphasetandeltinfo info;
    info.coeffdimknown = true;
    info.setinfoknown = true;
    info.coeffdim = static_cast<int32_t>(h.sets.size());
    fixed::assign(info.csname, h.coefficient);
    std::string names;
    std::vector<int64_t> dims;
    int64_t at = 1;
    for (std::size_t k = 0; k < h.sets.size(); ++k) {
        fixed::assign(info.setnames[k], h.sets[k]->name);
        info.argstatus[k] = 'k';
        info.argelad[k] = at;
        for (const std::string& e : h.sets[k]->elements) names += fixed::make(e, 12);
        at += static_cast<int64_t>(h.sets[k]->elements.size());
        dims.push_back(static_cast<int64_t>(h.sets[k]->elements.size()));
    }
    if (dims.empty()) dims.push_back(1);
    info.stel.emplace(names.begin(), names.end());
    info.lenstringsinstel = 12;
    info.numstringsinstel = at - 1;
    info.totalsizestel = static_cast<int64_t>(names.size());
    std::vector<int64_t> extents(15, 1), start(15, 1);
    for (std::size_t k = 0; k < dims.size(); ++k) extents[k] = dims[k];
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = h.name;
    a.numdims = static_cast<int32_t>(dims.size());
    a.dimarray = extents;
    a.writefromsingle = true;
    a.singlearr = h.values;
    a.writeassingle = true;
    a.stposarray = start;
    a.hmtowritearray = extents;
    a.writse = !h.sets.empty();
    a.hsei = &info;
    a.lname = h.long_name;
    a.report = false;
    putv3haenossnc(a, errmes);
}

}  // namespace

int main(int argc, char** argv) {
    const model_database::command_line cl(argc, argv, "OUTPUT.har [AREAS WARES]",
                                          "Writes the trade program's database (OUTPUT.har, a new file); AREAS (2 to "
                                          "99) and WARES\n(3 to 99) make a larger balanced database (the example has "
                                          "2 and 3).\n");
    if (cl.asks_for_help()) return cl.help();
    std::string problem = cl.problem_with_words({1, 3}, "one file (OUTPUT.har) and no sizes or two");
    if (!problem.empty()) return cl.refuse(problem);
    const std::vector<std::string>& w = cl.words();
    if (w.size() == 3) {
        long na = 0, nw = 0;
        if (!model_database::command_line::whole_number("AREAS", w[1], 2, 99, na, problem) ||
            !model_database::command_line::whole_number("WARES", w[2], 3, 99, nw, problem))
            return cl.refuse(problem);
        scale(static_cast<std::size_t>(na), static_cast<std::size_t>(nw));
    }
    if (!balanced()) {
        std::fprintf(stderr, "%s: the data are not balanced\n", cl.program());
        return 1;
    }
    const std::size_t na = area.elements.size(), nw = ware.elements.size();
    const std::vector<header> headers = {
        {"VFAC", "VFAC", "Payments to the input by the makers of the ware", {&input, &ware, &area}, vfac},
        {"VFLO", "VFLO", "Value of the ware sent between areas", {&ware, &area, &area}, vflo},
        {"SIGW", "SIGW", "Substitution elasticity between sources", {&ware}, sigw},
        {"WLEV", "WLEV", "Price of the input", {&input, &area}, std::vector<float>(2 * na, 1.0f)},
        {"PLEV", "PLEV", "Price of the ware at its maker", {&ware, &area}, std::vector<float>(nw * na, 1.0f)},
        {"GAPL", "GAPL", "Excess supply of the first ware", {}, {0.0f}},
    };
    model_database::new_file file(cl.program(), "Trade database", w[0].c_str());
    if (!file.is_open()) return 1;
    const int32_t unit = file.unit();
    std::string& errmes = file.errmes;
    for (const header& h : headers) put(unit, h, errmes);
    return file.finish();
}
