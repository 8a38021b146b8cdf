// The trade model in levels, written independently of the program and calibrated to the
// database the committed writer gives, solved in double precision by a dense Newton iteration
// (Jacobian by central differences, each correction by LAPACK's dgesv); and the fixture that
// runs the program beside it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "trade/trade_fixture.h"

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
void openblas_set_num_threads(int);
int openblas_get_num_threads();
}

namespace trade_test {

// ---- The levels model ----------------------------------------------------------------------
//
// Makers: Y(i,s) = A(i,s) PROD(f, F(f,i,s)^alpha(f,i,s)), sum over f of alpha = 1, and
// W(f,s) F(f,i,s) = alpha(f,i,s) PY(i,s) Y(i,s). Inputs: SUM(i, F(f,i,s)) = E(f,s). Income:
// INC(s) = SUM(f, W(f,s) E(f,s)). Buyers: PC(i,s) Q(i,s) = beta(i,s) INC(s); by source
// X(i,r,s) = gamma(i,r,s) Q(i,s) (PC(i,s) / PY(i,r))^sigma(i) with
// PC(i,s) = SUM(r, gamma(i,r,s) PY(i,r)^(1 - sigma(i)))^(1 / (1 - sigma(i))). Markets:
// Y(i,r) = SUM(s, X(i,r,s)) + GAP for (grain, dale) only. Numeraire: W(toil, dale) = PNUM.
// Calibrated with every price 1 at the start.

constexpr int nY = wares * areas, nF = inputs * wares * areas, nW = inputs * areas, nX = wares * areas * areas;
constexpr int oY = 0, oF = oY + nY, oW = oF + nF, oPY = oW + nW, oINC = oPY + nY, oQ = oINC + areas, oPC = oQ + nY,
              oX = oPC + nY, oGAP = oX + nX, unknowns = oGAP + 1;

struct database {
    std::vector<double> vfac, vflo, sigw;
};

inline database read_database(const std::map<std::string, har_test::dumped>& h) {
    database d;
    for (const float v : h.at("VFAC").reals()) d.vfac.push_back(v);
    for (const float v : h.at("VFLO").reals()) d.vflo.push_back(v);
    for (const float v : h.at("SIGW").reals()) d.sigw.push_back(v);
    return d;
}

class levels_model {
public:
    explicit levels_model(const database& d) : d_(d) {
        start_.assign(unknowns, 0.0);
        supply0_.assign(nW, 0.0);
        income0_.assign(areas, 0.0);
        for (int s = 0; s < areas; ++s) {
            for (int i = 0; i < wares; ++i) {
                double out = 0.0, dem = 0.0;
                for (int f = 0; f < inputs; ++f) out += d.vfac[at_fis(f, i, s)];
                for (int r = 0; r < areas; ++r) dem += d.vflo[at_irs(i, r, s)];
                start_[oY + at_is(i, s)] = out;
                start_[oQ + at_is(i, s)] = dem;
                start_[oPY + at_is(i, s)] = 1.0;
                start_[oPC + at_is(i, s)] = 1.0;
            }
            for (int f = 0; f < inputs; ++f) {
                double sup = 0.0;
                for (int i = 0; i < wares; ++i) sup += d.vfac[at_fis(f, i, s)];
                supply0_[at_fs(f, s)] = sup;
                income0_[s] += sup;
                start_[oW + at_fs(f, s)] = 1.0;
            }
            start_[oINC + s] = income0_[s];
        }
        for (int k = 0; k < nF; ++k) start_[oF + k] = d.vfac[k];
        for (int k = 0; k < nX; ++k) start_[oX + k] = d.vflo[k];
        alpha_.resize(nF);
        log_a_.assign(nY, 0.0);
        beta_.resize(nY);
        gamma_.resize(nX);
        for (int s = 0; s < areas; ++s) {
            for (int i = 0; i < wares; ++i) {
                const double y = start_[oY + at_is(i, s)];
                double log_a = std::log(y);
                for (int f = 0; f < inputs; ++f) {
                    const double a = d.vfac[at_fis(f, i, s)] / y;
                    alpha_[at_fis(f, i, s)] = a;
                    log_a -= a * std::log(d.vfac[at_fis(f, i, s)]);
                }
                log_a_[at_is(i, s)] = log_a;
                const double q = start_[oQ + at_is(i, s)];
                beta_[at_is(i, s)] = q / income0_[s];
                for (int r = 0; r < areas; ++r) gamma_[at_irs(i, r, s)] = d.vflo[at_irs(i, r, s)] / q;
            }
        }
    }

    const std::vector<double>& start() const { return start_; }
    const std::vector<double>& supply() const { return supply0_; }

