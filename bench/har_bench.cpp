// Writing and reading a header of 10^7 reals, full and sparse, in the old-style and the
// new-style layout, against a plain write and read of as many bytes in the same run: the
// bytes of the array's values, or of the file when that is larger (a sparse file is smaller
// than the array that a read fills). The counter "ratio" is the header's time over the plain one.
// The kernel's copy of a read costs less when the destination lies a few bytes past the
// source's place in its page (as a vector's buffer does for a file read from its start) than
// anywhere else, which the values of a header cannot do (records frame them): reads also
// report "ratio_aligned", over a plain read into a page-aligned buffer.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/process_exit.h"
#include "base/units.h"
#include "har/create_header_methods.h"
#include "har/har_data_write.h"
#include "har/har_files.h"
#include "har/read_header_methods.h"

namespace {

constexpr int32_t unit = 51;
constexpr int32_t values = 10'000'000;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// A private directory for the files of the run.
const std::string& work_dir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "har_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return dir;
}

struct layout {
    const char* header;  // a name of more than 4 characters makes the new-style layout
    std::vector<int32_t> dims;
    int zeros_in_ten;
};

const layout layouts[] = {
    {"FULL", {values, 1, 1}, 0},
    {"SPRS", {values, 1, 1}, 6},
    {"NEWFULL", {values}, 0},
    {"NEWSPARSE", {values}, 6},
};

std::vector<float> make_values(int zeros_in_ten) {
    std::vector<float> v(values);
    for (int32_t k = 0; k < values; ++k) v[k] = k % 10 < zeros_in_ten ? 0.0f : 0.5f * static_cast<float>(k % 1000) + 1.0f;
    return v;
}

void open_unit(const std::string& path, bool fresh) {
    units::open_options o;
    o.status = fresh ? units::file_status::replace : units::file_status::old_file;
    o.form = units::file_form::unformatted;
    o.access = units::file_access::stream;
    if (units::open(unit, path, o) != 0) std::abort();
    read_header_methods::create_har_file_index(unit);
}

void close_unit() {
    har_files::remove_har_file_index(unit);
    units::close(unit, units::close_mode::keep);
}

void write_header(const std::string& path, const layout& l, std::vector<float>& v) {
    open_unit(path, true);
    data_container_types::data_arrays a;
    a.rdat = std::span<float>(v);
    create_header_methods::set_header_data_obj(unit, l.header, 'r', std::nullopt, a, nullptr,
                                               std::span<const int32_t>(l.dims));
    har_data_write::write_header_to_file(unit, l.header);
    close_unit();
}

void read_header(const std::string& path, const layout& l, std::vector<float>& v) {
    open_unit(path, false);
    data_container_types::data_arrays a;
    a.rdat = std::span<float>(v);
    create_header_methods::register_header_data_obj(unit, l.header, std::nullopt, a, nullptr,
                                                    std::span<const int32_t>(l.dims));
    read_header_methods::read_header_data(unit, l.header);
    close_unit();
}

// The references: the same number of bytes written from and read into one buffer, each in
// one call.
std::vector<char> reference_bytes(const std::string& header_file) {
    const auto array_bytes = static_cast<std::uintmax_t>(values) * sizeof(float);
    return std::vector<char>(std::max(std::filesystem::file_size(header_file), array_bytes), 'x');
}

void plain_write(const std::string& path, const std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

void plain_read(const std::string& path, std::span<char> bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

// `size` bytes of `buffer` from its first page boundary on (the buffer has a page to spare).
std::span<char> page_aligned(std::vector<char>& buffer, std::size_t size) {
    constexpr std::uintptr_t page = 4096;
    const auto at = reinterpret_cast<std::uintptr_t>(buffer.data());
    return {buffer.data() + ((page - at % page) % page), size};
}

// Both files reach the disk before the reads are timed, so that neither read meets the
// other's write-back.
void settle(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
}

void report(benchmark::State& state, double header_time, double plain_time, std::size_t bytes) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["ratio"] = header_time / plain_time;
    state.counters["plain_ms"] = 1e3 * plain_time / n;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_write(benchmark::State& state) {
    const layout& l = layouts[state.range(0)];
    std::vector<float> v = make_values(l.zeros_in_ten);
    const std::string path = work_dir() + "/w_" + l.header + ".har";
    const std::string plain = work_dir() + "/w_plain";
    write_header(path, l, v);
    const std::vector<char> bytes = reference_bytes(path);
    double header_time = 0.0;
    double plain_time = 0.0;
    for (auto _ : state) {
        auto t = clock_type::now();
        write_header(path, l, v);
        header_time += seconds_since(t);
        state.PauseTiming();
        t = clock_type::now();
        plain_write(plain, bytes);
        plain_time += seconds_since(t);
        state.ResumeTiming();
    }
    report(state, header_time, plain_time, bytes.size());
}

void BM_read(benchmark::State& state) {
    const layout& l = layouts[state.range(0)];
    std::vector<float> v = make_values(l.zeros_in_ten);
    const std::string path = work_dir() + "/r_" + l.header + ".har";
    write_header(path, l, v);
    std::vector<char> bytes = reference_bytes(path);
    const std::string plain = work_dir() + "/r_plain";
    plain_write(plain, bytes);
    settle(path);
    settle(plain);
    std::vector<char> aligned_buffer(bytes.size() + 4096, 'x');
    const std::span<char> aligned = page_aligned(aligned_buffer, bytes.size());
    std::vector<float> back(values);
    double header_time = 0.0;
    double plain_time = 0.0;
    double aligned_time = 0.0;
    for (auto _ : state) {
        auto t = clock_type::now();
        read_header(path, l, back);
        header_time += seconds_since(t);
        state.PauseTiming();
        t = clock_type::now();
        plain_read(plain, bytes);
        plain_time += seconds_since(t);
        t = clock_type::now();
        plain_read(plain, aligned);
        aligned_time += seconds_since(t);
        state.ResumeTiming();
    }
    if (back != v) state.SkipWithError("values read back differ");
    report(state, header_time, plain_time, bytes.size());
    state.counters["ratio_aligned"] = header_time / aligned_time;
}

BENCHMARK(BM_write)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(work_dir());
    return 0;
}
