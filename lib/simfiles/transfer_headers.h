// TRANSFER statements: headers copied from an old file to the new or updated file of the
// statement (least form: not available yet).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Carries out TRANSFER statement igno. Until the transfer exists this ends the run with a
// clear error.
void mgtrhd(std::string_view caller, int32_t igno, bool doud, std::string& errmes);
