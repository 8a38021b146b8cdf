// One block through the LU50 road: analysis, factorisation, solves; the arrays kept as the
// routines leave them.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <cstdint>
#include <vector>

#include "sparse_fixture.h"
#include "sparselu/lu50_analyse.h"
#include "sparselu/lu50_factorise.h"
#include "sparselu/lu50_solve.h"

namespace block_lu {

struct controls {
    std::array<float, 4> cntl{0.4f, 0.1f, 0.0f, 0.0f};
    std::array<int32_t, 7> icntl{0, 0, 0, 3, 256, 0, 0};
};

struct block {
    const sparse_fixture::sparse& s;
    controls c;
    std::vector<int32_t> ip, iq;
    int32_t np = 0;
    std::array<int32_t, 7> analyse_info{};
    std::array<int32_t, 7> info{};
    float rinfo = 0;
    std::vector<float> fact;
    std::vector<int32_t> irnf, iptrl, iptru;

    block(const sparse_fixture::sparse& matrix, const controls& controls) : s(matrix), c(controls) {}

    // The analysis with files of length la (0: room to spare); false when it fails.
    bool analyse(int32_t length = 0) {
        const auto m = static_cast<std::size_t>(s.m), n = static_cast<std::size_t>(s.n);
        const auto la = static_cast<std::size_t>(length > 0 ? length : 20 * s.ne() + 100);
        std::vector<float> a(s.a);
        std::vector<int32_t> irn(s.irn);
        a.resize(la);
        irn.resize(la);
        std::vector<int32_t> jcn(la), jfirst(m), lenr(m), lastr(m), nextr(m), iw(m), ifirst(n), lenc(n), lastc(n),
            nextc(n);
        iq.assign(s.start.begin(), s.start.end() - 1);
        ip.assign(m, 0);
        lu50a_arguments args{s.m,           s.n,
                             s.ne(),        static_cast<int32_t>(la),
                             a.data(),      irn.data(),
                             jcn.data(),    iq.data(),
                             c.cntl.data(), c.icntl.data(),
                             ip.data(),     0,
                             jfirst.data(), lenr.data(),
                             lastr.data(),  nextr.data(),
                             iw.data(),     ifirst.data(),
                             lenc.data(),   lastc.data(),
                             nextc.data(),  analyse_info.data(),
                             0.0f};
        lu50a(args);
        np = args.NP;
        analyse_rinfo = args.RINFO;
        last_columns.assign(lastc.begin(), lastc.end());
        return analyse_info[0] >= 0;
    }

    std::vector<int32_t> debg = std::vector<int32_t>(400, 0);  // the run's switches for lu50ag, lu50bg

    // The analysis by lu50ag from files of length la, lengthened by `step` past what each
    // suspension asks for (kept as they are when `step` is negative, or only at a suspension
    // for the files `kept_for` names, 1 columns, 2 rows; their new tails hold rubbish, as a
    // grown store's do); returns INFO(1) and the files suspended for, in order.
    int32_t analyse_growing(int32_t la, int32_t step, std::string_view policy, std::vector<int32_t>& suspended,
                            int32_t kept_for = 0) {
        const auto m = static_cast<std::size_t>(s.m), n = static_cast<std::size_t>(s.n);
        std::vector<float> a(s.a);
        std::vector<int32_t> irn(s.irn);
        a.resize(static_cast<std::size_t>(la), -123.123f);
        irn.resize(a.size(), 4321);
        std::vector<int32_t> jcn(a.size(), 4321), jfirst(m), lenr(m), lastr(m), nextr(m), iw(m), ifirst(n), lenc(n),
            lastc(n), nextc(n);
        iq.assign(s.start.begin(), s.start.end() - 1);
        ip.assign(m, 0);
        std::array<int32_t, 58> holdint{};
        std::array<float, 11> holdreal{};
        std::string errmes(80, ' ');
        lu50ag_arguments store{400, debg.data(), holdint.data(), holdreal.data(), policy, false, 0.0f, 0, &errmes};
        lu50a_arguments args{s.m,           s.n,           s.ne(),        la,           a.data(),
                             irn.data(),    jcn.data(),    iq.data(),     c.cntl.data(), c.icntl.data(),
                             ip.data(),     0,             jfirst.data(), lenr.data(),  lastr.data(),
                             nextr.data(),  iw.data(),     ifirst.data(), lenc.data(),  lastc.data(),
                             nextc.data(),  analyse_info.data(), 0.0f};
        suspended.clear();
        for (;;) {
            lu50ag(args, store);
            if (analyse_info[0] != 11) break;
            suspended.push_back(holdint[0]);
            const bool kept = step < 0 || holdint[0] == kept_for;
            const auto longer = kept ? a.size() : static_cast<std::size_t>(holdint[56] + step);
            a.resize(longer, -123.123f);
            irn.resize(longer, 4321);
            jcn.resize(longer, 4321);
            args.LA = static_cast<int32_t>(longer);
            args.A = a.data();
            args.IRN = irn.data();
            args.JCN = jcn.data();
        }
        np = args.NP;
        analyse_rinfo = args.RINFO;
        last_columns.assign(lastc.begin(), lastc.end());
        return analyse_info[0];
    }
    std::vector<int32_t> last_columns;  // LASTC of the analysis
    float analyse_rinfo = 0;

