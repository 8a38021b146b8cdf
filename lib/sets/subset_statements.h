// SUBSET statements at run time: each is carried out once per run, in its pass; the
// declaration is checked and the subset's map (the big-set position of every small-set
// element, in the small set's order) is placed in the map store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace subset_statements {

// The statements carried out in this run, kept in the run's "Map Checks" dictionary.
bool done_before(int32_t igno);
void mark_done(int32_t igno);

// The line that names the small and the big set of a statement being carried out.
void echo(int32_t small, int32_t big);

// The opening both kinds of SUBSET statement share, inside the caller's call frame: the
// statement must be a SUBSET ("E-Expect subset" otherwise); when it is due in this pass it is
// marked done and its two sets named on the terminal. Its subset number, or 0 when it does
// nothing now.
int32_t begin(int32_t igno, std::string_view caller);

// Names compare over their 12 characters, trailing blanks and letter case ignored.
std::string element_key(std::string_view name);

}  // namespace subset_statements

// Carries out SUBSET statement igno (any kind but "C") when it is due in this pass; a subset
// by element numbers reads on the run's data read unit (data_files::run_units()).
// from_command_file: an extra statement of the Command file, or one that it implies, which a
// refusal names as such.
void mgniss(int32_t igno, std::string& errmes, bool from_command_file = false);
// Reserves the place of subset ssno's map in the store (preliminary or second
// post-simulation pass, once).
void mgniss2(int32_t ssno, std::string& errmes);
// Checks by element names that set setno1 lies in set setno2 and fills the map from
// ssmp(ssmpskippos + 1); a missing element is reported and ends the run.
void mgssel(int32_t setno1, int32_t setno2, int64_t ssmpskippos, std::string& errmes);
// Fills the map from header `header` of logical file rdfno (slot rdfsno), read on unit:
// litsz distinct numbers in 1..bigsz. lfnord is the logical file open on unit (updated).
void mgssen(int32_t rdfno, int32_t& lfnord, int32_t rdfsno, int32_t unit, std::string_view header, int32_t litsz,
            int32_t bigsz, int64_t ssmpskippos, std::string& errmes);
// Carries out SUBSET statement igno of kind "C": the small set is the big set less a set.
void mgssc(int32_t igno, std::string& errmes);
// The number of SUBSET statements among statements 1..igno-1.
void mgnssbf(int32_t igno, int32_t& numssbefore, std::string& errmes);
