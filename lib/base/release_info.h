// Identification of this build: compiler name and code, compiler version, the release
// text and number, the start-up echoes and the linear-algebra and thread report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace release_info {

constexpr std::string_view compiler_name = "GF64  ";  // this build
constexpr int32_t release_number = 122001;
constexpr std::string_view release_date = " April 2025";
constexpr int32_t source_revision = 1444;
// Page about the library's fallback processor cores, named in the start-up warning.
constexpr std::string_view fallback_core_page = "https://korvine.example/blas-cores";
// Allocations above this many bytes are refused by a 32-bit build.
constexpr int64_t max_bytes_32bit = 1800000000;

// The report lines of kv_echo_omp_info for given library texts and thread count.
void print_blas_report(std::string_view config, std::string_view core_name);
void print_thread_report(int32_t max_threads);

}  // namespace release_info

// Stores the code of this build's compiler in the run-control string.
void kvscmp(std::string& errmes);
// The compiler name of the stored code, cut or blank-filled to cmpile (at least 6).
void kvccmp(std::string& cmpile, std::string& errmes);
// " version 6.4.0 64 bit", cut or blank-filled.
void kvccver(std::string& compilerversionstring, std::string& errmes);
// Whether an allocation of totalsizebytes exceeds the limit of a 32-bit build
// (maxsizeallowed 0: no limit).
void kvtoobigtoa(int64_t totalsizebytes, std::string_view datatp1, bool& sizetoobig,
                 int64_t& maxsizeallowed, std::string& errmes);
// "<KORVINE Release 12.2.001   April 2025>", cut or blank-filled; stores the release number.
void relinf(std::string& releas, std::string& errmes);
// Start-up echo of the program's name-and-version line and the release.
void echprv(std::string_view prognv, std::string& errmes);
// " Korvine source corresponds to revision 1444."
void kv_echo_svn_rev();
// The linear-algebra library, its processor core and the thread count.
void kv_echo_omp_info(std::string& errmes);
