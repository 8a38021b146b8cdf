// Writes the example database of the simulation program: the sets file (ORMASETS, which also
// holds the sets the parameter program reads) and the data file (ORMADATA) of a small balanced
// database of three lands, seven goods (coal, oil and gas roles, the grid and two kinds of
// generated electricity, and one that carries trade), seven activities (one per good, each
// making a little of every other good too), three factors (one of them capital), and the CO2
// of burning the three fossil fuels. Usage (built as ormasim_example_database):
//   ormasim_example_database SETS.har DATA.har [--lands N] [--goods M]
// The options make a larger database of the same build: lands after the three named ones
// (land04 ...) and goods after the seven (ware08 ...), plain non-energy goods in the top nests of
// every buyer, each with its own activity; without them the output is the example's.
// Balanced by construction, and checked before writing: every good's supply at basic prices
// equals its sales, every flow at the importer's border is its value at the exporter's border
// plus its freight, the freight carried equals the carrying services supplied, every good's
// imports equal its purchases, every activity's output at basic prices is its output at
// supply prices plus its output tax, and its output at supply prices pays exactly its costs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../database_file.h"
#include "../labelled_data.h"
#include "../writer_command_line.h"
#include "base/fixed_text.h"
#include "har/put_routines.h"
#include "har/putheaders.h"

