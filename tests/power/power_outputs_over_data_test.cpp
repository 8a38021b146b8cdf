// Every file a run writes, named as the run's data file: the log, the Solution file, the
// updated data file, a new data file, the Equations, LU and Environment files, a new file of
// the extra statements, the Display file, the report file and the Stored-input file of the
// options screen and the new Command file of "-newcmf=". Each run ends with status 1 before
// anything is written, and the data file is byte for byte as it was; so is the Command file
// when the Stored-input file is named as it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_conflict_runs.h"

namespace {

namespace fs = std::filesystem;

// The power run with its data file named `data` (a copy of the example's), `statements` at its end.
test_support::conflict_case on_data(const std::string& what, const std::string& data, const std::string& statements,
                                    const std::string& named = "") {
    test_support::conflict_case c;
    c.what = what;
    c.cmf = "file POWDATA = " + data + " ;\nupdated file POWDATA = run-upd.har ;\nfile POWGAP = run-gap.har ;\n"
            "solution file = run ;\nmethod = euler ;\nsteps = 1 ;\nexogenous c_u p_x ;\nrest endogenous ;\n"
            "shock c_u = 1 ;\nshock p_x = 100 ;\nverbal description = run ;\n" + statements;
    c.file = named.empty() ? data : named;
    c.links = [data](const fs::path& d) {
        if (data != "power.har") fs::copy_file(d / "power.har", d / data);
    };
    return c;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(power_outputs_over_data, every_output_named_as_the_data_file_is_refused_before_any_write) {
    std::vector<test_support::conflict_case> cases = {
        on_data("log", "power.har", "log file = power.har ;\n"),
        on_data("Solution file", "pw.sl4", "", "pw.sl4"),
        on_data("updated data file", "power.har", ""),
        on_data("new data file", "power.har", ""),
        on_data("Equations file", "pw.eq4", "equations file = pw ;\n"),
        on_data("LU file", "pw.lu4", "save LU file pw ;\n"),
        on_data("Environment file", "pw.en4", "save environment file pw ;\n"),
        on_data("new file of the extra statements", "power.har",
                "xfile (new) XOUT ;\nfile XOUT = power.har ;\nxwrite U to file XOUT header \"XUUU\" ;\n"),
        on_data("Display file", "power.har", "xdisplay U ;\ndisplay file = power.har ;\n"),
        on_data("report file", "power.har", ""),
        on_data("new Command file", "pw2.cmf", ""),
        on_data("Stored-input file", "power.har", ""),
        on_data("Stored-input file named as the Command file", "power.har", "", "run.cmf"),
    };
    cases[1].cmf = replaced(cases[1].cmf, "solution file = run", "solution file = pw");
    cases[2].cmf = replaced(cases[2].cmf, "updated file POWDATA = run-upd.har", "updated file POWDATA = power.har");
    cases[3].cmf = replaced(cases[3].cmf, "file POWGAP = run-gap.har", "file POWGAP = power.har");
    cases[9].typed = {"rpt", "power.har"};
    cases[10].words = {"-newcmf=pw2.cmf"};
    cases[11].typed = {"sif", "power.har"};
    cases[12].typed = {"sif", "run.cmf"};
    const std::string database = std::string(POWER_EXAMPLE_DIR) + "/power.har";
    for (const auto& c : cases) test_support::expect_conflict_refused(POWER_PROGRAM, {database}, c);
}

}  // namespace
