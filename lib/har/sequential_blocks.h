// Block-record runs of sequential unformatted files: one vector of strings, int4 or real4
// values as a run of records of bounded length. Every record holds the fill (writers and
// readers "with fill"), the records-to-come counter (N for the first record, 1 for the
// last), the length of the whole vector, the count of values in this record, and those
// values. An empty vector is one record with counter 1, total 0 and count 0.
//
// Arrays: the caller's array is a span whose size() is its declared size (`dimarr`);
// `arrst` is the 1-based position of the first element written or read. Character arrays
// hold strings of the declared length `lenarr` (shorter ones are blank-filled and longer
// ones cut on writing; elements read are made exactly `lenarr` long). Readers size nothing:
// the array must be large enough, and no value is ever stored past its end.
//
// Every failure ends the run; nothing but success returns in errmes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writers. The per-record limit follows from `mrecl`: (mrecl - 4) / lenarr strings,
// mrecl - 4 numbers with fill, mrecl - 3 numbers without fill.
void wr1c1b(int32_t unit, std::span<const std::string> arr, int32_t lenarr, int32_t arrst, int32_t total,
            int32_t mrecl, std::string_view filpb, std::string& errmes);
void wr1i1b(int32_t unit, std::span<const int32_t> arr, int32_t arrst, int32_t total, int32_t mrecl,
            std::string_view filpb, std::string& errmes);
void wr1r1b(int32_t unit, std::span<const float> arr, int32_t arrst, int32_t total, int32_t mrecl,
            std::string_view filpb, std::string& errmes);
void wr1i1(int32_t unit, std::span<const int32_t> arr, int32_t arrst, int32_t total, int32_t mrecl,
           std::string& errmes);
void wr1r1(int32_t unit, std::span<const float> arr, int32_t arrst, int32_t total, int32_t mrecl,
           std::string& errmes);

// Sequential readers of runs with fill (on a stream unit, records are found by their length
// words). `total` returns the length of the vector; the fill
// of each record is read into `tfilpb` (same length as `filpb`) and must equal `filpb`.
// A vector that does not fit from `arrst` stops with the capacity message naming `dimnam`
// (rd1i1b: an internal error instead).
void r1c1bd(int32_t unit, std::string_view dimnam, std::span<std::string> arr, int32_t lenarr, int32_t arrst,
            int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes);
void r1i1bd(int32_t unit, std::string_view dimnam, std::span<int32_t> arr, int32_t arrst, int32_t& total,
            std::string_view filpb, std::string& tfilpb, std::string& errmes);
void r1r1bd(int32_t unit, std::string_view dimnam, std::span<float> arr, int32_t arrst, int32_t& total,
            std::string_view filpb, std::string& tfilpb, std::string& errmes);
void rd1i1b(int32_t unit, std::span<int32_t> arr, int32_t arrst, int32_t& total, std::string_view filpb,
            std::string& tfilpb, std::string& errmes);

// A character run on a unit opened for stream access, read from the current position with
// the length words checked. Strings on the file are `lentor` characters long; each is read
// into the first `lentor` characters of its element (elements are `lenarr` long).
void xmrcbd(int32_t unit, std::string_view dimnam, std::span<std::string> arr, int32_t lenarr, int32_t arrst,
            int32_t lentor, int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes);
