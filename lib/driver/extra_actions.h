// One action of the Command file's extra statements, as the driver replays them from the
// EXS file (mgdeac): READ, WRITE and DISPLAY through mgdorwd, SET, SUBSET and TRANSFER
// through their executors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Carries out statement igno of action actp ("rd", "wr", "ds", "st", "ss", "tr"); caller
// is passed on to the SET executor. lsactp (2 characters) and lsacno come back as the last
// action done: "wr" and igno after a WRITE, "??" after a READ or DISPLAY (lsacno kept),
// "st"/"ss" with the set or subset number, "tr" with lsacno kept. lowmem is refused.
void mgdeac(std::string_view caller, std::string_view actp, int32_t igno, bool lowmem, bool sertab, bool doud,
            std::string& lsactp, int32_t& lsacno, std::string& errmes);
