// The built-in manual reference table: the edition of the KORVINE Manual this library was
// built with, one row per section (reference id, section number, title) in the manual's
// own order. These routines hold the data and nothing else.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Number of rows of the edition.
void getnhelpid(int32_t& n);

// Creation date of the edition, YYYYMMDD.
void gethelpdate(int32_t& date);

// Each fill writes every row of the edition into rows 1.. of its column, blank-padded to
// the element length (ids 20, section numbers 12, titles 70); n is not consulted and
// the rest of the column is left as it was. The column must hold every row.
void setmanref_id(std::span<std::string> ids, int32_t n);
void setmanref_sectionno(std::span<std::string> sectionno, int32_t n);
void setmanref_text(std::span<std::string> text, int32_t n);
