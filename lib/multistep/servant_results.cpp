/*
 * Carries the results of one multi-step calculation from the servant process to the master through
 * files. The servant writes its block of mstsol and its residual maxima to a staged file and
 * publishes it as the last step. The master checks the header sizes, reads the block into the same
 * calculation's columns of its own mstsol, merges the maxima and takes over the updated-data file.
 * Both sides find the block through first_column and size it by tbcol and nsubto, so these values
 * must agree in the two processes. Step results for the accuracy report are appended separately as
 * text.
 */
#include "multistep/servant_results.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <system_error>

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/os_services.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/get_routines.h"
#include "har/metadata_queries.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"
#include "multistep/mslave.h"
#include "multistep/staged_file.h"
#include "tables/pointer_records.h"
#include "tables/run_options.h"

namespace servant_results {

namespace {

// The column of mstsol where calculation k's slots begin, and the checks that the master's
// store holds tbcol x (nsubto+1) values of that calculation.
int32_t first_column(std::string_view caller, int32_t kmstsl) {
    const auto& s = pvinc5::sol();
    if (kmstsl < 1 || kmstsl > 3 || kmstsl > s.dmstsl) {
        termination::error_stop(caller, "E-Unexpected KMSTSL", termination::internal_error);
    }
    // With nsubto at most mmsbt, the nsubto+1 slots in use stay inside one calculation's block.
    // The store size is worked out in 64 bits so that large models do not overflow: 100 rows,
    // mmsbt 4 and dmstsl 3 need 100 x 5 x 3 = 1500 values.
    if (s.tbcol < 0 || s.tbcol > s.dim1_mstsol || s.nsubto < 0 || s.nsubto > s.mmsbt ||
        s.mstsol.size() < int64_t{s.dim1_mstsol} * (int64_t{s.mmsbt} + 1) * s.dmstsl) {
        termination::error_stop(caller, "E-MSTSOL does not hold the servant results", termination::internal_error);
    }
    // Columns count from 1 and each calculation owns mmsbt+1 of them: with mmsbt 4, calculation 2
    // starts at column 6 and ends at column 10.
    return (kmstsl - 1) * (s.mmsbt + 1) + 1;
}

}  // namespace

void mgwslo(int32_t /*numcp*/, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWSLO"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGWSLO";
    const auto& ms = mslave::vars();
    auto& s = pvinc5::sol();
    const int32_t colst = first_column(caller, ms.thisslavekmstsl);
    multistep::staged_file output(caller, ms.thisslaveoutputfile, "SLOUTUN", "header", "Slave Output", errmes);
    const int32_t unit = output.unit();
    // With no rows the header is left out altogether; mgrslo makes the same test on its own tbcol
    // and then does not look for it.
    if (s.tbcol > 0) {
        putrs(unit, "MSTS", s.mstsol.store(), s.dim1_mstsol, (s.mmsbt + 1) * s.dmstsl, 1, colst, s.tbcol,
              s.nsubto + 1, "MSTSOL results from servant", errmes);
    }
    const auto& o = mgbas1::vars();
    const float maxima[3] = {o.maxresidrat1wholesim, o.maxresidrat2wholesim, o.maxresidrat3wholesim};
    putrv(unit, "MXRR", maxima, 3, 1, 3, 1, "MaxResidRatxWholeSim results (x=1,2,3) from servant", errmes);
    // Publishing comes after both headers are written, because from here on the master can find
    // the file under its final name.
    output.publish(errmes);
}

void mgrslo(int32_t thiskmstsl, int32_t ksint, int32_t /*numcp*/, std::string_view outputfile,
            std::string_view workdir, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRSLO"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGRSLO";
    auto& s = pvinc5::sol();
    const int32_t colst = first_column(caller, thiskmstsl);
    const std::string file(fixed::trim(outputfile));

    multistep::published_file output(caller, file, "SLOUTUN", "Slave Output", errmes);
    const int32_t unit = output.unit();

    // Both headers are sized against the master's own tables before anything is read.
    const auto check_size = [&](std::string_view header, int32_t rows, int32_t cols) {
        // The sizes start at 1, so a dimension the query leaves untouched counts as 1 in the test
        // below. Rows and columns must match exactly: with tbcol 100 and nsubto 2, "MSTS" has to
        // be 100 x 3.
        char found = 'r';
        int32_t numdim = 0, total = 0;
        size_array4 dims{};
        dims.fill(1);
        hahmd7(unit, header, true, true, true, 'r', found, numdim, dims, total, errmes);
        if (found != 'r' || dims[0] != rows || dims[1] != cols ||
            !std::all_of(dims.begin() + 2, dims.end(), [](int32_t d) { return d == 1; })) {
            termination::error_stop(caller,
                                    "E-Header " + std::string(header) + " of the wrong size on Slave Output file " +
                                        file,
                                    termination::ordinary_error);
        }
    };
    std::string lname(70, ' ');
    if (s.tbcol > 0) {
        check_size("MSTS", s.tbcol, s.nsubto + 1);
        // Only this servant's block is filled, tbcol rows by nsubto+1 columns from colst on; the
        // columns of the other calculations in the same store are left alone.
        getrsc(unit, "MSTS", s.mstsol.store(), s.dim1_mstsol, (s.mmsbt + 1) * s.dmstsl, 1, colst, s.tbcol,
               s.nsubto + 1, lname, errmes);
    }
    check_size("MXRR", 3, 1);
    float maxima[3] = {0.0f, 0.0f, 0.0f};
    getrmc(unit, "MXRR", maxima, 3, 1, 3, 1, lname, errmes);
    output.close(errmes);
    auto& o = mgbas1::vars();
    float* mine[3] = {&o.maxresidrat1wholesim, &o.maxresidrat2wholesim, &o.maxresidrat3wholesim};
    // Keeping the larger value makes the result independent of the order in which servants are
    // read: a master value of 0.2 becomes 0.5 after a servant's 0.5 and stays 0.2 after a 0.1.
    for (int i = 0; i < 3; ++i) {
        if (maxima[i] > *mine[i]) *mine[i] = maxima[i];
    }

    std::string own(512, ' ');
    // Both names are built from the same calculation and subinterval numbers, so the copy lands
    // where the master looks for its own file of that calculation.
    mgbas1::getucxfilename(thiskmstsl, ksint, own, errmes);
    std::string servants(512, ' ');
    mslave_methods::getservantucxfilename(thiskmstsl, ksint, workdir, servants, errmes);
    kvcpfl(fixed::trim(servants), fixed::trim(own), errmes);  // checked: a failure ends the run
}

void append_step_results(std::string_view accuracyfile, int32_t slxun, std::string& errmes) {
    const std::string file(fixed::trim(accuracyfile));
    std::ifstream in(file);
    if (!in) {
        fixed::assign(errmes, "E-Unable to read the servant's Extrapolation Accuracy file " + file);
        termination::error_stop("MGRSLO", errmes, termination::ordinary_error);
    }
    // Each step's results begin with an empty line and the step's heading.
    const auto put = [&](std::string_view text) {
        const int32_t ios = units::write_line(slxun, text);
        if (ios != 0) termination::error_stop("MGRSLO", errmes, termination::write_error, ios, slxun);
    };
    // One line is held back so that the line before the first heading can still be written once
    // the heading is recognised. If the heading is the file's first line, an empty line is written
    // in its place.
    std::string previous, line;
    bool copying = false;
    while (std::getline(in, line)) {
        // The heading must begin in the first column of the line. It is looked for only until
        // copying starts; a file without one appends nothing and raises no error.
        if (!copying && line.rfind("  ------> KSTEP", 0) == 0) {
            copying = true;
            put(previous);
        }
        if (copying) put(line);
        previous = line;
    }
}

}  // namespace servant_results

namespace mslave_methods {

void getservantucxfilename(int32_t kmstsl, int32_t ksint, std::string_view workdir, std::string& filename,
                           std::string& errmes) {
    static const kv_callinfo::routine_name name{"GetServantUCXFileName"};
    kv_callinfo::call_frame frame(name);
    if (kmstsl < 1 || kmstsl > 3) {
        termination::error_stop("GetServantUCXFileName", "E-Unexpected KMSTSL", termination::internal_error);
    }
    static constexpr const char* suffixes[3] = {".uc5", ".uc6", ".uc7"};
    const std::string cmf = "servant-cmf.cmf";
    // Subinterval 2 of servant 3 gives servant-cmf-2-3.uc7. The name has to match the file the
    // servant wrote, or the copy in mgrslo fails and ends the run.
    const std::string shortname = cmf.substr(0, cmf.find('.')) + "-" + std::to_string(ksint) + "-" +
                                  std::to_string(kmstsl) + suffixes[kmstsl - 1];
    std::string full(512, ' ');
    kvflpn(fixed::trim(workdir), shortname, full, errmes);
    fixed::assign(filename, fixed::trim(full));
}

}  // namespace mslave_methods
