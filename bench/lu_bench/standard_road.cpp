// The default road as the step driver runs it ("KorvineLU = yes"): the controls of lu48i
// with CNTL(3) = the zero tolerance of the LU settings and CNTL(2) = U = 0.1 for the
// analysis lu48a_clean, then CNTL(2) = 0 for the factorisation with known pivots, so that it
// takes every pivot the analysis chose; lu48c solves. A later matrix is the next step's:
// lu48a_clean again, which reuses the matching, the block form and each block's pivots of the
// call before as far as they still hold on its pattern, then the factorisation. A later
// matrix may have another pattern and another number of entries, as a simulation's next
// step may. The pivot search's column filter and depth are the defaults unless
// set_search_settings gave others.
#include "base/run_state.h"
#include "lu48_road.h"
#include "sparselu/lu48_clean.h"
#include "sparselu/m_lu50flo.h"

namespace lu_bench {

namespace {

constexpr float pivot_threshold = 0.1f;

search_settings chosen_settings;

class standard_road final : public lu48_road {
public:
    // The analysis state kept between calls (matching, block form, saved pivots, the reuse
    // switch) starts over.
    standard_road() {
        run_state::reset_all();
        if (chosen_settings.col_filter) m_lu50flo::vars().lu_eps_col = *chosen_settings.col_filter;
        if (chosen_settings.search_depth) m_lu50flo::vars().lu_max_search = *chosen_settings.search_depth;
    }

    bool factorise(const sparse_matrix& a) override {
        start(a);
        return analyse_and_factorise(a);
    }
    bool refactorise(const sparse_matrix& a) override {
        if (a.entries() != ne_ || a.rows != m_ || a.columns != n_) start(a);
        return analyse_and_factorise(a);
    }

private:
    bool analyse_and_factorise(const sparse_matrix& a) {
        cntl_[2] = m_lu50flo::vars().lutreataszero;
        cntl_[1] = pivot_threshold;
        std::optional<std::vector<int32_t>> lindepj;
        const bool analysed = analyse_entries(a, [&](float* values, int32_t* irn, int32_t* jcn) {
            lu48mod::lu48a_clean(m_, n_, ne_, 1, la_, values, irn, jcn, keep_.get(), cntl_, icntl_, info_, rinfo_,
                                 lindepj);
        });
        cntl_[1] = 0.0f;
        return analysed && factorise_values(a, 1);
    }
};

}  // namespace

void set_search_settings(const search_settings& settings) { chosen_settings = settings; }

std::unique_ptr<road> make_standard_road() { return std::make_unique<standard_road>(); }

}  // namespace lu_bench
