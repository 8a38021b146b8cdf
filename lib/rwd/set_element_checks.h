// The set and element labelling of header-array data and the model: the check made after a
// READ from a labelled header (mgcse), and the labelling put on a coefficient or variable
// about to be written (mghasecv).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "har/ha_info_records.h"

// Compares the labelling of `header` of `file` (named in the messages) read into coefficient
// csno with the model. chstel: per position sets, elements, coefficient name ("f" fatal, "n"
// no check, other letters warn; "y" counts as "f"), 4 exact ("y"). rdargsetno/rdargeltno (7
// entries) are the READ's arguments, rssz (7 entries) the positions read per argument. A
// fatal mismatch ends the run; a warning leaves ok false and "W-Check-on-read warning" in
// errmes.
void mgcse(std::string_view chstel, std::string_view header, std::string_view file, int32_t csno,
           std::span<const int32_t> rdargsetno, std::span<const int32_t> rdargeltno, std::span<const int64_t> rssz,
           const kvbas1_procedures::tphasetandeltinfo& readhasetandeltinfo,
           const kvbas1_procedures::tphabasicinfo& thishabasicinfo, bool& ok, std::string& errmes);

// Fills the labelling of coefficient ("cs") or variable ("vc") csvcno for a write. With
// usearginfo the arguments run over argsetno (15 entries), a positive argeltno being one
// element (a position of that set); otherwise over the object's own sets.
void mghasecv(std::string_view csvctp, int32_t csvcno, bool usearginfo, std::span<const int32_t> argsetno,
              std::span<const int32_t> argeltno, kvbas1_procedures::tphasetandeltinfo& hasetandeltinfo,
              std::string& errmes);
