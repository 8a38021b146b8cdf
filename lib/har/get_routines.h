// Reading whole headers into a caller's array: lists of strings, integer and real
// matrices and vectors. The header's values are placed in its own shape from a start
// position of the array; a header that does not fit the array ends the run before
// anything is written. Every failure ends the run; errmes is left blank.
//
// A string array is a span of texts whose size() is their declared length L (all the
// same). lname keeps its size and receives the header's long name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Ends the run as the reads do ("E-HEADER NOT FOUND", named for caller) when the file lacks
// the header: for a caller that must know the header is there before it sizes an array.
void require_header(std::string_view caller, int32_t unit, std::string_view header);

// Strings from position arrst of array (dimarr entries); specns and spchl are the sizes
// the caller expects (spchl is shown in the echo line): a header of another number of
// strings than specns ends the run. Only the first (string length on file) characters of
// each target string are written.
void getcvc(int32_t unit, std::string_view header, std::span<std::string> array, int32_t dimarr, int32_t arrst,
            int32_t specns, int32_t spchl, std::string& lname, std::string& errmes);

// As getcvc without echo; returns the number of strings and their length on file.
void getcvn(int32_t unit, std::string_view header, std::span<std::string> array, int32_t dimarr, int32_t arrst,
            int32_t& nsread, int32_t& chl, std::string& lname, std::string& errmes);

// An integer header of at most two dimensions (greater than 1) into the rdim x cdim
// matrix `array` (column-major) from row rowst, column colst. specnr, specnc: the sizes
// the caller expects; a header of another shape (fewer values too) ends the run.
void getisc(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t rdim, int32_t cdim,
            int32_t rowst, int32_t colst, int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes);
void getimc(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t rdim, int32_t cdim,
            int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes);
void getimc1d(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t rdim, int32_t cdim,
              int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes);
void getimc0d(int32_t unit, std::string_view header, int32_t& value, int32_t rdim, int32_t cdim, int32_t specnr,
              int32_t specnc, std::string& lname, std::string& errmes);

// The header as a matrix placed from position arrst of a vector of dimarr entries,
// columns dimarr apart; returns its rows and columns.
void getivn(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t dimarr, int32_t arrst,
            int32_t& nrread, int32_t& ncread, std::string& lname, std::string& errmes);

// Real forms of getisc, getimc and getivn.
void getrsc(int32_t unit, std::string_view header, std::span<float> array, int32_t rdim, int32_t cdim, int32_t rowst,
            int32_t colst, int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes);
void getrmc(int32_t unit, std::string_view header, std::span<float> array, int32_t rdim, int32_t cdim,
            int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes);
void getrvn(int32_t unit, std::string_view header, std::span<float> array, int32_t dimarr, int32_t arrst,
            int32_t& nrread, int32_t& ncread, std::string& lname, std::string& errmes);
