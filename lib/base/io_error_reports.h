// Reports of a failed input-output or memory operation: each explains the failure to the
// user and sets the caller's error text (cut or blank-filled to its length).
#pragma once

#include <cstdint>
#include <string>

void kvaerr(int32_t astat, std::string& errmes);             // allocation failed
void kvderr(int32_t astat, std::string& errmes);             // deallocation failed
void kvrerr(int32_t unit, int32_t ios, std::string& errmes);  // read failed
void kvwerr(int32_t unit, int32_t ios, std::string& errmes);  // write failed
void kveofe(int32_t unit, std::string& errmes);              // end of file during a read
void kviwer(int32_t ios, std::string& errmes);               // internal write failed

// Prints the input-output layer's explanation of a status number.
void kvtios(int32_t iostat);

// Copies the unit layer's text of its last failure to the message the status
// explanations print.
void keep_io_message();
