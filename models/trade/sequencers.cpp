#include "models/trade/sequencers.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgrun1.h"
#include "driver/backsolve_frame.h"
#include "driver/simulation_frame.h"
#include "driver/statement_dispatch.h"
#include "driver/statement_frame.h"
#include "model/coefficient_memory.h"
#include "models/formula_table.h"
#include "models/trade/storage.h"
#include "statements/action_timing.h"
#include "statements/aritherror.h"
#include "statements/arithmetic_checks.h"

namespace trade {

using simulation_frame::compiled_submatrix;
using simulation_frame::library_submatrix;
using simulation_frame::update_statement;

namespace {

int32_t areas() { return extent(AREA); }
int32_t wares() { return extent(WARE); }
int32_t inputs() { return extent(INPUT); }

// ---- Formulas 1 to 4 (statements 10 to 13): the totals of the data, summed in double ----

void f_vout() {  // VOUT(i,s) = SUM(f, VFAC(f,i,s))
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t i = 1; i <= wares(); ++i) {
            double t = 0.0;
            for (int32_t f = 1; f <= inputs(); ++f) t += value(VFAC, {f, i, s});
            value(VOUT, {i, s}) = static_cast<float>(t);
        }
    }
}

void f_vsup() {  // VSUP(f,s) = SUM(i, VFAC(f,i,s))
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t f = 1; f <= inputs(); ++f) {
            double t = 0.0;
            for (int32_t i = 1; i <= wares(); ++i) t += value(VFAC, {f, i, s});
            value(VSUP, {f, s}) = static_cast<float>(t);
        }
    }
}

void f_income() {  // INCOME(s) = SUM(f, VSUP(f,s))
    for (int32_t s = 1; s <= areas(); ++s) {
        double t = 0.0;
        for (int32_t f = 1; f <= inputs(); ++f) t += value(VSUP, {f, s});
        value(INCOME, {s}) = static_cast<float>(t);
    }
}

void f_vdem() {  // VDEM(i,s) = SUM(r, VFLO(i,r,s))
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t i = 1; i <= wares(); ++i) {
            double t = 0.0;
            for (int32_t r = 1; r <= areas(); ++r) t += value(VFLO, {i, r, s});
            value(VDEM, {i, s}) = static_cast<float>(t);
        }
    }
}

using model_formulas::formula_row;

constexpr formula_row formulas[] = {
    {VOUT, 10, 1, f_vout},
    {VSUP, 11, 2, f_vsup},
    {INCOME, 12, 3, f_income},
    {VDEM, 13, 4, f_vdem},
};

// ---- Compiled submatrices -----------------------------------------------------------------

// Share of input f in the income of area s, and of source r in the purchases of ware i in s.
float income_share(int32_t f, int32_t s) { return value(VSUP, {f, s}) / value(INCOME, {s}); }
float source_share(int32_t i, int32_t r, int32_t s) { return value(VFLO, {i, r, s}) / value(VDEM, {i, s}); }

// E_dcom(i,s): dcom(i,s) + pcom(i,s) - earn(s) = 0 with pcom(i,s) = SUM(r, share pprod(i,r))
// substituted and earn(s) = SUM(f, share (wfac(f,s) + supf(f,s))) backsolved. The columns
// of wfac and supf carry the same income shares.
void s_dcom_inputs(generated_program::sequencer_args& a, int32_t vcno, std::string_view label) {
    compiled_submatrix m(a, E_dcom, vcno, label);
    if (!m.computes()) return;
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t i = 1; i <= wares(); ++i) {
            for (int32_t f = 1; f <= inputs(); ++f) m.add(component(vcno, {f, s}), -income_share(f, s));
            m.end_row();
        }
    }
    m.finish();
}

void s_dcom_pprod(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_dcom, pprod, "E_dcom pprod");
    if (!m.computes()) return;
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t i = 1; i <= wares(); ++i) {
            for (int32_t r = 1; r <= areas(); ++r) m.add(component(pprod, {i, r}), source_share(i, r, s));
            m.end_row();
        }
    }
    m.finish();
}

// The unit columns: dcom(i,s) in row (i,s) of E_dcom and with -1 in every row (i,r,s) of
// E_flow, flow(i,r,s) in row (i,r,s) of E_flow. Compiled rather than library-written: the
// library numbers the rows of a submatrix with the last index fastest, the compiled routines
// with the first, and the two must not meet in an equation over two sets of several
// elements.
void s_dcom_dcom(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_dcom, dcom, "E_dcom dcom");
    if (!m.computes()) return;
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t i = 1; i <= wares(); ++i) {
            m.add(component(dcom, {i, s}), 1.0f);
            m.end_row();
        }
    }
    m.finish();
}

