// A small model for the READ/WRITE value tests, with the generated program's storage held
// here and reached through the view hooks:
//   sets   1 REG (usa, eu, row)  2 COM (food, mfg)  3 SREG (usa, eu)  4 EU (eu)  5 IND (2, no names)
//   subsets 1: SREG in REG, 2: EU in SREG
//   coefficients 1 V(REG,COM) real  2 N(COM) integer  3 S(REG) strings of 4  4 SC scalar
//                5 W(REG,IND) real
//   variables 1 x(REG) condensed  2 y(COM) substituted out
// No test framework here: the child programs use it too.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/pointer_records.h"
#include "tables/program_hooks.h"

namespace rwd_data_model {

// Lengths are the products of the set sizes: 3 regions by 2 commodities give 6 for V, and 3
// strings of 4 characters give 12 for s. The hooks in build() repeat these extents by hand, so a
// set's size, the length here and the extents there must change together.
struct storage {
    std::vector<float> v = std::vector<float>(6), sc = std::vector<float>(1), w = std::vector<float>(6);
    std::vector<double> vd = std::vector<double>(6);  // V when coefficients are kept in double
    std::vector<int32_t> n = std::vector<int32_t>(2);
    std::string s = std::string(12, ' ');
    std::vector<float> x = std::vector<float>(3), y = std::vector<float>(2);
    std::vector<double> xd = std::vector<double>(3);  // x when variables are kept in double
    std::vector<float> vupdate = std::vector<float>(6);
};

// One object shared by the whole program, made on first use. Tests write values through it and the
// hooks hand out views of the same memory.
inline storage& data() {
    static storage s;
    return s;
}

// Makes v a view of memory it does not own. Extents {3, 2} give rank 2, upper[0] = 3 and upper[1]
// = 2; entries past the rank are left alone, so the hooks initialise a view before calling this.
template <class T>
void point(mgbas1::view<T>& v, T* at, std::vector<int64_t> extents) {
    v.data = at;
    v.rank = static_cast<int32_t>(extents.size());
    for (std::size_t i = 0; i < extents.size(); ++i) v.upper[i] = extents[i];
}

// Fills the set columns and the element store from three lists that must be equally long, one
// entry per set. Sizes are given apart from the names so that a set can have a size and no names,
// as IND does.
inline void set_columns(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& elements,
                        const std::vector<int32_t>& sizes) {
    auto& m = mrmgcom1::vars();
    auto& store = pvinc3::vars();
    const auto n = static_cast<int32_t>(names.size());
    m.numst = m.mmnst = n;
    m.stnam.assign(n, fixed::blanks(12));
    m.stadd.assign(n, 0);
    m.stelst.assign(n, "u");
    m.ssz.assign(n, 0);
    m.sttp.assign(n, "n");
    m.stpostsim.assign(n, "n");
    m.eladi8.assign(n, 0);
    std::vector<std::string> all;
    for (int32_t s = 1; s <= n; ++s) {
        const auto i = static_cast<std::size_t>(s - 1);
        m.stnam(s) = fixed::make(names[i], 12);
        // Taken before the set's own names are added, so it is the 1-based place of its first
        // element. The model's sets start at 1, 4, 6, 8 and 9; IND's 9 lies one past the 8 stored
        // names, since it has none.
        m.stadd(s) = static_cast<int32_t>(all.size()) + 1;
        m.stelst(s).assign(1, elements[i].empty() ? 'u' : 'k');
        m.ssz(s) = sizes[i];
        // Names are stored again for each set that holds them: "usa" is entry 1 for REG and entry
        // 6 for SREG.
        for (const auto& e : elements[i]) all.push_back(fixed::make(e, 12));
    }
    store.mmel = static_cast<int32_t>(all.size());
    store.stel.assign(store.mmel, fixed::blanks(12));
    store.longstel.assign(store.mmel, fixed::blanks(40));
    for (std::size_t i = 0; i < all.size(); ++i) store.stel.store()[i] = all[i];
}

// Describes coefficient c, whose columns must already be long enough, and appends its argument
// sets to the shared list csstn. The set columns must be filled first, as the extents are read
// from ssz.
inline void coefficient(int32_t c, const std::string& name, const std::string& type, const std::vector<int32_t>& sets) {
    auto& m = mrmgcom1::vars();
    m.csnam(c) = fixed::make(name, 12);
    m.cstp(c) = type;
    m.csnind(c) = static_cast<int32_t>(sets.size());
    // The next free place in csstn: V gets 1, N 3, S 4, SC 5 and W 5. SC has no arguments and
    // takes up no entry, so W starts at the same place.
    m.csstnp(c) = m.ncsstn + 1;
    mrmgcom1::per_argument dim{};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        m.csstn.store().push_back(sets[i]);
        dim[i] = m.ssz(sets[i]);
    }
    m.ncsstn += static_cast<int32_t>(sets.size());
    m.csdim(c) = dim;
}