    // One factorisation call with the given job and length of the factor arrays (0: what
    // the analysis asked for); the factor arrays are kept for later jobs.
    int32_t factorise(int32_t job, int32_t lfact = 0, const sparse_fixture::sparse* values = nullptr) {
        const sparse_fixture::sparse& v = values ? *values : s;
        if (lfact == 0) lfact = analyse_info[3] + s.m + 10;
        fact.resize(static_cast<std::size_t>(lfact));
        irnf.resize(fact.size());
        iptrl.resize(static_cast<std::size_t>(s.n));
        iptru.resize(iptrl.size());
        std::vector<float> w(static_cast<std::size_t>(s.m));
        std::vector<int32_t> iw(static_cast<std::size_t>(s.m + 2 * s.n));
        lu50b_arguments args{s.m,
                             s.n,
                             v.ne(),
                             job,
                             v.a.data(),
                             v.irn.data(),
                             v.start.data(),
                             c.cntl.data(),
                             c.icntl.data(),
                             ip.data(),
                             iq.data(),
                             np,
                             lfact,
                             fact.data(),
                             irnf.data(),
                             iptrl.data(),
                             iptru.data(),
                             w.data(),
                             iw.data(),
                             info.data(),
                             0.0f};
        lu50b(args);
        rinfo = args.RINFO;
        if (info[0] >= 0 && std::any_of(w.begin(), w.end(), [](float x) { return x != 0.0f; })) info[0] = -99;
        return info[0];
    }

    // The factorisation by lu50bg from factor arrays of length lfact, lengthened by `step`
    // past what each interruption asks for (kept when negative); returns INFO(1) and the
    // steps interrupted.
    int32_t factorise_growing(int32_t job, int32_t lfact, int32_t step, std::vector<int32_t>& interrupted) {
        fact.assign(static_cast<std::size_t>(lfact), 0.0f);
        irnf.assign(fact.size(), 0);
        iptrl.resize(static_cast<std::size_t>(s.n));
        iptru.resize(iptrl.size());
        std::vector<float> w(static_cast<std::size_t>(s.m));
        std::vector<int32_t> iw(static_cast<std::size_t>(s.m + 2 * s.n));
        std::array<int32_t, 34> holdint{};
        std::array<float, 5> holdreal{};
        std::string errmes(80, ' ');
        interrupted.clear();
        for (;;) {
            lu50b_arguments args{s.m,          s.n,          s.ne(),       job,          s.a.data(),
                                 s.irn.data(), s.start.data(), c.cntl.data(), c.icntl.data(), ip.data(),
                                 iq.data(),    np,           static_cast<int32_t>(fact.size()), fact.data(),
                                 irnf.data(),  iptrl.data(), iptru.data(), w.data(),     iw.data(),
                                 info.data(),  0.0f};
            if (!interrupted.empty()) args.RINFO = rinfo;
            lu50bg_arguments growing{args, 400, debg.data(), holdint.data(), holdreal.data()};
            lu50bg(growing, errmes);
            rinfo = growing.b.RINFO;
            if (info[0] != 11) return info[0];
            interrupted.push_back(holdint[3]);
            if (step >= 0) fact.resize(static_cast<std::size_t>(holdint[32] + step), -123.123f);
            irnf.resize(fact.size(), 987654);
        }
    }

    // x = A^-1 b (or A^-T b) through lu50c.
    std::vector<float> solve(const std::vector<float>& b, bool trans = false) const {
        std::vector<float> x(static_cast<std::size_t>(trans ? s.m : s.n), -7.0f);
        std::vector<float> w(static_cast<std::size_t>(std::max(s.m, s.n)));
        std::array<int32_t, 7> solve_info{};
        lu50c(s.m, s.n, c.icntl.data(), iq.data(), np, trans, static_cast<int32_t>(fact.size()), fact.data(),
              irnf.data(), iptrl.data(), iptru.data(), b.data(), x.data(), w.data(), solve_info.data());
        return x;
    }
};

}  // namespace block_lu
