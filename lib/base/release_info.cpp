#include "base/release_info.h"

#include <cblas.h>
#include <omp.h>

#include <array>
#include <optional>
#include <sstream>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/thread_settings.h"

namespace release_info {
namespace {

// Compiler names (6 characters) and their two-character codes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> compilers = {{
    {"LF90  ", "L9"},
    {"LF95  ", "L5"},
    {"IF32  ", "I3"},
    {"IF64  ", "I6"},
    {"IF64IT", "4I"},
    {"Unix  ", "UN"},
    {"??    ", "??"},
    {"GFUnix", "GU"},
    {"GF32  ", "G3"},
    {"GF64  ", "G6"},
}};
constexpr std::array<std::string_view, 3> names_32bit = {"LF95  ", "IF32  ", "GF32  "};

constexpr std::optional<std::string_view> code_of(std::string_view name) {
    for (const auto& [n, c] : compilers) {
        if (n == name) return c;
    }
    return std::nullopt;
}
static_assert(code_of(compiler_name).has_value(), "this build's compiler must be in the table");

std::optional<std::string_view> name_of(std::string_view code) {
    for (const auto& [n, c] : compilers) {
        if (c == code) return n;
    }
    return std::nullopt;
}

constexpr int32_t compiler_code_position = 27;  // and 28
constexpr int32_t release_element = 14;
constexpr std::size_t library_text_width = 255;

bool is_fallback_core(std::string_view core_name) {
    const std::string_view core = fixed::trim(core_name);
    return core == "Nehalem" || core == "Katmai";
}

}  // namespace

void print_blas_report(std::string_view config, std::string_view core_name) {
    std::istringstream words{std::string(config.substr(0, library_text_width))};
    std::string library, version;
    words >> library >> version;
    kv_output::kv_to_out('t', 0, " BLAS library: ", library, " ", version);
    const std::string_view core = core_name.substr(0, library_text_width);
    kv_output::kv_to_out('t', 0, " OpenBlas active architecture: ", fixed::trim(core.substr(0, 16)));
    if (is_fallback_core(core)) {
        kv_output::kv_to_out_1('t', 0, "        %%OpenBlas is using fallback architechture. Please check ");
        kv_output::kv_to_out('t', 0, "          ", fallback_core_page);
        kv_output::kv_to_out_1('t', 0, "          for more information. ");
    }
}

void print_thread_report(int32_t max_threads) {
    kv_output::kv_to_out('t', 0, " OPENMP number of threads set to: ", m_str::str_from_int(max_threads));
    if (max_threads > thread_settings::most_active_threads) {
        kv_output::kv_to_out_1('t', 0, "        %%KORVINE will only use a maximum of 8 active threads");
    }
}

}  // namespace release_info

void kvscmp(std::string& /*errmes*/) {
    const std::string_view code = *release_info::code_of(release_info::compiler_name);
    run_control::flags().position(release_info::compiler_code_position) = code[0];
    run_control::flags().position(release_info::compiler_code_position + 1) = code[1];
}

void kvccmp(std::string& cmpile, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCCMP"};
    kv_callinfo::call_frame frame(name);
    if (cmpile.size() < 6 && !fixed::begins_with(errmes, 'E')) {
        fixed::assign(errmes, "E-CMPILE not long enough");
        termination::error_stop("KVCCMP", errmes, termination::internal_error);
    }
    const std::string code = run_control::flags().kvrcon.substr(release_info::compiler_code_position - 1, 2);
    const std::optional<std::string_view> compiler = release_info::name_of(code);
    if (!compiler) {
        fixed::assign(errmes, "E-Unknown compiler:" + code);
        termination::error_stop("KVCCMP", errmes, termination::internal_error);
    }
    fixed::assign(cmpile, *compiler);
}

void kvccver(std::string& compilerversionstring, std::string& /*errmes*/) {
    fixed::assign(compilerversionstring, " version 6.4.0 64 bit");
}

void kvtoobigtoa(int64_t totalsizebytes, std::string_view /*datatp1*/, bool& sizetoobig,
                 int64_t& maxsizeallowed, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTooBigToA"};
    kv_callinfo::call_frame frame(name);
    sizetoobig = false;
    maxsizeallowed = 0;
    std::string compiler(6, ' ');
    kvccmp(compiler, errmes);
    for (const std::string_view name32 : release_info::names_32bit) {
        if (compiler == name32) {
            maxsizeallowed = release_info::max_bytes_32bit;
            sizetoobig = totalsizebytes > maxsizeallowed;
        }
    }
}

void relinf(std::string& releas, std::string& /*errmes*/) {
    run_control::flags().element(release_info::release_element) = release_info::release_number;
    const std::string digits = std::to_string(release_info::release_number);
    const std::string version = digits.substr(0, 2) + "." + digits.substr(2, 1) + "." + digits.substr(3, 3);
    fixed::assign(releas, "<KORVINE Release " + version + "  " +
                              std::string(fixed::trim(release_info::release_date)) + ">");
}

void echprv(std::string_view prognv, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ECHPRV"};
    kv_callinfo::call_frame frame(name);
    const std::string program = fixed::make(prognv, 70);
    std::string release(70, ' ');
    relinf(release, errmes);
    kv_output::kv_to_out('t', 0, "\\\\n", fixed::trim(program));
    kv_output::kv_to_out_1('t', 0, "  This program accesses some of the routines in the KORVINE software release");
    kv_output::kv_to_out('t', 0, fixed::trim(release), "\\\\n");
}

void kv_echo_svn_rev() {
    kv_output::kv_to_out('t', 0, " Korvine source corresponds to revision ",
                         m_str::str_from_int(release_info::source_revision), ".");
}

void kv_echo_omp_info(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"kv_echo_omp_info"};
    kv_callinfo::call_frame frame(name);
    release_info::print_blas_report(openblas_get_config(), openblas_get_corename());
#pragma omp parallel
    {
        // Thread 0 alone asks and prints; the others do nothing.
        if (omp_get_thread_num() == 0) release_info::print_thread_report(omp_get_max_threads());
    }
}