// Resets the model's columns, its storage and the view hooks, so it can run before every test.
// Views obtained earlier must not be used afterwards, because the storage behind them is replaced.
inline void build() {
    set_columns({"REG", "COM", "SREG", "EU", "IND"},
                {{"usa", "eu", "row"}, {"food", "mfg"}, {"usa", "eu"}, {"eu"}, {}}, {3, 2, 2, 1, 2});
    auto& m = mrmgcom1::vars();
    m.numss = m.mmnss = 2;
    m.ssltsn = {3, 4};
    m.ssbgsn = {1, 3};
    m.sspostsim = {std::string("n"), std::string("n")};
    m.sstp = {std::string("n"), std::string("n")};
    // Where each subset's map starts in ssmp, with one more entry for the end: subset 1 has
    // entries 1 to 2 and subset 2 has entry 3.
    m.ssmpst = {1, 3, 4};
    m.ssios = {0, 0};
    auto& maps = pvinc6::vars();
    maps.ssmp = {1, 2, 2};  // SREG in REG: usa->1, eu->2; EU in SREG: eu->2
    maps.nssmp = maps.dssmp = 3;

    const int32_t ncs = 5;
    m.numcs = m.mmncs = ncs;
    m.csnam.assign(ncs, fixed::blanks(12));
    m.cstp.assign(ncs, "r");
    m.csnind.assign(ncs, 0);
    m.csstnp.assign(ncs, 1);
    m.cspostsim.assign(ncs, "n");
    m.csiufm.assign(ncs, "n");
    m.cschlen.assign(ncs, 0);
    m.csisallocated.assign(ncs, true);
    m.csow.assign(ncs, false);
    m.csvrp.assign(ncs, 0);
    m.csrangecheckedthisstep.assign(ncs, "n");
    m.csdim.assign(ncs, mrmgcom1::per_argument{});
    // Emptied together with the count below. Otherwise each build would append six more entries
    // while csstnp started again from 1.
    m.csstn.assign(0, 0);
    m.ncsstn = 0;
    coefficient(1, "V", "r", {1, 2});
    coefficient(2, "N", "i", {2});
    coefficient(3, "S", "s", {1});
    coefficient(4, "SC", "r", {});
    coefficient(5, "W", "r", {1, 5});
    m.cschlen(3) = 4;
    m.csiufm(1).assign(1, 'y');
    // Has to follow the last coefficient() call, when the count has reached its final 6.
    m.dcsstn = m.ncsstn;

    m.numvc = m.mmnvc = 2;
    m.vcnam = {fixed::make("x", 15), fixed::make("y", 15)};
    m.vclb = {fixed::make("exports by region", 80), fixed::make("", 80)};
    // Each variable has one argument, so variable 1 finds its set at entry 1 of vcstn (REG) and
    // variable 2 at entry 2 (COM).
    m.vcnind = {1, 1};
    m.vcstnp = {1, 2};
    m.vcstn = {1, 2};
    m.vcstat = {std::string("c"), std::string("s")};
    mrmgcom1::per_argument d1{}, d2{};
    // Written by hand, unlike the coefficients' extents, so these must agree with the sizes of REG
    // and COM.
    d1[0] = 3, d2[0] = 2;
    m.vcdim = {d1, d2};

    // Back to zeros and blanks, so values written by an earlier test do not survive.
    data() = storage();
    // Clears all four sets of views, then fills those the coefficient has. The slot number is the
    // view's rank, and a scalar is a rank 1 view of extent 1.
    program_hooks::vars().mgctp = [](int32_t cs, mgbas1::tpcsvcrpointers& r, mgbas1::tpcsvcdpointers& d,
                                         mgbas1::tpcsvcipointers& i, mgbas1::tpcscpointers& c, std::string& e) {
        mgbas1::mginitspv3(r, e), mgbas1::mginitdpv3(d, e), mgbas1::mginitipv3(i, e), mgbas1::mginitcp(c, e);
        storage& s = data();
        switch (cs) {
            // V alone has a single and a double view here. They lie over separate arrays, so a
            // value put in one is not seen through the other.
            case 1: point(r.slot(2), s.v.data(), {3, 2}), point(d.slot(2), s.vd.data(), {3, 2}); break;
            case 2: point(i.slot(1), s.n.data(), {2}); break;
            // The strings are one run of 12 characters, 4 for each region, and not a view with 3
            // entries.
            case 3: point(c.pcvalues1, s.s.data(), {12}); break;
            case 4: point(r.slot(1), s.sc.data(), {1}); break;
            default: point(r.slot(2), s.w.data(), {3, 2}); break;
        }
    };
    program_hooks::vars().mgvtp = [](int32_t vc, mgbas1::tpcsvcrpointers& r, mgbas1::tpcsvcdpointers& d,
                                         mgbas1::tpcsvcipointers& i, mgbas1::tpcscpointers& c, std::string& e) {
        mgbas1::mginitspv3(r, e), mgbas1::mginitdpv3(d, e), mgbas1::mginitipv3(i, e), mgbas1::mginitcp(c, e);
        // The comma joins both calls into one statement, so the if governs the double view as
        // well. The variable y has single storage only.
        if (vc == 1) point(r.slot(1), data().x.data(), {3}), point(d.slot(1), data().xd.data(), {3});
        if (vc == 2) point(r.slot(1), data().y.data(), {2});
    };
    // The coefficient number is ignored: whichever is asked for gets the 3 by 2 array vupdate,
    // which has V's shape.
    program_hooks::vars().mgutp = [](int32_t, mgbas1::tpcsvcrpointers& r, mgbas1::tpcsvcdpointers& d,
                                        std::string& e) {
        mgbas1::mginitspv3(r, e), mgbas1::mginitdpv3(d, e);
        point(r.slot(2), data().vupdate.data(), {3, 2});
    };
    // Answers "n" for any subset, in line with the sspostsim entries set above.
    program_hooks::vars().mrsssp = [](int32_t, std::string& ch, std::string&) { ch.assign(1, 'n'); };
}

// Touches the hooks only; the model's columns and data() keep their contents until the next
// build().
inline void clear_hooks() {
    program_hooks::vars().reset();
    program_hooks::vars().reset();
    program_hooks::vars().reset();
}

}  // namespace rwd_data_model
