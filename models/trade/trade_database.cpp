// Writes the database of the trade program: the file its Command files name TRADATA, every
// header labelled with its sets. The values are balanced: each maker's payments to its
// inputs equal its sales, each area spends its income, and so each area's exports equal its
// imports. Prices start at 1, the excess supply at 0. Usage: trade_database OUTPUT.har
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../database_file.h"
#include "base/fixed_text.h"
#include "har/ha_info_records.h"
#include "har/put_routines.h"
#include "har/putheaders.h"

namespace {

struct set {
    const char* name;
    std::vector<std::string> elements;
};

const set area{"AREA", {"dale", "fen"}};
const set ware{"WARE", {"grain", "cloth", "tools"}};
const set input{"INPUT", {"toil", "plant"}};

// VFAC(f,i,s), input fastest: toil and plant paid by the makers of grain, cloth and tools.
const std::vector<float> vfac = {
    30.0f, 20.0f, 16.0f, 8.0f,  9.0f,  12.0f,  // dale
    14.0f, 21.0f, 25.0f, 12.0f, 18.0f, 20.0f,  // fen
};
// VFLO(i,r,s), ware fastest, then the source, then the destination.
const std::vector<float> vflo = {
    40.0f, 20.0f, 15.0f, 5.0f,  12.0f, 3.0f,   // to dale: from dale, from fen
    10.0f, 4.0f,  6.0f,  30.0f, 25.0f, 35.0f,  // to fen: from dale, from fen
};
const std::vector<float> sigw = {2.0f, 3.0f, 1.5f};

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
            if (std::fabs(cost - sales) > 1e-9) return false;
            income += cost;
        }
        if (std::fabs(income - spending) > 1e-9) return false;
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: trade_database OUTPUT.har\n");
        return 2;
    }
    if (!balanced()) {
        std::fprintf(stderr, "trade_database: the data are not balanced\n");
        return 1;
    }
    const std::vector<header> headers = {
        {"VFAC", "VFAC", "Payments to the input by the makers of the ware", {&input, &ware, &area}, vfac},
        {"VFLO", "VFLO", "Value of the ware sent between areas", {&ware, &area, &area}, vflo},
        {"SIGW", "SIGW", "Substitution elasticity between sources", {&ware}, sigw},
        {"WLEV", "WLEV", "Price of the input", {&input, &area}, std::vector<float>(4, 1.0f)},
        {"PLEV", "PLEV", "Price of the ware at its maker", {&ware, &area}, std::vector<float>(6, 1.0f)},
        {"GAPL", "GAPL", "Excess supply of the first ware", {}, {0.0f}},
    };
    model_database::new_file file("trade_database", "Trade database", argv[1]);
    if (!file.is_open()) return 1;
    const int32_t unit = file.unit();
    std::string& errmes = file.errmes;
    for (const header& h : headers) put(unit, h, errmes);
    return file.finish();
}
