// The fixture of the file routines' tests: a fresh working directory and the run-wide
// state of a fresh run (no unit connected, the pool reset), with the end of the process
// turned into an exception so that fatal paths can be inspected.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "base/termination_types.h"
#include "files/record_conventions.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "support/run_state.h"

namespace files_fixture {

using run_state::contains;
using run_state::run;

class files_test : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        fresh();
    }

    void fresh() {
        run_state::reset_all();
        kvscmp(errmes);  // the compiler code, as the start-up sequence stores it
        errmes = fixed::blanks(70);
        int32_t u = 0;
        kvunit("begin", u, errmes);
    }

    // A unit from the pool.
    int32_t take(std::string_view desc = "") {
        int32_t u = 0;
        std::string undesc = fixed::make(desc, 6);
        kvuni2("new", u, undesc, errmes);
        return u;
    }

    static void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    static int registrations(int32_t unit) {
        int n = 0;
        for (auto* p = termination_types::registers().ft_start.get(); p != nullptr; p = p->next.get()) {
            n += p->unit_nr == unit;
        }
        return n;
    }

    std::string errmes = fixed::blanks(70);
};

// An environment variable set for a scope (unset again afterwards).
class environment_setting {
public:
    environment_setting(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~environment_setting() { ::unsetenv(name_); }
    environment_setting(const environment_setting&) = delete;
    environment_setting& operator=(const environment_setting&) = delete;

private:
    const char* name_;
};

// The bytes of a file framed with 4-byte little-endian lengths.
inline std::string four_byte_framed(const std::string& body) {
    std::string w(4, '\0');
    const auto n = static_cast<uint32_t>(body.size());
    for (std::size_t i = 0; i < 4; ++i) w[i] = static_cast<char>((n >> (8 * i)) & 0xff);
    return w + body + w;
}

}  // namespace files_fixture