namespace {

using set = model_database::named_set;

set lands{"LNDS", "LANDS", {"amber", "basalt", "cedar"}};
set goods{"GOOD", "GOODS", {"peat", "naphtha", "marshgas", "gridpower", "steadypower", "peakpower", "haulage"}};
const set carriage{"CARR", "CARRIAGE", {"haulage"}};
// One activity per good, named as its good, so that the parameter program's MADEGOODS (its
// goods and its capital goods, here a good too) is this set.
set activities{"MADE", "MADEGOODS", goods.elements};
const set factors{"FACT", "FACTORS", {"soil", "hands", "tools"}};
const set capital{"CAPT", "CAPITAL", {"tools"}};
const set factkind{"FKND", "FACTKIND", {"roving", "slow", "stuck"}};
// The kinds of fuel the unit dummies mark, and the good each one is (the mapping FUELMAP). The
// first five are the model's own one-element sets (coal, two of gas, two of oil); the three of
// electricity are ELYKINDS.
const set fuelkinds{"FKIN", "FUELKINDS",
                    {"hardcoal", "wellgas", "towngas", "crude", "refined", "gridkind", "steadykind", "peakkind"}};
const std::vector<int32_t> fuel_good = {1, 3, 3, 2, 2, 4, 5, 6};  // positions in GOODS
const set elykinds{"FKEL", "ELYKINDS", {"gridkind", "steadykind", "peakkind"}};
const set emitters{"S077", "EMITGOODS", {"peat", "naphtha", "marshgas"}};
const set co2goods{"CO2G", "CO2GOODS", {"peat", "naphtha", "marshgas"}};
const set totdem{"TDEM", "TOTDEMGOODS", {"peat", "naphtha", "marshgas", "gridpower", "steadypower", "peakpower"}};
// The nests' members that the data decide (the composites are the model's own elements): each
// good sits in one nest of each buyer. Firms: the fossil fuels in their own nests (COALCOMM ...),
// the grid in the electricity nest, the two kinds of generation in the base- and peak-load
// nests, haulage in the top nest with the value-added-energy composite.
const set felymemb{"FELY", "FELYMEMB", {"gridpower", "nest_gen"}};
const set fbasememb{"FBAS", "FBASEMEMB", {"steadypower"}};
const set fpeakmemb{"FPEK", "FPEAKMEMB", {"peakpower"}};
set ftopmemb{"FTOP", "FTOPMEMB", {"haulage", "nest_vaen"}};
const set pelymemb{"PELY", "PELYMEMB", {"gridpower", "nest_gen"}};
const set pbasememb{"PBAS", "PBASEMEMB", {"steadypower"}};
const set ppeakmemb{"PPEK", "PPEAKMEMB", {"peakpower"}};
const set penymemb{"PENY", "PENYMEMB", {"peat", "naphtha", "marshgas", "nest_ely"}};
const set gelymemb{"GELY", "GELYMEMB", {"gridpower", "nest_gen"}};
const set gbasememb{"GBAS", "GBASEMEMB", {"steadypower"}};
const set gpeakmemb{"GPEK", "GPEAKMEMB", {"peakpower"}};
const set genymemb{"GENY", "GENYMEMB", {"peat", "naphtha", "marshgas", "nest_ely"}};
const set ielymemb{"IELY", "IELYMEMB", {"gridpower", "nest_gen"}};
const set ibasememb{"IBAS", "IBASEMEMB", {"steadypower"}};
const set ipeakmemb{"IPEK", "IPEAKMEMB", {"peakpower"}};
const set ienymemb{"IENY", "IENYMEMB", {"peat", "naphtha", "marshgas", "nest_ely"}};
set blocs{"BLOC", "BLOCS", {"north", "middle", "south"}};
set uacts{"UACT", "UACTS", {"a_peat", "a_naphtha", "a_marshgas", "a_grid", "a_steady", "a_peak", "a_haulage"}};
set ucoms{"UCOM", "UCOMS", {"c_peat", "c_naphtha", "c_marshgas", "c_grid", "c_steady", "c_peak", "c_haulage"}};
// Sets the parameter program reads from the same file: its capital goods, slow factors, fuels.
const set capgoods{"CAPG", "CAPGOODS", {"haulage"}};
const set slowfact{"SLOW", "SLOWFACT", {"soil"}};
const set fuels{"FUEL", "FUELS", {"peat", "naphtha", "marshgas", "gridpower", "steadypower", "peakpower"}};
// The households' top level (computed by the model, not read): the goods outside their energy
// and electricity nests, and the energy composite.
set nonfuels{"", "NONFUELS", {"haulage", "nest_energy"}};

// the sizes the options may raise (lands, goods and activities, households' top level)
std::size_t NR = 3, NI = 7, NA = 7, NN = 2;
constexpr std::size_t NF = 3, NE = 3;
constexpr std::size_t haulage = 6;  // the one good of CARRIAGE
// what every activity makes of each good other than its own, at basic and at supply prices
constexpr double by_product = 0.5;
// tonnes of CO2 per unit of value at basic prices of each emitting good
constexpr double emission[NE] = {0.9, 0.6, 0.45};

// A number between lo and lo + 4 * step that varies with the indices.
double pattern(double lo, double step, std::size_t a, std::size_t b, std::size_t c = 0) {
    return lo + step * static_cast<double>((a + 2 * b + 3 * c) % 5);
}

struct array {
    std::vector<std::size_t> n;
    std::vector<double> v;
    explicit array(std::vector<std::size_t> dims) : n(std::move(dims)) {
        std::size_t size = 1;
        for (std::size_t d : n) size *= d;
        v.assign(size, 0.0);
    }
    double& operator()(std::size_t i, std::size_t j = 0, std::size_t k = 0, std::size_t l = 0) {
        const std::size_t n1 = n.size() > 1 ? n[1] : 1, n2 = n.size() > 2 ? n[2] : 1;
        return v[i + n[0] * (j + n1 * (k + n2 * l))];
    }
};

struct database {
    array vdfb{{NI, NA, NR}}, vmfb{{NI, NA, NR}}, vdfp{{NI, NA, NR}}, vmfp{{NI, NA, NR}};
    array evos{{NF, NA, NR}}, evfb{{NF, NA, NR}}, evfp{{NF, NA, NR}};
    array makes{{NI, NA, NR}}, makeb{{NI, NA, NR}};
    array vdgb{{NI, NR}}, vmgb{{NI, NR}}, vdgp{{NI, NR}}, vmgp{{NI, NR}};
    array vdpb{{NI, NR}}, vmpb{{NI, NR}}, vdpp{{NI, NR}}, vmpp{{NI, NR}};
    array vdib{{NI, NR}}, vmib{{NI, NR}}, vdip{{NI, NR}}, vmip{{NI, NR}};
    array save{{NR}}, vdep{{NR}}, vkb{{NR}};
    array vxsb{{NI, NR, NR}}, vfob{{NI, NR, NR}}, vcif{{NI, NR, NR}}, vmsb{{NI, NR, NR}};
    array vst{{1, NR}}, vtmfsd{{1, NI, NR, NR}};
    array mdf{{NE, NA, NR}}, mmf{{NE, NA, NR}};
    array mdg{{NE, NR}}, mmg{{NE, NR}}, mdp{{NE, NR}}, mmp{{NE, NR}}, mdi{{NE, NR}}, mmi{{NE, NR}};
    bool ok = true;