    // The residuals, each scaled to be of order one; the supplies and the numeraire enter
    // linearly, so the first Newton correction from the start is the tangent solution.
    std::vector<double> residuals(const std::vector<double>& z, const std::vector<double>& e, double pnum) const {
        std::vector<double> res;
        res.reserve(unknowns);
        const auto Y = [&](int i, int s) { return z[oY + at_is(i, s)]; };
        const auto F = [&](int f, int i, int s) { return z[oF + at_fis(f, i, s)]; };
        const auto W = [&](int f, int s) { return z[oW + at_fs(f, s)]; };
        const auto PY = [&](int i, int s) { return z[oPY + at_is(i, s)]; };
        const auto Q = [&](int i, int s) { return z[oQ + at_is(i, s)]; };
        const auto PC = [&](int i, int s) { return z[oPC + at_is(i, s)]; };
        const auto X = [&](int i, int r, int s) { return z[oX + at_irs(i, r, s)]; };
        for (int s = 0; s < areas; ++s) {
            for (int i = 0; i < wares; ++i) {
                double v = std::log(Y(i, s)) - log_a_[at_is(i, s)];
                for (int f = 0; f < inputs; ++f) v -= alpha_[at_fis(f, i, s)] * std::log(F(f, i, s));
                res.push_back(v);
            }
        }
        for (int s = 0; s < areas; ++s) {
            for (int i = 0; i < wares; ++i) {
                for (int f = 0; f < inputs; ++f) {
                    res.push_back(std::log(W(f, s)) + std::log(F(f, i, s)) - std::log(alpha_[at_fis(f, i, s)]) -
                                  std::log(PY(i, s)) - std::log(Y(i, s)));
                }
            }
        }
        for (int s = 0; s < areas; ++s) {
            for (int f = 0; f < inputs; ++f) {
                double used = 0.0;
                for (int i = 0; i < wares; ++i) used += F(f, i, s);
                res.push_back((used - e[at_fs(f, s)]) / supply0_[at_fs(f, s)]);
            }
        }
        for (int s = 0; s < areas; ++s) {
            double earned = 0.0;
            for (int f = 0; f < inputs; ++f) earned += W(f, s) * e[at_fs(f, s)];
            res.push_back((z[oINC + s] - earned) / income0_[s]);
        }
        for (int s = 0; s < areas; ++s) {
            for (int i = 0; i < wares; ++i) {
                res.push_back(std::log(PC(i, s)) + std::log(Q(i, s)) - std::log(beta_[at_is(i, s)]) -
                              std::log(z[oINC + s]));
            }
        }
        for (int s = 0; s < areas; ++s) {
            for (int i = 0; i < wares; ++i) {
                const double rho = 1.0 - d_.sigw[i];
                double sum = 0.0;
                for (int r = 0; r < areas; ++r) sum += gamma_[at_irs(i, r, s)] * std::pow(PY(i, r), rho);
                res.push_back(std::log(PC(i, s)) - std::log(sum) / rho);
            }
        }
        for (int s = 0; s < areas; ++s) {
            for (int r = 0; r < areas; ++r) {
                for (int i = 0; i < wares; ++i) {
                    res.push_back(std::log(X(i, r, s)) - std::log(gamma_[at_irs(i, r, s)]) - std::log(Q(i, s)) -
                                  d_.sigw[i] * (std::log(PC(i, s)) - std::log(PY(i, r))));
                }
            }
        }
        for (int r = 0; r < areas; ++r) {
            for (int i = 0; i < wares; ++i) {
                double sold = 0.0;
                for (int s = 0; s < areas; ++s) sold += X(i, r, s);
                const double gap = i == 0 && r == 0 ? z[oGAP] : 0.0;
                res.push_back((Y(i, r) - sold - gap) / start_[oY + at_is(i, r)]);
            }
        }
        res.push_back(W(0, 0) - pnum);
        return res;
    }

    // One Newton correction at z: solves J dz = -F(z); false when the matrix is singular.
    bool correction(const std::vector<double>& z, const std::vector<double>& e, double pnum,
                    std::vector<double>& dz) const {
        const int n = unknowns;
        std::vector<double> jac(static_cast<std::size_t>(n) * n);
        for (int j = 0; j < n; ++j) {
            const double h = 1e-6 * std::max(std::fabs(z[j]), 1.0);
            std::vector<double> up = z, down = z;
            up[j] += h;
            down[j] -= h;
            const std::vector<double> ru = residuals(up, e, pnum), rd = residuals(down, e, pnum);
            for (int i = 0; i < n; ++i) jac[static_cast<std::size_t>(i + n * j)] = (ru[i] - rd[i]) / (2.0 * h);
        }
        dz = residuals(z, e, pnum);
        for (double& v : dz) v = -v;
        std::vector<int> ipiv(n);
        const int one = 1;
        int info = 0;
        dgesv_(&n, &one, jac.data(), &n, ipiv.data(), dz.data(), &n, &info);
        return info == 0;
    }

    // The levels after a move of the supplies to e (numeraire pnum).
    std::vector<double> solve(const std::vector<double>& e, double pnum) const {
        std::vector<double> z = start_, dz;
        for (int iteration = 0; iteration < 40; ++iteration) {
            if (!correction(z, e, pnum, dz)) return {};
            double largest = 0.0;
            for (int k = 0; k < unknowns; ++k) {
                z[k] += dz[k];
                largest = std::max(largest, std::fabs(dz[k]) / std::max(std::fabs(z[k]), 1.0));
            }
            if (largest < 1e-13) break;
        }
        const std::vector<double> r = residuals(z, e, pnum);
        for (const double v : r) {
            if (std::fabs(v) > 1e-11) return {};
        }
        return z;
    }

private:
    database d_;
    std::vector<double> start_, supply0_, income0_, alpha_, log_a_, beta_, gamma_;
};

class trade_levels : public trade_run {
protected:
    // One thread for the BLAS: the oracle's small solves crawl on a busy machine with more.
    void SetUp() override {
        trade_run::SetUp();
        openblas_set_num_threads(1);
    }
    void TearDown() override {
        openblas_set_num_threads(blas_threads_);
        trade_run::TearDown();
    }

    // The oracle's levels after the supply of toil in dale rises by `percent`.
    std::vector<double> more_toil(const levels_model& m, double percent, std::vector<double>& e) {
        e = m.supply();
        e[at_fs(0, 0)] *= 1.0 + percent / 100.0;
        return m.solve(e, 1.0);
    }

private:
    int blas_threads_ = openblas_get_num_threads();
};

}  // namespace trade_test
