// READ of a set mapping given by element names: for each domain element the name of its
// image, from a header-array file, the terminal, or the names the terminal gave in the
// preliminary pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Where terminal answers are kept between the preliminary pass and the first pass.
struct stored_strings {
    bool fstpas = false;  // the first pass of the run: take the stored answers
    bool prelim = false;  // the preliminary pass: keep the answers
    int32_t rdtun = 0;    // unit of the stored-strings file
};

// READ statement igno into its mapping over argsetno[0] (the domain fullargsetno[0] or a
// subset of it) or, when argeltno[0] > 0, that one element. actun: the file's unit (replaced
// by the stored-strings unit when the stored answers are read). dftopt (3 characters) comes
// back with the layout code of a text file's "how much data" line, blank for other sources.
void mgrmpe(int32_t igno, int32_t& actun, std::span<const int32_t> fullargsetno, std::span<const int32_t> argsetno,
            std::span<const int32_t> argeltno, int32_t numsstouse, bool ignorepostsimss, const stored_strings& stored,
            std::string& dftopt, std::string& errmes);