    database() {
        for (std::size_t r = 0; r < NR; ++r) {
            for (std::size_t i = 0; i < NI; ++i) {
                for (std::size_t a = 0; a < NA; ++a) {
                    vdfb(i, a, r) = pattern(2.0, 0.5, i, a, r);
                    vmfb(i, a, r) = pattern(0.5, 0.25, a, i, r);
                    vdfp(i, a, r) = vdfb(i, a, r) * (1.0 + pattern(0.02, 0.01, i, a, r));
                    vmfp(i, a, r) = vmfb(i, a, r) * (1.0 + pattern(0.03, 0.01, a, i, r));
                }
                vdpb(i, r) = pattern(30.0, 4.0, i, r);
                vmpb(i, r) = pattern(8.0, 2.0, r, i);
                vdgb(i, r) = pattern(12.0, 2.0, i, r, 1);
                vmgb(i, r) = pattern(3.0, 1.0, r, i, 1);
                vdib(i, r) = pattern(10.0, 2.0, i, r, 2);
                vmib(i, r) = pattern(4.0, 1.0, r, i, 2);
                vdpp(i, r) = vdpb(i, r) * (1.0 + pattern(0.05, 0.02, i, r));
                vmpp(i, r) = vmpb(i, r) * (1.0 + pattern(0.06, 0.02, r, i));
                vdgp(i, r) = vdgb(i, r) * (1.0 + pattern(0.01, 0.01, i, r));
                vmgp(i, r) = vmgb(i, r) * (1.0 + pattern(0.02, 0.01, r, i));
                vdip(i, r) = vdib(i, r) * (1.0 + pattern(0.03, 0.01, i, r));
                vmip(i, r) = vmib(i, r) * (1.0 + pattern(0.04, 0.01, r, i));
            }
        }
        // Imports: each good's purchases from abroad, shared over the sources (every land
        // trades with every land, its own included, so that no share is empty).
        double freight = 0.0;
        for (std::size_t d = 0; d < NR; ++d) {
            for (std::size_t i = 0; i < NI; ++i) {
                double bought = vmpb(i, d) + vmgb(i, d) + vmib(i, d);
                for (std::size_t a = 0; a < NA; ++a) bought += vmfb(i, a, d);
                double weights = 0.0;
                for (std::size_t s = 0; s < NR; ++s) weights += pattern(1.0, 0.5, s, i, d);
                for (std::size_t s = 0; s < NR; ++s) {
                    vmsb(i, s, d) = bought * pattern(1.0, 0.5, s, i, d) / weights;
                    vcif(i, s, d) = vmsb(i, s, d) / (1.0 + pattern(0.04, 0.02, i, s, d));
                    vtmfsd(0, i, s, d) = vcif(i, s, d) * pattern(0.03, 0.01, s, d, i);
                    vfob(i, s, d) = vcif(i, s, d) - vtmfsd(0, i, s, d);
                    vxsb(i, s, d) = vfob(i, s, d) / (1.0 + pattern(0.01, 0.01, d, i, s));
                    freight += vtmfsd(0, i, s, d);
                }
            }
        }
        // land r carries a share r + 1 of 1 + 2 + ... + NR of the freight
    const double carriers = static_cast<double>(NR * (NR + 1) / 2);
    for (std::size_t r = 0; r < NR; ++r) vst(0, r) = freight * (static_cast<double>(r) + 1.0) / carriers;
        // Output: each activity makes mostly its own good and a little of every other one (an
        // untaxed by-product), so that no pair of good and activity is without output and every
        // price of a good made by an activity stays defined. The by-products come out of the
        // own good's output at both prices: every good's supply is its sales at basic prices,
        // every activity's output keeps its total and its output tax is on its own good.
        for (std::size_t r = 0; r < NR; ++r) {
            for (std::size_t i = 0; i < NI; ++i) {
                double sales = vdpb(i, r) + vdgb(i, r) + vdib(i, r) + (i == haulage ? vst(0, r) : 0.0);
                for (std::size_t a = 0; a < NA; ++a) sales += vdfb(i, a, r);
                for (std::size_t d = 0; d < NR; ++d) sales += vxsb(i, r, d);
                const double others = by_product * static_cast<double>(NA - 1);
                for (std::size_t a = 0; a < NA; ++a) {
                    if (a == i) continue;
                    makeb(i, a, r) = by_product;
                    makes(i, a, r) = by_product;
                }
                makeb(i, i, r) = sales - others;
                makes(i, i, r) = sales / (1.0 + pattern(0.02, 0.01, i, r)) - others;
                if (!(makes(i, i, r) > 0.0)) ok = false;
            }
            // The factors are paid what is left of the output at supply prices after the inputs.
            for (std::size_t a = 0; a < NA; ++a) {
                double left = 0.0;
                for (std::size_t i = 0; i < NI; ++i) left += makes(i, a, r);
                for (std::size_t i = 0; i < NI; ++i) left -= vdfp(i, a, r) + vmfp(i, a, r);
                if (!(left > 0.0)) ok = false;
                double weights = 0.0;
                for (std::size_t f = 0; f < NF; ++f) weights += pattern(1.0, 0.5, f, a, r);
                for (std::size_t f = 0; f < NF; ++f) {
                    evfp(f, a, r) = left * pattern(1.0, 0.5, f, a, r) / weights;
                    evfb(f, a, r) = evfp(f, a, r) / (1.0 + pattern(0.02, 0.02, f, r));
                    evos(f, a, r) = evfb(f, a, r) * (1.0 - pattern(0.05, 0.02, f, r));
                }
            }
        }
        // Capital, its wear, and saving: income (factor income at owners' prices less wear,
        // and every tax) less what households and the state spend.
        for (std::size_t r = 0; r < NR; ++r) {
            double invest = 0.0, income = 0.0, spent = 0.0;
            for (std::size_t i = 0; i < NI; ++i) {
                invest += vdip(i, r) + vmip(i, r);
                spent += vdpp(i, r) + vmpp(i, r) + vdgp(i, r) + vmgp(i, r);
                income += (vdpp(i, r) - vdpb(i, r)) + (vmpp(i, r) - vmpb(i, r)) + (vdgp(i, r) - vdgb(i, r)) +
                          (vmgp(i, r) - vmgb(i, r)) + (vdip(i, r) - vdib(i, r)) + (vmip(i, r) - vmib(i, r));
                for (std::size_t a = 0; a < NA; ++a) {
                    income += (vdfp(i, a, r) - vdfb(i, a, r)) + (vmfp(i, a, r) - vmfb(i, a, r)) +
                              (makeb(i, a, r) - makes(i, a, r));
                }
                for (std::size_t o = 0; o < NR; ++o) {
                    income += (vfob(i, r, o) - vxsb(i, r, o)) + (vmsb(i, o, r) - vcif(i, o, r));
                }
            }
            for (std::size_t f = 0; f < NF; ++f) {
                for (std::size_t a = 0; a < NA; ++a) income += evfp(f, a, r);  // owners' income and its taxes
            }
            vdep(r) = 0.3 * invest;
            vkb(r) = 10.0 * vdep(r);
            save(r) = income - vdep(r) - spent;
            if (!(save(r) > 0.0)) ok = false;
        }
        // CO2 of the fossil fuels burnt, by buyer and source.
        for (std::size_t r = 0; r < NR; ++r) {
            for (std::size_t e = 0; e < NE; ++e) {
                for (std::size_t a = 0; a < NA; ++a) {
                    mdf(e, a, r) = emission[e] * vdfb(e, a, r);
                    mmf(e, a, r) = emission[e] * vmfb(e, a, r);
                }
                mdg(e, r) = emission[e] * vdgb(e, r);
                mmg(e, r) = emission[e] * vmgb(e, r);
                mdp(e, r) = emission[e] * vdpb(e, r);
                mmp(e, r) = emission[e] * vmpb(e, r);
                mdi(e, r) = emission[e] * vdib(e, r);
                mmi(e, r) = emission[e] * vmib(e, r);
            }
        }
    }
};

void put(int32_t unit, const char* header, const char* coefficient, const char* long_name,
         const std::vector<const set*>& sets, const std::vector<double>& values, std::string& errmes) {
    model_database::put_labelled(unit, header, coefficient, long_name, sets, values, errmes);
}

std::vector<double> filled(std::size_t n, double value) { return std::vector<double>(n, value); }

}  // namespace

