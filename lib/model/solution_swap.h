// The low-memory swap of the solution storage: five groups of arrays written to their work
// files and freed (or shrunk), then allocated again and read back. Each write and read
// rewinds the group's unit, so a work file holds one copy of its group. The routines of a
// group act only when its switch (mgmemwf::vars()) is on, except where told.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pvinc5 {

// Multi-step solutions: mstsol(., k, m) for slot k (outer) and calculation m (inner), then
// mstsol shrunk to a first extent of 1. debg123 prints mstsol first.
void mgwdmstsol(int32_t ntowrite, int32_t debg123, std::string& errmes);
// mstsol back at its full first extent (zeros), read back when doread; ntoread receives the
// count stored.
void mgarmstsol(bool doread, int32_t& ntoread, int32_t debg123, std::string& errmes);
// The column of slot thissubto and calculation thismstsl, into workarray.
void readpartmstsol(int32_t thissubto, int32_t thismstsl, std::span<float> workarray, std::string& errmes);

// First-step solutions fulsol and cpmsol, and for "gragg" and "midpt" lstsol per slot;
// fulsol and cpmsol are freed whatever the switch.
void mgwdsol1(int32_t ntowrite, std::string_view method, std::string& errmes);
void mgarsol1(bool doread, int32_t& ntoread, std::string_view method, std::string& errmes);

// MV statistics.
void mgwdmv(std::string& errmes);
void mgarmv(bool doread, std::string& errmes);
void mgwmvk(std::string& errmes);
void mgrmvk(std::string& errmes);

// Accuracy texts.
void mgwfga(std::string& errmes);
void mgarfga(bool doread, std::string& errmes);
void mgrfga(std::string& errmes);
void mgardatnfga(std::string& errmes);

// Simulation work arrays: levels, end-of-step solutions and the per-column arrays in use
// (totcol of them). Without dowrite their contents are given up.
void mgwdsimwk(int32_t totcol, bool dowrite, std::string& errmes);
void mgarsimwk(int32_t totcol, std::string& errmes);

}  // namespace pvinc5