void s_flow_dcom_flow(generated_program::sequencer_args& a, int32_t vcno, std::string_view label) {
    compiled_submatrix m(a, E_flow, vcno, label);
    if (!m.computes()) return;
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t r = 1; r <= areas(); ++r) {
            for (int32_t i = 1; i <= wares(); ++i) {
                if (vcno == dcom) {
                    m.add(component(dcom, {i, s}), -1.0f);
                } else {
                    m.add(component(flow, {i, r, s}), 1.0f);
                }
                m.end_row();
            }
        }
    }
    m.finish();
}

// E_flow(i,r,s): flow(i,r,s) - dcom(i,s) + SIGW(i) (pprod(i,r) - pcom(i,s)) = 0, pcom
// substituted: the column of pprod(i,t) gets SIGW(i) (1 if t = r) - SIGW(i) share(i,t,s).
void s_flow_pprod(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_flow, pprod, "E_flow pprod");
    if (!m.computes()) return;
    for (int32_t s = 1; s <= areas(); ++s) {
        for (int32_t r = 1; r <= areas(); ++r) {
            for (int32_t i = 1; i <= wares(); ++i) {
                const float sigma = value(SIGW, {i});
                for (int32_t t = 1; t <= areas(); ++t) {
                    const float own = t == r ? sigma : 0.0f;
                    m.add(component(pprod, {i, t}), own - sigma * source_share(i, t, s));
                }
                m.end_row();
            }
        }
    }
    m.finish();
}

// E_mkt(i,r): the excess supply GAPL of the first ware of the first area, in the row of
// that market only: -100 PLEV(1,1) c_gap. Row (1,1) is the first in either numbering, so
// this routine may share the equation with the library's submatrices of xprod and flow.
void s_mkt_gap(generated_program::sequencer_args& a) {
    compiled_submatrix m(a, E_mkt, c_gap, "E_mkt c_gap");
    if (!m.computes()) return;
    for (int32_t r = 1; r <= areas(); ++r) {
        for (int32_t i = 1; i <= wares(); ++i) {
            if (i == 1 && r == 1) m.add(1, -100.0f * value(PLEV, {1, 1}));
            m.end_row();
        }
    }
    m.finish();
}

// ---- The backsolve of earn ------------------------------------------------------------------

constexpr backsolve_frame::backsolve_statement backsolve_earn{"earn", "E_earn", 17, E_earn, earn};

// earn(s) = SUM(f, VSUP(f,s) (wfac(f,s) + supf(f,s))) / INCOME(s), the sum in double.
void s_earn(generated_program::sequencer_args& a) {
    backsolve_frame::run_backsolve(a, backsolve_earn, [] {
        for (int32_t s = 1; s <= areas(); ++s) {
            double t = 0.0;
            for (int32_t f = 1; f <= inputs(); ++f) {
                t += static_cast<double>(value(VSUP, {f, s}) * (solution(wfac, {f, s}) + solution(supf, {f, s})));
            }
            solution(earn, {s}) = static_cast<float>(t / static_cast<double>(value(INCOME, {s})));
        }
    });
}

// ---- Updates ------------------------------------------------------------------------------

// Statement numbers 23 to 27; the model source has each statement on the line of its number.
constexpr update_statement update_vfac{VFAC, 23, 1, 23, 'p'};
constexpr update_statement update_vflo{VFLO, 24, 2, 24, 'p'};
constexpr update_statement update_wlev{WLEV, 25, 3, 25, 'p'};
constexpr update_statement update_plev{PLEV, 26, 4, 26, 'p'};
constexpr update_statement update_gapl{GAPL, 27, 5, 27, 'c'};

}  // namespace

void m00001(generated_program::sequencer_args& a) {
    for (int32_t igno = 1; igno <= 3; ++igno) statement_frame::set_step(igno, a);
    for (int32_t igno = 4; igno <= 9; ++igno) statement_frame::read_write_step(igno, a);
    model_formulas::run_all(formulas, coefficients(), a);
}

