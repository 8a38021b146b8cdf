// Whether a closure stored on a file was made for the current model: the same variables,
// in the same order, with the same numbers of components.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Compares the current variables (nvar names var, sizes vectle) with those stored with the
// closure on file oldfil (nvold, oldvar, oldvec). reply becomes "ok", or "no" after the
// first difference is reported in the words of eqssuf: "Equations" when the current model
// comes from an Equations file, "current model" when from the running program.
void compat(int32_t nvar, std::span<const std::string> var, std::span<const int32_t> vectle, int32_t nvold,
            std::span<const std::string> oldvar, std::span<const int32_t> oldvec, std::string_view eqssuf,
            std::string_view oldfil, std::string& reply, std::string& errmes);
