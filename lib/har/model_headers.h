// The headers that say which model a simulation file belongs to and which variables it
// describes: MODL (model name, version, identifier) and VARS/VNCP (variable names and
// their numbers of components), in either write style: "ha" (header-array headers) or "4b"
// (a tag record followed by records of its own or block-record runs).
//
// Arrays are spans whose size() is their capacity. Every failure ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// MODL: in "ha" three strings of 60 characters (name, version as text, identifier); in "4b"
// the tag record and one record of four blanks, the name, the version and the identifier,
// each text as long as the caller's.
void wmodel(int32_t thisunit, std::string_view writetype, std::string_view model, int32_t modelversion,
            std::string_view modelidentifier, std::string& errmes);
// Reads MODL back into model and modeli (their sizes kept); the style is the file's own
// unless knowreadtype.
void rmodel(int32_t unit, bool knowreadtype, std::string_view readtype, std::string& model, int32_t& versio,
            std::string& modeli, std::string& errmes);
// The model identification as one message on `unit` (0: terminal and log).
void tmodel(int32_t unit, std::string_view model, int32_t versio, std::string_view modeli, std::string& errmes);

// VARS (nvar names of 15 characters) and VNCP (their numbers of components); whichvar
// chooses the description in VARS's long name: 'c' condensed, 'b' condensed+backsolved,
// '?' none.
void wrvars(int32_t unit, std::string_view writetype, char whichvar, int32_t nvar, std::span<const std::string> var,
            std::span<const int32_t> vectle, std::string& errmes);
// Reads VARS and VNCP back: nvar names (at most var.size(), a capacity named name1 in the
// report) and as many counts; mmaxle the largest count.
void rdvars(int32_t unit, bool knowreadtype, std::string_view readtype, std::string_view name1, int32_t& mmaxle,
            int32_t& nvar, std::span<std::string> var, std::span<int32_t> vectle, std::string& errmes);
