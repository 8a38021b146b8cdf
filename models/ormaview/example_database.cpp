// Writes the example database of the view program: the sets file (VIEWSETS) and the data
// file (VIEWDATA) of a small balanced trade database. Usage (built as ormaview_example_database):
//   ormaview_example_database SETS.har DATA.har
// Balanced: the sales of every good in every land equal its output at market prices, the
// costs of every maker equal its output at basic prices, the imports of every good equal
// its purchases, the carrying services sold equal the freight on all trade, and every
// land's saving is its income less its spending. The writer checks this before it writes.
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

// The order of the elements is the order of the values in the arrays: index 2 of a land dimension
// is cedar, both in the formulas and in what is written. Adding or moving an element changes the
// generated numbers, because the formulas compute with the index itself.
const set lands{"LNDS", "LANDS", {"amber", "basalt", "cedar", "dune"}};
const set makers{"MAKR", "MAKERS", {"farming", "mining", "milling", "carting", "serving"}};
const set goods{"GOOD", "GOODS", {"grain", "peat", "tallow", "naphtha", "spark", "cloth", "haulage"}};
const set carriage{"CARR", "CARRIAGE", {"haulage"}};
const set factors{"FACT", "FACTORS", {"soil", "hands", "tools", "ore"}};
const set slowfact{"SLOW", "SLOWFACT", {"soil", "ore"}};
const set sources{"SRCE", "SOURCES", {"domestic", "imported"}};
const set rowextra{"PTRW", "ROWEXTRA", {"prodtax"}};

// These counts are read from the sets above, so they must stay below them: objects in one source
// file are initialised in the order of their definitions.
const std::size_t NR = lands.elements.size(), NJ = makers.elements.size(), NI = goods.elements.size(),
                  NE = factors.elements.size();
// This holds only while haulage stands last in GOODS. A good appended after it would silently
// become the one that feeds the carrying sales.
const std::size_t haulage = NI - 1;  // the one good of CARRIAGE

// A rate that varies with the indices, between lo and lo + 4 * step.
double rate(double lo, double step, std::size_t a, std::size_t b, std::size_t c) {
    // The remainder picks one of five levels. For example rate(0.05, 0.02, 1, 2, 3) has 1 + 4 + 9
    // = 14, remainder 4, and gives 0.05 + 4 * 0.02 = 0.13. With lo and step not negative, a price
    // marked up by 1 + rate never falls below its base.
    return lo + step * static_cast<double>((a + 2 * b + 3 * c) % 5);
}

// Arrays in double while they are built, first index fastest.
struct array3 {
    std::size_t n1, n2, n3;
    std::vector<double> v;
    array3(std::size_t a, std::size_t b, std::size_t c) : n1(a), n2(b), n3(c), v(a * b * c, 0.0) {}
    // With sizes 7, 4, 4 the element (2, 1, 3) lies at 2 + 7 * (1 + 4 * 3) = 93. Indices are not
    // checked, so swapped arguments can read a wrong but existing element. There is no const
    // version, which is why balanced() is not a const method.
    double& operator()(std::size_t i, std::size_t j, std::size_t k) { return v[i + n1 * (j + n2 * k)]; }
};

// Names that end in mkt hold values at market prices, and most have a partner without the ending
// that holds the same purchase at the buyer's price, one plus a rate times as large. Market values
// serve the balances of goods; buyers' values serve costs and investment.
struct database {
    // Flows between lands (good, source, destination).
    array3 expmkt{NI, NR, NR}, expfob{NI, NR, NR}, impcif{NI, NR, NR}, impmkt{NI, NR, NR};
    // Makers' purchases (good or factor, maker, land).
    array3 impfirmmkt{NI, NJ, NR}, impfirm{NI, NJ, NR}, domfirmmkt{NI, NJ, NR}, domfirm{NI, NJ, NR};
    // The three follow one hiring of a factor through its prices: the owner's, then the market's,
    // then the maker's. Only the last enters the maker's costs.
    array3 factown{NE, NJ, NR}, factmkt{NE, NJ, NR}, factbuy{NE, NJ, NR};
    array3 makemkt{NI, NJ, NR}, makebasic{NI, NJ, NR};
    // Final purchases (good, land, 1).
    array3 imphomemkt{NI, NR, 1}, imphome{NI, NR, 1}, domhomemkt{NI, NR, 1}, domhome{NI, NR, 1};
    array3 impstatemkt{NI, NR, 1}, impstate{NI, NR, 1}, domstatemkt{NI, NR, 1}, domstate{NI, NR, 1};
    array3 impinvmkt{NI, NR, 1}, impinvest{NI, NR, 1}, dominvmkt{NI, NR, 1}, dominvest{NI, NR, 1};
    // The first dimension stands for the one element of CARRIAGE, so the index is 0 here even
    // though haulage has another index among the goods.
    array3 carrysale{1, NR, 1};
    // The vectors are built with parentheses because braces around NR would ask for a list of
    // values, not for a length.
    std::vector<double> saving = std::vector<double>(NR), capstock = std::vector<double>(NR),
                        wearout = std::vector<double>(NR);

