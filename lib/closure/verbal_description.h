// The verbal description of a simulation, stored with its results: the user's text from the
// Command-file statement "verbal description = ... ;" (nvvdcf) or typed at the terminal
// (vbdsc), followed by automatic lines on the solution method, an automated homogeneity
// simulation and the Command file (vbdsce).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdfile/kvcm.h"

namespace verbal_description {

constexpr std::size_t line_length = 79;

struct module {
    std::vector<std::string> desc;  // mmdesc lines of line_length characters
    int32_t mmdesc = 0;
    int32_t numdes = 0;
    bool allocated = false;
    void reset() { *this = module(); }
};
module& vars();

}  // namespace verbal_description

// What vbdsce needs of the run's options: the method's name ("johansen" for one step), the
// step counts of the nmstsl multi-step calculations, the subintervals, automatic accuracy.
struct solution_method {
    std::string_view method;
    int32_t nmstsl = 0;
    std::span<const int32_t> mstsl;
    int32_t nsint = 1;
    bool autacc = false;
};

// From the Command file's "verbal description" statement (which it marks used); a second
// such statement, or none, ends the run. Prints the finished description.
void nvvdcf(const solution_method& run, kvcm::statement_store& store, std::string& errmes);

// Typed at the terminal, one line at a time up to a line "**end" (any case).
void vbdsc(const solution_method& run, std::string& errmes);

// Adds the automatic lines that fit in the room left (mmdesc - ndesc lines).
void vbdsce(int32_t mmdesc, int32_t& ndesc, std::vector<std::string>& desc, const solution_method& run,
            std::string& errmes);
