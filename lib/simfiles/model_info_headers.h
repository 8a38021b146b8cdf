// The variable and equation-block description headers of the Solution and Equations files:
// arguments and labels of the variables (VCNA, VCAR, VCLB), their statuses (VCST) and types
// (VCTP), and the
// equation blocks' names, sizes, arguments and labels (EQNM, EQSZ, EQNA, EQAR, EQLB), in
// either file style ("ha" headers, "4b" tag records followed by block records).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// whichvar "c" (condensed only), "b" (condensed and backsolved) or "?" (not stated) chooses
// the end of the long names. The argument sets vcstn(1..sum of vcnind) must fit dvcstn.
void wrvcal(int32_t lunit, std::string_view writetype, std::string_view whichvar, int32_t numvc,
            std::span<const int32_t> vcnind, int32_t dvcstn, std::span<const int32_t> vcstn,
            std::span<const std::string> vclb, std::string& errmes);

void wrvcst(int32_t wrunit, std::string_view writetype, int32_t numbvc, std::span<const std::string> vcstat,
            std::string& errmes);

// VCTP: "p" (percentage change) or "c" (change) of each variable; whichvar chooses the long
// name. The header is never echoed, whatever the echo setting (which is kept).
void wrvctp(int32_t wrunit, std::string_view writetype, std::string_view whichvar, int32_t numbvc,
            std::span<const std::string> bvctp, std::string& errmes);

// Names of 20 characters, labels of 80; the argument sets eqstn(1..sum of eqnind) must fit deqstn.
void wreqi(int32_t lunit, std::string_view writetype, int32_t numeq, std::span<const std::string> eqnam,
           std::span<const int32_t> eqsz, std::span<const int32_t> eqnind, int32_t deqstn,
           std::span<const int32_t> eqstn, std::span<const std::string> eqlb, std::string& errmes);