// Text of a number between 10 and 99, two digits at least, for the added elements' names.
std::string number(std::size_t k) { return (k < 10 ? "0" : "") + std::to_string(k); }

// Adds lands up to nr and goods up to ni, each added good a plain non-energy good in the top
// nests of every buyer (firms' FTOPMEMB, households' NONFUELS; the state's and investors' top
// levels are computed from the goods) and made by an activity of its own.
void scale(std::size_t nr, std::size_t ni) {
    for (std::size_t r = NR + 1; r <= nr; ++r) {
        lands.elements.push_back("land" + number(r));
        blocs.elements.push_back("bloc" + number(r));  // the parameter program's blocs: one per land
    }
    std::vector<std::string> added;
    for (std::size_t i = NI + 1; i <= ni; ++i) {
        const std::string w = "ware" + number(i);
        added.push_back(w);
        goods.elements.push_back(w);
        activities.elements.push_back(w);
        uacts.elements.push_back("a_" + w);
        ucoms.elements.push_back("c_" + w);
    }
    // the composites stay last in the top nests, as in the example
    ftopmemb.elements.insert(ftopmemb.elements.end() - 1, added.begin(), added.end());
    nonfuels.elements.insert(nonfuels.elements.end() - 1, added.begin(), added.end());
    NR = nr;
    NI = NA = ni;
    NN = nonfuels.elements.size();
}