// Each condensed equation's submatrices in ascending variable number.
void m00002(generated_program::sequencer_args& a) {
    // E_xprod(i,s): VOUT(i,s) xprod(i,s) - SUM(f, VFAC(f,i,s) xfac(f,i,s)) = 0.
    library_submatrix(a);  // xprod
    library_submatrix(a);  // xfac
    // E_xfac(f,i,s): xfac(f,i,s) + wfac(f,s) - xprod(i,s) - pprod(i,s) = 0.
    library_submatrix(a);  // xprod
    library_submatrix(a);  // xfac
    library_submatrix(a);  // wfac
    library_submatrix(a);  // pprod
    // E_supf(f,s): SUM(k, VFAC(f,k,s) xfac(f,k,s)) - VSUP(f,s) supf(f,s) = 0.
    library_submatrix(a);  // xfac
    library_submatrix(a);  // supf
    // E_dcom(i,s), pcom substituted and earn eliminated.
    s_dcom_inputs(a, wfac, "E_dcom wfac");
    s_dcom_pprod(a);
    s_dcom_inputs(a, supf, "E_dcom supf");
    s_dcom_dcom(a);
    // E_flow(i,r,s), pcom substituted.
    s_flow_pprod(a);
    s_flow_dcom_flow(a, dcom, "E_flow dcom");
    s_flow_dcom_flow(a, flow, "E_flow flow");
    // E_mkt(i,r): VOUT(i,r) xprod(i,r) - SUM(t, VFLO(i,r,t) flow(i,r,t)) - gap = 0.
    library_submatrix(a);  // xprod
    library_submatrix(a);  // flow
    s_mkt_gap(a);
    // E_pnum: wfac("toil","dale") - pnum = 0.
    library_submatrix(a);  // wfac
    library_submatrix(a);  // pnum
}

std::vector<generated_program::description::library_term> library_terms() {
    return {{"E_xprod", "xprod"}, {"E_xprod", "xfac"},
            {"E_xfac", "xprod"},  {"E_xfac", "xfac"},  {"E_xfac", "wfac"}, {"E_xfac", "pprod"},
            {"E_supf", "xfac"},   {"E_supf", "supf"},
            {"E_mkt", "xprod"},   {"E_mkt", "flow"},
            {"E_pnum", "wfac"},   {"E_pnum", "pnum"}};
}

void m00003(generated_program::sequencer_args& a) {
    backsolve_frame::backsolve_step(a, backsolve_earn, [&] { s_earn(a); });
}

void m00004(generated_program::sequencer_args& a) {
    using simulation_frame::update_step;
    // UPDATE VFAC(f,i,s) = wfac(f,s) * xfac(f,i,s): c (x1/100 + x2/100).
    update_step(coefficients(), update_vfac, a, [] {
        for (int32_t s = 1; s <= areas(); ++s) {
            for (int32_t i = 1; i <= wares(); ++i) {
                for (int32_t f = 1; f <= inputs(); ++f) {
                    change(VFAC, {f, i, s}) = value(VFAC, {f, i, s}) * (solution(wfac, {f, s}) / 100.0f +
                                                                         solution(xfac, {f, i, s}) / 100.0f);
                }
            }
        }
    });
    // UPDATE VFLO(i,r,s) = pprod(i,r) * flow(i,r,s).
    update_step(coefficients(), update_vflo, a, [] {
        for (int32_t s = 1; s <= areas(); ++s) {
            for (int32_t r = 1; r <= areas(); ++r) {
                for (int32_t i = 1; i <= wares(); ++i) {
                    change(VFLO, {i, r, s}) = value(VFLO, {i, r, s}) * (solution(pprod, {i, r}) / 100.0f +
                                                                        solution(flow, {i, r, s}) / 100.0f);
                }
            }
        }
    });
    // UPDATE WLEV(f,s) = wfac(f,s); UPDATE PLEV(i,r) = pprod(i,r): (c x)/100.
    update_step(coefficients(), update_wlev, a, [] {
        for (int32_t s = 1; s <= areas(); ++s) {
            for (int32_t f = 1; f <= inputs(); ++f) {
                change(WLEV, {f, s}) = (value(WLEV, {f, s}) * solution(wfac, {f, s})) / 100.0f;
            }
        }
    });
    update_step(coefficients(), update_plev, a, [] {
        for (int32_t r = 1; r <= areas(); ++r) {
            for (int32_t i = 1; i <= wares(); ++i) {
                change(PLEV, {i, r}) = (value(PLEV, {i, r}) * solution(pprod, {i, r})) / 100.0f;
            }
        }
    });
    // UPDATE (CHANGE) GAPL = c_gap.
    update_step(coefficients(), update_gapl, a, [] { change(GAPL) = solution(c_gap); });
}

}  // namespace trade