    // The blocks must run in this order, since each reads what earlier ones filled: output needs
    // the makers' purchases, home sales need output, exports and the carrying sales, and saving
    // needs investment and trade.
    database() {
        // Trade: no land trades with itself.
        for (std::size_t s = 0; s < NR; ++s)
            for (std::size_t r = 0; r < NR; ++r)
                for (std::size_t i = 0; i < NI; ++i) {
                    // The skipped entries keep the zero that array3 gave them, so later sums can
                    // run over all pairs of lands without a test.
                    if (r == s) continue;
                    // Gives 2 to 7. For good 1 from land 2 to land 3 the remainder of 3 + 10 + 21
                    // = 34 by 6 is 4, so the export is 6.0; the next three lines raise it to 6.24,
                    // 6.4896 and 6.749184.
                    expmkt(i, r, s) = 2.0 + static_cast<double>((i * 3 + r * 5 + s * 7) % 6);
                    expfob(i, r, s) = expmkt(i, r, s) * (1.0 + rate(0.0, 0.01, i, r, s));
                    // The markup is at least 3 percent, so each real trade flow carries some
                    // freight and the total shared out below is positive.
                    impcif(i, r, s) = expfob(i, r, s) * (1.0 + rate(0.03, 0.01, s, i, r));
                    impmkt(i, r, s) = impcif(i, r, s) * (1.0 + rate(0.02, 0.02, r, s, i));
                }
        // Imports at market prices, shared among their buyers; households take the rest.
        const double firm_share[] = {0.08, 0.06, 0.10, 0.05, 0.07};
        for (std::size_t r = 0; r < NR; ++r)
            for (std::size_t i = 0; i < NI; ++i) {
                double m = 0.0;
                // The buying land is the last index here, the source the middle one; for exports
                // the land stands in the middle.
                for (std::size_t s = 0; s < NR; ++s) m += impmkt(i, s, r);
                double rest = m;
                for (std::size_t j = 0; j < NJ; ++j) {
                    impfirmmkt(i, j, r) = m * firm_share[j];
                    rest -= impfirmmkt(i, j, r);
                    impfirm(i, j, r) = impfirmmkt(i, j, r) * (1.0 + rate(0.01, 0.01, i, j, r));
                }
                impstatemkt(i, r, 0) = 0.10 * m;
                impinvmkt(i, r, 0) = 0.12 * m;
                // Households are computed as a remainder, not from a share of their own, so the
                // purchases add up to the imports whatever the shares are, up to rounding.
                imphomemkt(i, r, 0) = rest - impstatemkt(i, r, 0) - impinvmkt(i, r, 0);
                imphome(i, r, 0) = imphomemkt(i, r, 0) * (1.0 + rate(0.05, 0.01, r, i, 0));
                impstate(i, r, 0) = impstatemkt(i, r, 0) * (1.0 + rate(0.0, 0.01, i, r, 1));
                impinvest(i, r, 0) = impinvmkt(i, r, 0) * (1.0 + rate(0.02, 0.01, r, i, 2));
            }
        // Home purchases of makers and the factors they hire.
        for (std::size_t r = 0; r < NR; ++r)
            for (std::size_t j = 0; j < NJ; ++j) {
                for (std::size_t i = 0; i < NI; ++i) {
                    // Gives 3 to 9, at market prices. These amounts do not depend on output, which
                    // is worked out from them further down.
                    domfirmmkt(i, j, r) = 3.0 + static_cast<double>((i + 2 * j + r) % 7);
                    domfirm(i, j, r) = domfirmmkt(i, j, r) * (1.0 + rate(0.01, 0.02, j, i, r));
                }
                for (std::size_t e = 0; e < NE; ++e) {
                    // Gives 10 to 26. For factor 1, maker 2, land 1 the remainder of 2 + 2 + 3 = 7
                    // by 9 is 7, so owners get 24; the market value is 24 * 1.11 = 26.64 and the
                    // maker pays 26.64 * 1.04 = 27.7056.
                    factown(e, j, r) = 10.0 + 2.0 * static_cast<double>((2 * e + j + 3 * r) % 9);
                    factmkt(e, j, r) = factown(e, j, r) * (1.0 + rate(0.05, 0.02, e, j, r));
                    factbuy(e, j, r) = factmkt(e, j, r) * (1.0 + rate(0.0, 0.01, r, e, j));
                }
            }
        // Each maker's output at basic prices is its costs, spread over the goods it makes.
        for (std::size_t r = 0; r < NR; ++r)
            for (std::size_t j = 0; j < NJ; ++j) {
                // Costs are taken at the prices the maker pays, so the buyers' arrays are summed
                // and not the market ones.
                double cost = 0.0, weights = 0.0;
                for (std::size_t e = 0; e < NE; ++e) cost += factbuy(e, j, r);
                for (std::size_t i = 0; i < NI; ++i) cost += impfirm(i, j, r) + domfirm(i, j, r);
                // Each weight is 1 to 4, so every maker makes some of every good and the division
                // below never meets zero. For maker 0 the weights are 1, 2, 3, 4, 1, 2, 3,
                // together 16, and good 3 gets a quarter of the cost.
                for (std::size_t i = 0; i < NI; ++i) weights += 1.0 + static_cast<double>((i + 2 * j) % 4);
                for (std::size_t i = 0; i < NI; ++i) {
                    makebasic(i, j, r) = cost * (1.0 + static_cast<double>((i + 2 * j) % 4)) / weights;
                    makemkt(i, j, r) = makebasic(i, j, r) * (1.0 + rate(0.01, 0.01, i, j, r));
                }
            }
        // The freight on all trade, sold by the lands in proportion 1 : 2 : 3 ...
        double freight = 0.0, parts = 0.0;
        // Freight is the value of all imports at the importers' borders less the same flows at the
        // exporters' borders.
        for (double& x : impcif.v) freight += x;
        for (double x : expfob.v) freight -= x;
        // With four lands the parts are 1 + 2 + 3 + 4 = 10, so the last land sells 0.4 of the
        // freight.
        for (std::size_t r = 0; r < NR; ++r) parts += static_cast<double>(r + 1);
        for (std::size_t r = 0; r < NR; ++r) carrysale(0, r, 0) = freight * static_cast<double>(r + 1) / parts;
        // Home sales: the state and investment take fixed shares, households the rest.
        for (std::size_t r = 0; r < NR; ++r)
            for (std::size_t i = 0; i < NI; ++i) {
                double supply = 0.0;
                for (std::size_t j = 0; j < NJ; ++j) supply += makemkt(i, j, r);
                double rest = supply;
                for (std::size_t j = 0; j < NJ; ++j) rest -= domfirmmkt(i, j, r);
                for (std::size_t s = 0; s < NR; ++s) rest -= expmkt(i, r, s);
                // Carrying services are sold out of the land's output of haulage, so they must
                // leave the remainder before households take it.
                if (i == haulage) rest -= carrysale(0, r, 0);
                // The shares are of the whole supply, not of what is left. Households end up with
                // a positive amount only if makers, exports and freight use less than 82 percent
                // of supply; balanced() tests the result.
                domstatemkt(i, r, 0) = 0.08 * supply;
                dominvmkt(i, r, 0) = 0.10 * supply;
                domhomemkt(i, r, 0) = rest - domstatemkt(i, r, 0) - dominvmkt(i, r, 0);
                domhome(i, r, 0) = domhomemkt(i, r, 0) * (1.0 + rate(0.04, 0.01, i, r, 3));
                domstate(i, r, 0) = domstatemkt(i, r, 0) * (1.0 + rate(0.0, 0.01, r, i, 4));
                dominvest(i, r, 0) = dominvmkt(i, r, 0) * (1.0 + rate(0.01, 0.01, i, r, 0));
            }
        // Saving is investment less wear plus the surplus of trade.
        for (std::size_t r = 0; r < NR; ++r) {
            // Trade counts the carrying sales and exports at the land's own border, less imports
            // at its border. Over all lands these cancel, because the carrying sales equal the gap
            // between the two border values, so total saving equals total investment less wear.
            double invest = 0.0, trade = carrysale(0, r, 0);
            for (std::size_t i = 0; i < NI; ++i) invest += impinvest(i, r, 0) + dominvest(i, r, 0);
            for (std::size_t s = 0; s < NR; ++s)
                for (std::size_t i = 0; i < NI; ++i) trade += expfob(i, r, s) - impcif(i, s, r);
            // With investment of 100, wear is 25, the capital stock 250 and saving 75 plus the
            // trade surplus.
            wearout[r] = 0.25 * invest;
            capstock[r] = 10.0 * wearout[r];
            saving[r] = invest - wearout[r] + trade;
        }
    }