// The files and the sizes the command line asks for; false with the problem named.
bool read_command_line(const model_database::command_line& cl, std::vector<std::string>& files, std::size_t& nr,
                       std::size_t& ni, std::string& problem) {
    const std::vector<std::string>& w = cl.words();
    for (std::size_t k = 0; k < w.size(); ++k) {
        if (w[k] == "--lands" || w[k] == "--goods") {
            const bool lands_option = w[k] == "--lands";
            if (k + 1 == w.size()) {
                problem = w[k] + " needs a value";
                return false;
            }
            long n = 0;
            if (!model_database::command_line::whole_number(w[k], w[k + 1], lands_option ? 3 : 7, 99, n, problem))
                return false;
            (lands_option ? nr : ni) = static_cast<std::size_t>(n);
            ++k;
        } else if (model_database::command_line::is_option(w[k])) {
            problem = model_database::command_line::unknown_option(w[k]);
            return false;
        } else {
            files.push_back(w[k]);
        }
    }
    if (files.size() != 2) problem = model_database::command_line::wrong_count("two files (SETS.har DATA.har)", files.size());
    return files.size() == 2;
}

int main(int argc, char** argv) {
    const model_database::command_line cl(
        argc, argv, "SETS.har DATA.har [--lands 3..99] [--goods 7..99]",
        "Writes the simulation program's example database: its sets file (SETS.har) and its data\n"
        "file (DATA.har), both new files. --lands and --goods make a larger database of the same\n"
        "build (the example has 3 lands and 7 goods).\n");
    if (cl.asks_for_help()) return cl.help();
    std::vector<std::string> files;
    std::size_t nr = NR, ni = NI;
    std::string problem;
    if (!read_command_line(cl, files, nr, ni, problem)) return cl.refuse(problem);
    scale(nr, ni);
    database d;
    if (!d.ok) {
        std::fprintf(stderr, "%s: an output, a factor payment or a saving is not positive\n", cl.program());
        return 1;
    }
    if (!model_database::write_sets_file(
            cl.program(), files[0].c_str(),
            {&lands, &goods, &carriage, &activities, &factors, &capital, &factkind, &fuelkinds, &elykinds, &emitters,
             &co2goods, &totdem, &felymemb, &fbasememb, &fpeakmemb, &ftopmemb, &pelymemb, &pbasememb, &ppeakmemb,
             &penymemb, &gelymemb, &gbasememb, &gpeakmemb, &genymemb, &ielymemb, &ibasememb, &ipeakmemb, &ienymemb,
             &blocs, &uacts, &ucoms, &capgoods, &slowfact, &fuels}))
        return 1;
    model_database::new_file file(cl.program(), "Example data", files[1].c_str());
    if (!file.is_open()) return 1;
    const int32_t u = file.unit();
    std::string& e = file.errmes;
    const set *G = &goods, *A = &activities, *R = &lands, *F = &factors, *M = &carriage, *X = &emitters;
    struct header {
        const char* name;
        const char* coefficient;
        const char* long_name;
        std::vector<const set*> sets;
        const array* values;
    };
    const std::vector<header> headers = {
        {"D010", "VDFB", "Home goods bought by activities at basic prices", {G, A, R}, &d.vdfb},
        {"D011", "VMFB", "Imported goods bought by activities at basic prices", {G, A, R}, &d.vmfb},
        {"D012", "VDFP", "Home goods bought by activities at their prices", {G, A, R}, &d.vdfp},
        {"D013", "VMFP", "Imported goods bought by activities at their prices", {G, A, R}, &d.vmfp},
        {"D014", "VDFPNC", "Home goods bought by activities, their prices without CO2 tax", {G, A, R}, &d.vdfp},
        {"D015", "VMFPNC", "Imported goods bought by activities, their prices without CO2 tax", {G, A, R}, &d.vmfp},
        {"D016", "EVOS", "Factor use at owners' prices", {F, A, R}, &d.evos},
        {"D017", "EVFB", "Factor use at basic prices", {F, A, R}, &d.evfb},
        {"D018", "EVFP", "Factor use at activities' prices", {F, A, R}, &d.evfp},
        {"D019", "MAKES", "Goods made by each activity at supply prices", {G, A, R}, &d.makes},
        {"D020", "MAKEB", "Goods made by each activity at basic prices", {G, A, R}, &d.makeb},
        {"D021", "VDGB", "Home goods bought by the state at basic prices", {G, R}, &d.vdgb},
        {"D022", "VMGB", "Imported goods bought by the state at basic prices", {G, R}, &d.vmgb},
        {"D023", "VDGP", "Home goods bought by the state at its prices", {G, R}, &d.vdgp},
        {"D024", "VMGP", "Imported goods bought by the state at its prices", {G, R}, &d.vmgp},
        {"D025", "VDGPNC", "Home goods bought by the state, without CO2 tax", {G, R}, &d.vdgp},
        {"D026", "VMGPNC", "Imported goods bought by the state, without CO2 tax", {G, R}, &d.vmgp},
        {"D027", "VDPB", "Home goods bought by households at basic prices", {G, R}, &d.vdpb},
        {"D028", "VMPB", "Imported goods bought by households at basic prices", {G, R}, &d.vmpb},
        {"D029", "VDPP", "Home goods bought by households at their prices", {G, R}, &d.vdpp},
        {"D030", "VMPP", "Imported goods bought by households at their prices", {G, R}, &d.vmpp},
        {"D031", "VDPPNC", "Home goods bought by households, without CO2 tax", {G, R}, &d.vdpp},
        {"D032", "VMPPNC", "Imported goods bought by households, without CO2 tax", {G, R}, &d.vmpp},
        {"D033", "VDIB", "Home goods bought for investment at basic prices", {G, R}, &d.vdib},
        {"D034", "VMIB", "Imported goods bought for investment at basic prices", {G, R}, &d.vmib},
        {"D035", "VDIP", "Home goods bought for investment at buyers' prices", {G, R}, &d.vdip},
        {"D036", "VMIP", "Imported goods bought for investment at buyers' prices", {G, R}, &d.vmip},
        {"D037", "VDIPNC", "Home goods bought for investment, without CO2 tax", {G, R}, &d.vdip},
        {"D039", "SAVE", "Saving of each land", {R}, &d.save},
        {"D040", "VDEP", "Wear of capital", {R}, &d.vdep},
        {"D041", "VXSB", "Exports by source and destination at the exporter's market prices", {G, R, R}, &d.vxsb},
        {"D042", "VFOB", "Exports by source and destination at the exporter's border", {G, R, R}, &d.vfob},
        {"D043", "VCIF", "Imports by source and destination at the importer's border", {G, R, R}, &d.vcif},
        {"D044", "VMSB", "Imports by source and destination at the importer's market prices", {G, R, R}, &d.vmsb},
        {"D045", "VST", "Carrying services supplied to the carriage of trade", {M, R}, &d.vst},
        {"D046", "MDF", "CO2 of home fuels burnt by activities", {X, A, R}, &d.mdf},
        {"D048", "MMF", "CO2 of imported fuels burnt by activities", {X, A, R}, &d.mmf},
        {"D050", "MDG", "CO2 of home fuels burnt by the state", {X, R}, &d.mdg},
        {"D052", "MMG", "CO2 of imported fuels burnt by the state", {X, R}, &d.mmg},
        {"D054", "MDP", "CO2 of home fuels burnt by households", {X, R}, &d.mdp},
        {"D056", "MMP", "CO2 of imported fuels burnt by households", {X, R}, &d.mmp},
        {"D058", "MDI", "CO2 of home fuels used for investment", {X, R}, &d.mdi},
        {"D060", "MMI", "CO2 of imported fuels used for investment", {X, R}, &d.mmi},
        {"D235", "VTMFSD", "Freight by carrying good, good carried, source and destination", {M, G, R, R}, &d.vtmfsd},
        {"D267", "VKB", "Capital stock at the start of the year", {R}, &d.vkb},
    };
    for (const header& h : headers) put(u, h.name, h.coefficient, h.long_name, h.sets, h.values->v, e);
    put(u, "D001", "VERNUM", "Version of the database", {}, {1.0}, e);
    model_database::put_labelled_integers(u, "D003", "FUELMAP", "Good each fuel kind is", {&fuelkinds}, fuel_good, e);
    // No CO2 tax in the base year (the values with and without it agree), each land's quota its
    // own emissions, and half the CO2 tax given back.
    std::vector<double> quota(NR, 0.0);
    for (std::size_t r = 0; r < NR; ++r) {
        for (std::size_t x = 0; x < NE; ++x) {
            quota[r] += d.mdg(x, r) + d.mmg(x, r) + d.mdp(x, r) + d.mmp(x, r) + d.mdi(x, r) + d.mmi(x, r);
            for (std::size_t a = 0; a < NA; ++a) quota[r] += d.mdf(x, a, r) + d.mmf(x, a, r);
        }
    }
    put(u, "D065", "NCTAXLEV", "CO2 tax per tonne", {R}, filled(NR, 0.0), e);
    put(u, "D156", "CO2Q", "CO2 quota of each land", {R}, quota, e);
    put(u, "D160", "DPARSUM", "Sum of the distribution parameters of income", {R}, filled(NR, 1.0), e);
    put(u, "D280", "CTGSHARE", "Share of the CO2 tax revenue each land gets back", {R}, filled(NR, 0.5), e);
    // Households' top level over NONFUELS: expansion 1, substitution 0.5.
    put(u, "D115", "AUX00115", "Expansion parameter of households' top level", {&nonfuels, R},
        filled(NN * NR, 1.0), e);
    put(u, "D168", "AUX00168", "Substitution parameter of households' top level", {&nonfuels, R},
        filled(NN * NR, 0.5), e);
    // The electricity nests' elasticities (and the state's energy nest, the carrying goods').
    struct elasticity {
        const char* header;
        const char* coefficient;
        const char* long_name;
        double value;
    };
    for (const elasticity& x : {elasticity{"D131", "AUX00131", "Firms' elasticity in the electricity nest", 0.5},
                                elasticity{"D133", "AUX00133", "Firms' elasticity in the generation nest", 1.5},
                                elasticity{"D135", "AUX00135", "Firms' elasticity in the base-load nest", 0.8},
                                elasticity{"D137", "AUX00137", "Firms' elasticity in the peak-load nest", 0.8}}) {
        put(u, x.header, x.coefficient, x.long_name, {A, R}, filled(NA * NR, x.value), e);
    }
    for (const elasticity& x : {elasticity{"D177", "AUX00177", "Households' elasticity in the electricity nest", 0.5},
                                elasticity{"D179", "AUX00179", "Households' elasticity in the generation nest", 1.5},
                                elasticity{"D181", "AUX00181", "Households' elasticity in the base-load nest", 0.8},
                                elasticity{"D183", "AUX00183", "Households' elasticity in the peak-load nest", 0.8},
                                elasticity{"D194", "AUX00194", "The state's elasticity in its energy nest", 0.5},
                                elasticity{"D196", "AUX00196", "The state's elasticity in the electricity nest", 0.5},
                                elasticity{"D198", "AUX00198", "The state's elasticity in the generation nest", 1.5},
                                elasticity{"D200", "AUX00200", "The state's elasticity in the base-load nest", 0.8},
                                elasticity{"D202", "AUX00202", "The state's elasticity in the peak-load nest", 0.8},
                                elasticity{"D217", "AUX00217", "Investors' elasticity in the electricity nest", 0.5},
                                elasticity{"D219", "AUX00219", "Investors' elasticity in the generation nest", 1.5},
                                elasticity{"D221", "AUX00221", "Investors' elasticity in the base-load nest", 0.8},
                                elasticity{"D223", "AUX00223", "Investors' elasticity in the peak-load nest", 0.8}}) {
        put(u, x.header, x.coefficient, x.long_name, {R}, filled(NR, x.value), e);
    }
    put(u, "D244", "AUX00244", "Elasticity of substitution among the carrying goods", {M}, {1.0}, e);
    return file.finish();
}
