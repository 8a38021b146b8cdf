#include "base/memory_checks.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <string>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/name_hash.h"
#include "base/numbers_text.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

constexpr int64_t unlimited = std::numeric_limits<int64_t>::max();

// The number after `key` in a "key: number unit" file such as /proc/meminfo (in kB).
int64_t meminfo_kilobytes(const std::string& path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::istringstream fields(line.substr(key.size()));
        int64_t kb = -1;
        if (fields >> kb && kb >= 0) return kb;
    }
    return -1;
}

// A single number from a file ("max" or an unreadable file: no limit).
int64_t file_number(const std::string& path) {
    std::ifstream in(path);
    int64_t value = -1;
    if (in >> value && value >= 0) return value;
    return unlimited;
}

// Headroom below the soft limit `resource`, given the pages in use (a field of statm).
int64_t rlimit_headroom(int resource, int statm_field) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unlimited;
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    for (int k = 0; k <= statm_field; ++k) statm >> pages;
    const int64_t used = statm ? pages * sysconf(_SC_PAGESIZE) : 0;
    return std::max<int64_t>(0, static_cast<int64_t>(limit.rlim_cur) - used);
}

// An element matches a name of n significant characters when its first n characters
// equal the name's, letters in either case, and the rest of it is blank.
bool name_matches(std::string_view element, std::string_view name, std::size_t n, std::string& errmes) {
    if (element.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char swapped = name[i];
        chcs1(name[i], swapped, errmes);
        if (element[i] != name[i] && element[i] != swapped) return false;
    }
    return fixed::is_blank(element.substr(n));
}

}  // namespace

void memory_checks::kvcda_saved::reset() {
    *this = kvcda_saved();
}

memory_checks::kvcda_saved& memory_checks::kvcda_state() {
    static run_state::registered<kvcda_saved> saved;
    return saved;
}

void memory_checks::memory_sources::reset() {
    *this = memory_sources();
}

memory_checks::memory_sources& memory_checks::sources() {
    static run_state::registered<memory_sources> where;
    return where;
}

int64_t memory_checks::allocatable_bytes() {
    // The most the probe of four-byte reals could ever report.
    int64_t bytes = int64_t{std::numeric_limits<int32_t>::max()} * 4;
    const int64_t available_kb = meminfo_kilobytes(sources().meminfo, "MemAvailable:");
    if (available_kb >= 0) bytes = std::min(bytes, available_kb * 1024);
    const int64_t cgroup_limit = file_number(sources().cgroup_limit);
    if (cgroup_limit != unlimited) {
        const int64_t usage = file_number(sources().cgroup_usage);
        bytes =
            std::min(bytes, usage == unlimited ? cgroup_limit : std::max<int64_t>(0, cgroup_limit - usage));
    }
    bytes = std::min(bytes, rlimit_headroom(RLIMIT_AS, 0));    // statm: total size
    bytes = std::min(bytes, rlimit_headroom(RLIMIT_DATA, 5));  // statm: data and stack
    return bytes;
}