    // Every identity the summaries rely on, within the precision of the written values.
    bool balanced() {
        const double tolerance = 1e-9;
        // The allowance grows with the size of the amounts, and the added 1.0 keeps it above zero
        // when both are near nothing. Two amounts of 200 may differ by about 4e-7. A comparison
        // with a NaN is false, so such a value fails the check.
        auto close = [&](double a, double b) { return std::fabs(a - b) <= tolerance * (std::fabs(a) + std::fabs(b) + 1.0); };
        for (std::size_t r = 0; r < NR; ++r) {
            for (std::size_t i = 0; i < NI; ++i) {
                double supply = 0.0, sales = domhomemkt(i, r, 0) + domstatemkt(i, r, 0) + dominvmkt(i, r, 0);
                double imports = 0.0, bought = imphomemkt(i, r, 0) + impstatemkt(i, r, 0) + impinvmkt(i, r, 0);
                for (std::size_t j = 0; j < NJ; ++j) {
                    supply += makemkt(i, j, r);
                    sales += domfirmmkt(i, j, r);
                    bought += impfirmmkt(i, j, r);
                }
                for (std::size_t s = 0; s < NR; ++s) {
                    sales += expmkt(i, r, s);
                    imports += impmkt(i, s, r);
                }
                if (i == haulage) sales += carrysale(0, r, 0);
                if (!close(supply, sales) || !close(imports, bought)) return false;
                // A remainder can be negative and still balance, so the sign of the household
                // purchases needs its own test.
                if (domhomemkt(i, r, 0) <= 0.0 || imphomemkt(i, r, 0) <= 0.0) return false;
            }
            for (std::size_t j = 0; j < NJ; ++j) {
                double output = 0.0, cost = 0.0;
                for (std::size_t i = 0; i < NI; ++i) output += makebasic(i, j, r);
                for (std::size_t i = 0; i < NI; ++i) cost += impfirm(i, j, r) + domfirm(i, j, r);
                for (std::size_t e = 0; e < NE; ++e) cost += factbuy(e, j, r);
                if (!close(output, cost)) return false;
            }
        }
        double freight = 0.0, carried = 0.0, saved = 0.0, invested = 0.0;
        // The flat index pairs the same flow in both arrays because they have the same three
        // sizes.
        for (std::size_t k = 0; k < impcif.v.size(); ++k) freight += impcif.v[k] - expfob.v[k];
        for (double x : carrysale.v) carried += x;
        for (std::size_t r = 0; r < NR; ++r) {
            saved += saving[r];
            for (std::size_t i = 0; i < NI; ++i) invested += impinvest(i, r, 0) + dominvest(i, r, 0);
            invested -= wearout[r];
        }
        // Saving and investment are compared for all lands together, since trade lets a single
        // land save more or less than it invests.
        return close(freight, carried) && close(saved, invested);
    }
};

