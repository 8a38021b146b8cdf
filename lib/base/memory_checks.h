// Helpers many layers share: how much memory can still be allocated, the capacity check
// of fixed-size tables, duplicates in an array of names, searches in a slice of an array,
// and small text builders. Arrays are 1-based in the arguments (positions, starts); the
// declared dimension of an array is its size().
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace memory_checks {

// What kvcda keeps between calls, so that "continue" goes on after the last duplicate.
struct kvcda_saved {
    std::string previous_action = std::string(20, ' ');
    int32_t last_duplicate = 0;
    int32_t skips = 0;
    void reset();
};
kvcda_saved& kvcda_state();

// Where kvhmem looks; tests point it at files of their own.
struct memory_sources {
    std::string meminfo = "/proc/meminfo";
    std::string cgroup_limit = "/sys/fs/cgroup/memory.max";
    std::string cgroup_usage = "/sys/fs/cgroup/memory.current";
    void reset();
};
memory_sources& sources();

// Bytes that can still be allocated: the memory the system reports available, within
// the process's address-space and data limits and its control group's limit, and at most
// 2147483647 four-byte reals.
int64_t allocatable_bytes();

// The allocation status of every failed allocation, as this build's family of run-time
// libraries reports it (it also stands for an array already allocated).
constexpr int32_t failed_allocation_status = 5014;
// The status of an allocation known to have found no memory (the system's number for it):
// the report then says that memory ran out, where the status above would leave it open.
constexpr int32_t no_memory_status = ENOMEM;

// True when the process runs under an address-space or data-size limit: then every
// reservation of address space counts, even one that is never touched.
bool address_space_limited();
// True when `bytes` of address space could be reserved now (a reservation made and given
// back at once).
bool address_space_free(int64_t bytes);

// Address space that the BLAS needs free before a call that may reserve its work buffers
// (two of the 128 MiB buffers each of its threads allocates on first use, with room for
// their alignment). Without it the BLAS retries the reservation for ever.
constexpr int64_t blas_workspace_bytes = int64_t{288} << 20;

// Stops the run with the allocation error (caller `caller`) when the address space is
// limited and the BLAS's work buffers could not be reserved.
void check_blas_workspace(std::string_view caller);

}  // namespace memory_checks

// Megabytes that could still be allocated, also written as one message naming `text`.
void kvhmem(std::string_view text, float& rmbyte, std::string& errmes);

// Returns when parval >= testva; otherwise explains which capacity to raise and stops, an
// internal error unless the caller knows the user's input passed the capacity (`error_type`).
void incpar(int64_t testva, int64_t parval, std::string_view parnam, std::string& errmes,
            int32_t error_type = termination::internal_error);

// First ("first", "all") or next ("continue" after "all") duplicate among
// chararray(1..numstrings), comparing the first lenstringstocheck characters.
void kvcda(std::string_view action, int32_t numstrings, const std::vector<std::string>& chararray,
           int32_t lenstringstocheck, bool ignorecase, bool& isdup, int32_t& duppos1, int32_t& duppos2,
           std::string& errmes);

// Position of name in array(stpos..stpos+number-1), letters compared without regard to
// case, trailing blanks ignored; pos is left as it was when nothing is found.
void gicfd(std::string_view name, const std::vector<std::string>& array, int32_t stpos, int32_t number,
           bool& found, int32_t& pos, std::string& errmes);
// As gicfd with 64-bit counts; pos 0 when nothing is found; a blank name never matches.
void gicfdi8(std::string_view name, const std::vector<std::string>& array, int64_t stpos, int64_t number,
             bool& found, int64_t& pos, std::string& errmes);

// Position of value in iarray(stpos..stpos+number-1); pos 0 when not found.
void iarfd(int32_t value, const std::vector<int32_t>& iarray, int32_t stpos, int32_t number, bool& found,
           int32_t& pos, std::string& errmes);

// "(" + names of the sets agsetn(start..start+narg-1) joined by the first character of
// sep + ")" into chr; lchar its length (0 and chr unchanged when narg is 0).
void kvagst(int32_t narg, const std::vector<int32_t>& agsetn, int32_t start,
            const std::vector<std::string>& stnam, std::string_view sep, std::string& chr, int32_t& lchar,
            std::string& errmes);

// Signed decimal text of value ("-45", "0") and its length.
void kvaitc(int32_t value, std::string& chr, int32_t& length, std::string& errmes);

// array(skip + i) = the i-th character of string (its declared length, blanks included);
// every element of array is one character; dimnam names array's size in the message.
void kvcsca(std::string_view string, std::string_view dimnam, std::vector<std::string>& array, int32_t skip,
            std::string& errmes);