bool memory_checks::address_space_limited() {
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

bool memory_checks::address_space_free(int64_t bytes) {
    if (bytes <= 0) return true;
    const auto n = static_cast<std::size_t>(bytes);
    void* probe = mmap(nullptr, n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, n);
    return true;
}

void memory_checks::check_blas_workspace(std::string_view caller) {
    if (!address_space_limited() || address_space_free(blas_workspace_bytes)) return;
    termination::error_stop(caller, fixed::make("E-Insufficient memory", 80), termination::allocation_error,
                            no_memory_status);
}

void kvhmem(std::string_view text, float& rmbyte, std::string& errmes) {
    static const routine_name name{"KVHMEM"};
    call_frame frame(name);
    rmbyte = static_cast<float>(static_cast<double>(memory_checks::allocatable_bytes()) / 1048576.0);
    std::string megabytes(12, ' ');
    rtoch(rmbyte, 1, megabytes, errmes);
    std::string_view shown = fixed::trim(megabytes);
    shown.remove_prefix(std::min(shown.size(), shown.find_first_not_of(' ')));
    kv_output::kv_to_out('t', 0, "\\\\n (Are approx ", shown, " Mb of allocatable memory available\\\\n ",
                         fixed::trim(text), ".)");
}

void incpar(int64_t testva, int64_t parval, std::string_view parnam, std::string& errmes, int32_t error_type) {
    static const routine_name name{"INCPAR"};
    call_frame frame(name);
    if (parval >= testva) return;
    kv_output::kv_to_out('t', 0, "\\\\n (Parameter problem with '", fixed::trim(parnam),
                         "'.)\\\\n (Current value is ", m_str::str_from_int8(parval),
                         " but should be at least ", m_str::str_from_int8(testva), ".)\\\\n");
    fixed::assign(errmes, "E-Parameter value problem");
    termination::error_stop("INCPAR", "E-Parameter value problem", error_type);
}

void kvcda(std::string_view action, int32_t numstrings, const std::vector<std::string>& chararray,
           int32_t lenstringstocheck, bool ignorecase, bool& isdup, int32_t& duppos1, int32_t& duppos2,
           std::string& errmes) {
    static const routine_name label{"KVCDA"};
    call_frame frame(label);
    auto& saved = memory_checks::kvcda_state();
    auto& table = kvdup1::vars();
    const std::string_view act = fixed::trim(action);
    const std::string_view previous = fixed::trim(saved.previous_action);
    const bool previous_listed = previous == "all" || previous == "continue";
    if (act != "first" && act != "all" && act != "continue") {
        const std::string message = "E-Unexpected Action: " + std::string(action);
        fixed::assign(errmes, message);
        termination::error_stop("KVCDA", message, termination::internal_error);
    }
    if (act == "continue" && !previous_listed) {
        fixed::assign(errmes, "E-PreviousAction problem");
        termination::error_stop("KVCDA", "E-PreviousAction problem", termination::internal_error);
    }
    isdup = false;
    duppos1 = 0;
    duppos2 = 0;
    if (numstrings <= 0) return;
    (void)chararray.at(static_cast<std::size_t>(numstrings - 1));  // the array holds them all
    int32_t start = 1;
    int32_t skips = 0;
    if (act == "continue") {
        start = saved.last_duplicate + 1;
        skips = saved.skips;
        // The list was finished and its table released: nothing more to find.
        if (table.lenhashtable == 0) start = numstrings + 1;
    } else {
        // A table kept for a listing that its caller did not finish.
        if (previous_listed) kvdup1::dallhst();
        kvdup1::allhst("p", 3 * numstrings, errmes);
    }
    const std::span<const std::string> theset(chararray.data(), static_cast<std::size_t>(numstrings));
    const auto lenstring = static_cast<int32_t>(chararray[0].size());
    for (int32_t k = start; k <= numstrings; ++k) {
        int32_t pos = 0;
        int32_t stat = 0;
        kvdup1::kvhashpr(theset[static_cast<std::size_t>(k - 1)], theset, numstrings, lenstring,
                         lenstringstocheck, ignorecase, table.hashtable, table.lenhashtable, pos, stat, skips,
                         errmes);
        if (stat == 1) {
            isdup = true;
            duppos1 = pos;
            duppos2 = k;
            break;
        }
        table.hashtable[static_cast<std::size_t>(pos - 1)] = k;
    }
    if (mgdebg::is_on(185)) {
        kv_output::kv_to_out('t', 0, " [KVCDA. SKIPS=", m_str::str_from_int(skips), "]");
    }
    // "first" is done with its table; so is a listing that found no further duplicate.
    if (act == "first" || !isdup) kvdup1::dallhst();
    fixed::assign(saved.previous_action, act);
    saved.skips = act != "first" && isdup ? skips : 0;
    saved.last_duplicate = act != "first" && isdup ? duppos2 : 0;
}

void gicfd(std::string_view name, const std::vector<std::string>& array, int32_t stpos, int32_t number,
           bool& found, int32_t& pos, std::string& errmes) {
    static const routine_name label{"GICFD", 3};
    call_frame frame(label);
    const std::string_view bound_error = stpos < 1 ? "STPOS < 1" : "ARRDIM < STPOS+NUMBER-1";
    if (stpos < 1 || static_cast<int64_t>(array.size()) < int64_t{stpos} + number - 1) {
        fixed::assign(errmes, bound_error);
        termination::error_stop("GICFD", bound_error, termination::ordinary_error);
    }
    found = false;
    if (number <= 0) return;
    const std::size_t n = fixed::significant_length(name);
    const std::size_t element_length = array.empty() ? 0 : array[0].size();
    if (fixed::trimmed_length(name) > element_length) return;
    constexpr std::size_t mmlen = 200;
    if (n > mmlen) {
        kv_output::kv_to_out_1('t', 0,
                               "\\\\n Must increase parameter MMLEN declared locally in subroutine 'GICFD'.");
        incpar(static_cast<int64_t>(n), mmlen, "MMLEN", errmes);
        return;
    }
    const std::string key = fixed::make(name, n);
    for (int32_t k = stpos; k < stpos + number; ++k) {
        if (name_matches(array[static_cast<std::size_t>(k - 1)], key, n, errmes)) {
            found = true;
            pos = k;
            return;
        }
    }
}

void gicfdi8(std::string_view name, const std::vector<std::string>& array, int64_t stpos, int64_t number,
             bool& found, int64_t& pos, std::string& errmes) {
    static const routine_name label{"GICFDI8"};
    call_frame frame(label);
    const std::string_view bound_error = stpos < 1 ? "E-Unexpected STPOS" : "E-Unexpected STPOS/ARRDIM";
    if (stpos < 1 || static_cast<int64_t>(array.size()) < stpos + number - 1) {
        fixed::assign(errmes, bound_error);
        termination::error_stop("GICFDI8", bound_error, termination::internal_error);
    }
    found = false;
    pos = 0;
    if (number <= 0 || fixed::is_blank(name)) return;
    const std::size_t n = fixed::trimmed_length(name);
    if (n > (array.empty() ? 0 : array[0].size())) return;
    for (int64_t k = stpos; k < stpos + number; ++k) {
        if (name_matches(array[static_cast<std::size_t>(k - 1)], name, n, errmes)) {
            found = true;
            pos = k;
            return;
        }
    }
}

void iarfd(int32_t value, const std::vector<int32_t>& iarray, int32_t stpos, int32_t number, bool& found,
           int32_t& pos, std::string& errmes) {
    static const routine_name label{"IARFD"};
    call_frame frame(label);
    found = false;
    pos = 0;
    if (static_cast<int64_t>(iarray.size()) < int64_t{stpos} + number - 1) {
        fixed::assign(errmes, "E-END too large");
        termination::error_stop("IARFD", "E-END too large", termination::internal_error);
    }
    // A start below 1 has no elements there to look at.
    for (int32_t k = std::max(stpos, 1); k < stpos + number; ++k) {
        if (iarray[static_cast<std::size_t>(k - 1)] == value) {
            found = true;
            pos = k;
            return;
        }
    }
}

void kvagst(int32_t narg, const std::vector<int32_t>& agsetn, int32_t start,
            const std::vector<std::string>& stnam, std::string_view sep, std::string& chr, int32_t& lchar,
            std::string& errmes) {
    static const routine_name label{"KVAGST"};
    call_frame frame(label);
    lchar = 0;
    const char separator = sep.empty() ? ' ' : sep[0];
    for (int32_t i = 1; i <= narg; ++i) {
        const int32_t set = agsetn.at(static_cast<std::size_t>(start + i - 2));
        const std::string_view setname = stnam.at(static_cast<std::size_t>(set - 1));
        const std::string_view name = setname.substr(0, fixed::significant_length(setname));
        if (i == 1) {
            fixed::assign(chr, "(");
            lchar = chr.empty() ? 0 : 1;
        }
        const int32_t needed = lchar + static_cast<int32_t>(name.size()) + 1;
        tstlei(needed, static_cast<int32_t>(chr.size()), "E 3 110", errmes);
        if (needed > static_cast<int32_t>(chr.size())) {
            termination::error_stop("KVAGST", errmes, termination::ordinary_error);
        }
        chr.replace(static_cast<std::size_t>(lchar), name.size(), name);
        lchar += static_cast<int32_t>(name.size());
        chr[static_cast<std::size_t>(lchar++)] = i < narg ? separator : ')';
    }
}

void kvaitc(int32_t value, std::string& chr, int32_t& length, std::string& errmes) {
    static const routine_name label{"KVAITC"};
    call_frame frame(label);
    if (value >= 0) {
        kvpitc(value, chr, length, errmes);
        return;
    }
    const int32_t magnitude = signed_magnitude(value, errmes);
    std::string digits(chr.empty() ? 0 : chr.size() - 1, ' ');
    kvpitc(magnitude, digits, length, errmes);
    if (chr.empty()) return;
    chr[0] = '-';
    chr.replace(1, digits.size(), digits);
    ++length;
}

void kvcsca(std::string_view string, std::string_view dimnam, std::vector<std::string>& array, int32_t skip,
            std::string& errmes) {
    static const routine_name label{"KVCSCA"};
    call_frame frame(label);
    tstlei(0, skip, "E 1 110", errmes);
    if (!array.empty()) tsteqi(static_cast<int32_t>(array[0].size()), 1, "E 1 130", errmes);
    incpar(static_cast<int64_t>(string.size()) + skip, static_cast<int64_t>(array.size()), dimnam, errmes);
    if (skip < 0 || static_cast<int64_t>(string.size()) + skip > static_cast<int64_t>(array.size())) return;
    for (std::size_t i = 0; i < string.size(); ++i) {
        array[static_cast<std::size_t>(skip) + i] = std::string(1, string[i]);
    }
}