// The sets must be listed in the order of the array's indices, fastest first, as the values go out
// as one flat vector. A trailing dimension of size 1 is left out of the list.
void put(int32_t unit, const char* header, const char* coefficient, const char* long_name,
         const std::vector<const set*>& sets, const std::vector<double>& values, std::string& errmes) {
    model_database::put_labelled(unit, header, coefficient, long_name, sets, values, errmes);
}

}  // namespace

int main(int argc, char** argv) {
    const model_database::command_line cl(argc, argv, "SETS.har DATA.har",
                                          "Writes the view program's example database: its sets file (SETS.har) and "
                                          "its data\nfile (DATA.har), both new files.\n");
    if (const auto status = cl.status_unless_files(2, "two files (SETS.har DATA.har)")) return *status;
    const std::vector<std::string>& files = cl.words();
    database d;
    // This comes before both writes, so unbalanced data leave no output behind.
    if (!d.balanced()) {
        std::fprintf(stderr, "%s: the data are not balanced\n", cl.program());
        return 1;
    }
    if (!model_database::write_sets_file(cl.program(), files[0].c_str(), {&lands, &makers, &goods, &carriage, &factors, &slowfact, &sources, &rowextra})) return 1;
    model_database::new_file file(cl.program(), "Example data", files[1].c_str());
    if (!file.is_open()) return 1;
    const int32_t u = file.unit();
    // A reference, so all the calls below share the one message text of the file object; put
    // itself returns nothing.
    std::string& e = file.errmes;
    const set* G = &goods;
    const set* J = &makers;
    const set* R = &lands;
    const set* E = &factors;
    const set* M = &carriage;
    put(u, "FOWN", "FACTOWN", "Factor use by makers at owners' prices", {E, J, R}, d.factown.v, e);
    put(u, "FBUY", "FACTBUY", "Factor use by makers at makers' prices", {E, J, R}, d.factbuy.v, e);
    put(u, "NSAV", "SAVING", "Net saving of each land", {R}, d.saving, e);
    put(u, "IFBY", "IMPFIRM", "Imported goods bought by makers at makers' prices", {G, J, R}, d.impfirm.v, e);
    put(u, "DFBY", "DOMFIRM", "Home goods bought by makers at makers' prices", {G, J, R}, d.domfirm.v, e);
    // The final purchases have 7 * 4 * 1 = 28 values, which the two sets goods and lands describe
    // in full.
    put(u, "IHBY", "IMPHOME", "Imported goods bought by households at their prices", {G, R}, d.imphome.v, e);
    put(u, "DHBY", "DOMHOME", "Home goods bought by households at their prices", {G, R}, d.domhome.v, e);
    put(u, "ISBY", "IMPSTATE", "Imported goods bought by the state at its prices", {G, R}, d.impstate.v, e);
    put(u, "DSBY", "DOMSTATE", "Home goods bought by the state at its prices", {G, R}, d.domstate.v, e);
    put(u, "IIBY", "IMPINVEST", "Imported goods bought for investment at buyers' prices", {G, R}, d.impinvest.v, e);
    put(u, "DIBY", "DOMINVEST", "Home goods bought for investment at buyers' prices", {G, R}, d.dominvest.v, e);
    put(u, "KSTK", "CAPSTOCK", "Capital stock at the start of the year", {R}, d.capstock, e);
    put(u, "WEAR", "WEAROUT", "Wear of the capital stock in the year", {R}, d.wearout, e);
    // The same set appears twice: first as the source, then as the destination. Swapping the two
    // would not show in the sizes.
    put(u, "XMKT", "EXPMKT", "Exports by source and destination at home market prices", {G, R, R}, d.expmkt.v, e);
    put(u, "CARS", "CARRYSALE", "Sales of carrying services to the carriage of trade", {M, R}, d.carrysale.v, e);
    put(u, "FMKT", "FACTMKT", "Factor use by makers at market prices", {E, J, R}, d.factmkt.v, e);
    put(u, "IFMK", "IMPFIRMMKT", "Imported goods bought by makers at market prices", {G, J, R}, d.impfirmmkt.v, e);
    put(u, "DFMK", "DOMFIRMMKT", "Home goods bought by makers at market prices", {G, J, R}, d.domfirmmkt.v, e);
    put(u, "IHMK", "IMPHOMEMKT", "Imported goods bought by households at market prices", {G, R}, d.imphomemkt.v, e);
    put(u, "DHMK", "DOMHOMEMKT", "Home goods bought by households at market prices", {G, R}, d.domhomemkt.v, e);
    put(u, "ISMK", "IMPSTATEMKT", "Imported goods bought by the state at market prices", {G, R}, d.impstatemkt.v, e);
    put(u, "DSMK", "DOMSTATEMKT", "Home goods bought by the state at market prices", {G, R}, d.domstatemkt.v, e);
    put(u, "DIMK", "DOMINVMKT", "Home goods bought for investment at market prices", {G, R}, d.dominvmkt.v, e);
    put(u, "IIMK", "IMPINVMKT", "Imported goods bought for investment at market prices", {G, R}, d.impinvmkt.v, e);
    put(u, "MMKT", "IMPMKT", "Imports by source and destination at the importer's market prices", {G, R, R},
        d.impmkt.v, e);
    put(u, "XFOB", "EXPFOB", "Exports by source and destination at the exporter's border", {G, R, R}, d.expfob.v, e);
    put(u, "MCIF", "IMPCIF", "Imports by source and destination at the importer's border", {G, R, R}, d.impcif.v, e);
    put(u, "MKMK", "MAKEMKT", "Goods made by each maker at market prices", {G, J, R}, d.makemkt.v, e);
    put(u, "MKBS", "MAKEBASIC", "Goods made by each maker at basic prices", {G, J, R}, d.makebasic.v, e);
    // The exit status of the program is what finish() returns, so it has to come after the last
    // put.
    return file.finish();
}
