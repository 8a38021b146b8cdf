// WRITE of a set mapping (an integer coefficient over its domain holding positions in its
// codomain): element names or positions, to a header-array file or as text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// flno > 0 with a header-array file form writes under thisheader, else text on actun (the
// terminal when 0). wrmapc 'c' writes names, any other letter positions. The WRITE covers
// argsetno[0] (the domain fullargsetno[0] or a subset of it) or, when argeltno[0] > 0, that
// one element; writearg is the WRITE's set. fndlnm: build the long name, else take
// longnamefromtabfile.
void mgwmap(int32_t flno, std::string_view thisheader, char wrmapc, int32_t csno, int32_t writearg,
            std::span<const int32_t> fullargsetno, std::span<const int32_t> argsetno,
            std::span<const int32_t> argeltno, bool fndlnm, std::string_view longnamefromtabfile, int32_t actun,
            int32_t numsstouse, bool ignorepostsimss, std::string& errmes);
