// The fixture of the tests of a run's data files: a fresh run in a scratch directory, a
// Command file read into the statement store, and logical files declared in the model
// tables as a model description would declare them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "cmdfile/cmdfile_fixture.h"
#include "files/open_file.h"
#include "files_fixture.h"
#include "har/creation_info.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "runfiles/data_files.h"
#include "tables/mrmgcom1.h"

namespace run_files_test {

using run_state::contains;

// One logical file of the model: name, kind ("old", "new", "wuv"), format ("h", "t").
struct logical_file {
    std::string lname;
    std::string kind = "old";
    std::string form = "h";
    bool updated = false;
    std::string fixed_name{};  // an actual name fixed by the model description
};

class fixture : public files_fixture::files_test {
protected:
    mrmgcom1::variables& t = mrmgcom1::vars();

    // The run's Command file: named `name`, its statements read as the driver reads them.
    void command_file(const std::string& text, const std::string& name = "sim.cmf") {
        fixed::assign(kvbas1_variables::vars().cmdfil, name);
        kvscmf(true, errmes);
        cmdfile_test::load_lines(text, errmes);
        cmdfile_test::read_into_store(errmes);
    }

    // The model's logical files, with `spare` rows beyond them (the extra data).
    void declare(const std::vector<logical_file>& files, int32_t spare = 1) {
        const int32_t n = static_cast<int32_t>(files.size());
        t.numfl = n;
        t.mmnfl = n + spare;
        const int64_t m = t.mmnfl;
        t.fllnam.assign(m, t.fllnam.fill());
        t.flstat.assign(m, t.flstat.fill());
        t.flanam.assign(m, t.flanam.fill());
        t.fltyp.assign(m, t.fltyp.fill());
        t.flfm.assign(m, t.flfm.fill());
        t.fludst.assign(m, fixed::make("n", 1));
        t.flsm.assign(m, mrmgcom1::logical(false));
        t.afn.assign(m, t.afn.fill());
        t.afs.assign(m, t.afs.fill());
        t.flrls.assign(m, 0);
        t.flntru.assign(m, 0);
        t.fltempcopy.assign(m, fixed::make("n", 1));
        for (int32_t f = 1; f <= n; ++f) {
            const logical_file& d = files[static_cast<std::size_t>(f - 1)];
            fixed::assign(t.fllnam(f), d.lname);
            fixed::assign(t.fltyp(f), d.kind);
            fixed::assign(t.flfm(f), d.form);
            fixed::assign(t.fludst(f), d.updated ? "y" : "n");
            t.flsm(f) = mrmgcom1::logical(true);
            if (!d.fixed_name.empty()) {
                fixed::assign(t.flstat(f), "a");
                fixed::assign(t.flanam(f), d.fixed_name);
            }
        }
    }

    // A header-array file with integer headers of the given sizes (values 1, 2, ...),
    // followed by its creation information as a data file of a run ends.
    void header_array_file(const std::string& name, const std::vector<std::pair<std::string, int32_t>>& headers = {}) {
        const int32_t u = take("TEST  ");
        bool openok = false;
        opflpn(u, name, "new", "header", openok, errmes);
        ASSERT_TRUE(openok);
        for (const auto& [header, n] : headers) {
            std::vector<int32_t> values(static_cast<std::size_t>(std::max(n, 1)));
            for (int32_t i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = i + 1;
            putiv(u, header, values, n, 1, n, 1, "test values", errmes);
        }
        wrcref(u, "test 1.0", "header", errmes);
        clnwhf(u, "keep", errmes);
        int32_t back = u;
        std::string desc = fixed::blanks(6);
        kvuni2("end", back, desc, errmes);
    }

    std::string& afn(int32_t row, int32_t slot) { return data_files::afn(t, row, slot); }
    std::string& afs(int32_t row, int32_t slot) { return data_files::afs(t, row, slot); }
    static std::string trim(std::string_view s) { return std::string(fixed::trim(s)); }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    data_files::unit_state units;
    data_files::run_settings settings;
};

}  // namespace run_files_test
