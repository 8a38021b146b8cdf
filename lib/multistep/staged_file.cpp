/*
 * Hands a finished file from one process to another through a rename. A staged_file takes a unit
 * and opens the temporary file when it is built; the caller writes on unit() and calls publish
 * once, which closes, releases the unit and renames. A published_file pairs its constructor with
 * close in the same way on the reading side. The unit goes back to the pool only in those closing
 * calls.
 */
#include "multistep/staged_file.h"

#include <filesystem>
#include <system_error>

#include "base/fixed_text.h"
#include "base/run_cleanup.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"

namespace multistep {

staged_file::staged_file(std::string_view caller, std::string_view file, std::string_view unit_description,
                         std::string_view ftype, std::string_view what, std::string& errmes)
    : caller_(caller),
      final_name_(fixed::trim(file)),
      temporary_(final_name_ + ".tmp"),
      description_(unit_description),
      ftype_(ftype),
      what_(what) {
    std::error_code ec;
    // The error code is ignored, since usually there is no leftover to remove.
    std::filesystem::remove(temporary_, ec);
    kvuni2("new", unit_, description_, errmes);
    const run_cleanup::creating stretch;  // an interrupt waits until the file is registered
    bool openok = false;
    // Read by the other process by name as soon as it is renamed: a work file of the run
    // ("nwk"), not a result that waits for the end of the run.
    opflpn(unit_, temporary_, "nwk", ftype_, openok, errmes);
    if (!openok) {
        termination::error_stop(caller_, "E-Unable to open " + what_ + " file", termination::ordinary_error);
    }
    run_cleanup::add_file(temporary_);
}

void staged_file::publish(std::string& errmes) {
    if (ftype_ == "header") {
        clnwhf(unit_, "keep", errmes);
    } else {
        clseq(unit_, "keep", errmes);
    }
    kvuni2("end", unit_, description_, errmes);
    std::error_code ec;
    // Comes after the close, so the final name appears only on a complete file; an existing file
    // of that name is replaced.
    std::filesystem::rename(temporary_, final_name_, ec);
    // After a failed rename the temporary file still exists, so it stays registered for cleanup.
    if (!ec) run_cleanup::forget_file(temporary_);
    if (ec) {
        termination::error_stop(caller_, "E-Unable to rename " + what_ + " file " + final_name_,
                                termination::ordinary_error);
    }
}

published_file::published_file(std::string_view caller, std::string_view file, std::string_view unit_description,
                               std::string_view what, std::string& errmes)
    : description_(unit_description) {
    kvuni2("new", unit_, description_, errmes);
    bool openok = false;
    opflpn(unit_, fixed::trim(file), "old", "header", openok, errmes);
    if (!openok) {
        termination::error_stop(caller, "E-Unable to open " + std::string(what) + " file", termination::ordinary_error);
    }
}

void published_file::close(std::string& errmes) {
    clseq(unit_, "keep", errmes);
    kvuni2("end", unit_, description_, errmes);
}

}  // namespace multistep
