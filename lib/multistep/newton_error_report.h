// The Newton error terms of a step's equations (the entries of the Newton variable's column,
// newterr per equation row), reported while Newton corrections are calculated. The full
// report with its stage headings comes with the Newton corrections of the multi-step control;
// this one lists the terms.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

void mgrele(int32_t kstep, int32_t newtcn, int32_t ksint, std::string_view newtan, std::span<const float> newterr,
            std::string& errmes);
