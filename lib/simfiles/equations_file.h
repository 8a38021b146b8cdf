// The matrix block of the Equations file: the model header, the condensed variables and
// the left-hand side in compressed columns (headers NROW, NONZ, RPOS, CPTR), in either
// write style.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes MODL, VARS/VNCP (the nvar condensed variables var with ncp components each) and
// the matrix of tnumro rows: the totnz values a and their rows irn, column after column,
// and the first position of each of the tnumco columns in colptr (the closing pointer is
// not written). Style "ha" writes headers, "4b" tag and block records, any other style
// only what MODL and VARS write. Every failure ends the run.
void wreq4(int32_t eqsuni, std::string_view writetype, std::string_view model, int32_t versio,
           std::string_view modeli, int32_t nvar, std::span<const std::string> var, std::span<const int32_t> ncp,
           int32_t tnumro, int32_t totnz, std::span<const float> a, std::span<const int32_t> irn, int32_t tnumco,
           std::span<const int32_t> colptr, std::string& errmes);
