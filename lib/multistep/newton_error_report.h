// The report of a step's Newton error terms (the entries of the Newton variable's column,
// newterr per equation row): a heading for the stage of the run, every term above the
// report threshold (newtr's nwtres) with its equation, the sum of absolute values, the norm
// and the largest term with its equation. A model without the Newton variable gets a one-line
// notice; the report never stops the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace multistep {

struct newton_error_terms {
    int32_t kstep = 1;        // the step ...
    int32_t ksint = 1;        // ... and subinterval the terms belong to
    char newtan = ' ';        // the pass letter of mgnewt: 'n' a correction pass
    bool postsimjob = false;  // the post-simulation job: the final terms
    int32_t numcvc = 0;       // the condensed variables: names and components, 1..numcvc
    const std::vector<std::string>* cvcnam = nullptr;
    std::span<const int32_t> cvcncp;
    std::span<const float> newterr;  // one term per row of the condensed system (totrow)
};

}  // namespace multistep

void mgrele(const multistep::newton_error_terms& terms, std::string& errmes);

// The equation organiser's form: the condensed variables from pvinc1::vars(); in the
// post-simulation job (its first pass, the one that reports) the final terms. newtcn is not
// used.
void mgrele(int32_t kstep, int32_t newtcn, int32_t ksint, std::string_view newtan, std::span<const float> newterr,
            std::string& errmes);
