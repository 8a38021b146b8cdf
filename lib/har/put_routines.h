// The put routines: writing an array, a block of one, a list of strings or a long text as
// one header of an open header-array file, with its long name (and, for the labelled
// writers, its coefficient name and sets); the bookkeeping headers XXHS and XXPR; the copy
// of a header between open files; and the one-line echo of an array read or written.
//
// The caller's array is referenced, not copied, until the routine returns. Arrays are
// passed with their declared sizes; every failure stops the run (errmes is not written on
// success).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "har/ha_info_records.h"
#include "har/putheaders.h"

using sizes15 = std::array<int64_t, 15>;

// The nrow x ncol block of the rdim x cdim matrix arr starting at (rowst, colst).
void putrs(int32_t unitnr, std::string_view header, std::span<const float> arr, int32_t rdim, int32_t cdim,
           int32_t rowst, int32_t colst, int32_t nrow, int32_t ncol, std::string_view lname, std::string& errmes);
void putrm(int32_t unit, std::string_view header, std::span<const float> arr, int32_t rdim, int32_t cdim,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& errmes);
// nrow values of the vector from position arrst, as an nrow x 1 matrix (ncol must be 1).
void putrv(int32_t unitnr, std::string_view header, std::span<const float> arr, int32_t dimarr, int32_t arrst,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& errmes);

void putis(int32_t unitnr, std::string_view header, std::span<const int32_t> arr, int32_t rdim, int32_t cdim,
           int32_t rowst, int32_t colst, int32_t nrow, int32_t ncol, std::string_view lname, std::string& errmes);
void putim(int32_t unit, std::string_view header, std::span<const int32_t> arr, int32_t rdim, int32_t cdim,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& errmes);
void putiv(int32_t unitnr, std::string_view header, std::span<const int32_t> arr, int32_t dimarr, int32_t arrst,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& errmes);

// nput strings of arr (dimarr strings, all of the declared length L = arr[0].size()) from
// position arrst, each cut to its first chl characters (1 <= chl <= L when nput > 0).
void putcv(int32_t unitnr, std::string_view header, std::span<const std::string> arr, int32_t dimarr,
           int32_t arrst, int32_t nput, int32_t chl, std::string_view lname, std::string& errmes);

// One text of any length as at most 10 strings of maxlen characters.
void putcsha(std::string_view thisstring, int32_t thisunit, std::string_view header, std::string_view longname,
             int32_t maxlen, std::string& errmes);

// The history header, under which wrhist writes the first nhist history lines of 60
// characters.
inline constexpr std::string_view history_header = "XXHS";
void wrhist(int32_t unit, int32_t mmhist, std::span<const std::string> hist, int32_t nhist, std::string& errmes);

// Header XXPR: the program version integer and the package release number.
void kvwpri(int32_t thisunit, std::string& errmes);

// The block (stposarray, hmtowritearray) of an 8-byte real array of up to 7 dimensions.
void putv3dv(int32_t outunit, std::string_view header, int32_t numdims, const sizes15& dimarray,
             int64_t sizedoublearray, std::span<const double> doublearr, const sizes15& stposarray,
             const sizes15& hmtowritearray, std::string_view lname, bool report, std::string& errmes);

// The labelled writer without its copy-out feature: the block of the one source is written
// (through the subset maps when any), whatever the copy fields of `args` hold.
void putv3haessnc(const putheaders::putv3haess_args& args, std::string& errmes);
// The same without subset maps (those fields of `args` are not read).
void putv3haenossnc(const putheaders::putv3haess_args& args, std::string& errmes);

// Copies the header from the file on inun to the end of the file on outun.
void kvtrhd(std::string_view header, int32_t inun, int32_t outun, std::string& errmes);

// The echo line of an array read ("r") or written ("w"); type r, s, d, i or c.
void rprwhsv3(std::string_view act, std::string_view type, int32_t nsize, std::span<const int64_t> size,
              int32_t stringlength, bool rphead, std::string_view header, int32_t linwid, std::string& errmes);
// The same for 4-byte sizes, types "r" and "i" only.
void rprwhs(std::string_view act, std::string_view type, int32_t nsize, std::span<const int32_t> size, bool rphead,
            std::string_view header, int32_t linwid, std::string& errmes);
