// Values are written as the shortest decimal text of the single-precision value widened to
// double, which reads back as exactly that double, so a reader in double precision that
// rounds to single gets the store's values bit for bit.
#include "pass_matrices.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/run_passes.h"
#include "sparselu/mgmnz.h"

namespace ormasim_bench {

namespace {

bool wanted(int32_t pass) {
    const char* list = std::getenv("ORMASIM_BENCH_PASSES");
    if (list == nullptr || *list == '\0') return true;
    const std::string text = "," + std::string(list) + ",";
    return text.find("," + std::to_string(pass) + ",") != std::string::npos;
}

[[noreturn]] void fail(const std::string& file) {
    std::perror(("ormasim_bench: " + file).c_str());
    std::exit(2);
}

}  // namespace

void write_pass_matrix(int32_t pass, int32_t lhsnz) {
    const char* dir = std::getenv("ORMASIM_BENCH_MATRICES");
    if (dir == nullptr || *dir == '\0' || !wanted(pass)) return;
    char name[32];
    std::snprintf(name, sizeof name, "/pass-%02d.mtx", pass);
    const std::string file = dir + std::string(name);
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(file.c_str(), "w"), &std::fclose);
    if (!out) fail(file);
    const auto& store = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    std::fprintf(out.get(), "%%%%MatrixMarket matrix coordinate real general\n%d %d %d\n", totrow, totrow, lhsnz);
    std::vector<char> buffer(1 << 20);
    std::size_t used = 0;
    const auto flush = [&] {
        if (std::fwrite(buffer.data(), 1, used, out.get()) != used) fail(file);
        used = 0;
    };
    for (int32_t k = 1; k <= lhsnz; ++k) {
        if (buffer.size() - used < 64) flush();
        char* p = buffer.data() + used;
        char* end = buffer.data() + buffer.size();
        p = std::to_chars(p, end, store.eqrow(k)).ptr;
        *p++ = ' ';
        p = std::to_chars(p, end, store.eqcol(k)).ptr;
        *p++ = ' ';
        p = std::to_chars(p, end, static_cast<double>(store.eqcoef(k))).ptr;
        *p++ = '\n';
        used = static_cast<std::size_t>(p - buffer.data());
    }
    flush();
    if (std::fflush(out.get()) != 0) fail(file);
}

}  // namespace ormasim_bench
