/*
 * Fills the work directory of each planned servant with copies of the master's files and with
 * files written for that servant alone. One loop over servants 1 to 3 takes the destination names
 * from the mslave_methods tables, so these must be set before the call. The echo setting is read
 * first, switched off around the loop and put back after it.
 */
#include "multistep/servant_master_files.h"

#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "files/file_suffixes.h"
#include "multistep/servant_directories.h"

namespace {

// The SBT file is the SWK file's name with the suffix of kind "swk" replaced by that of "sbt".
std::string sbt_name(std::string_view swkfil, std::string& errmes) {
    // The result text starts as 512 blanks for kvchsf to fill, and its padding is trimmed off
    // before the name is returned.
    std::string name(512, ' ');
    kvchsf(fixed::trim(swkfil), file_suffix("swk", errmes), file_suffix("sbt", errmes), name, errmes);
    return std::string(fixed::trim(name));
}

}  // namespace

void mgwfsl(const servant_master_files::master_files& f, const servant_job_files::job_values& v,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFSL"};
    kv_callinfo::call_frame frame(name);
    // The SLC file is copied for each planned servant without a further test, so a master that has
    // none must stop here, before anything is written.
    if (!f.slcop) {
        fixed::assign(errmes, "E-Expect SLCOP to be true");
        termination::error_stop("MGWFSL", errmes, termination::internal_error);
    }
    const auto& m = mslave_methods::vars();
    bool echo = false;
    kvefo(echo, errmes);
    kvsefo(false, errmes);
    for (int32_t k = 1; k <= 3; ++k) {
        const std::size_t i = mslave_methods::slot(k);
        if (!m.dokmstslbyslave[i]) continue;
        servant_job_files::copy_master_file(f.slcfil, m.slaveslcinfofile[i], errmes);
        servant_job_files::write_set_file(m.slavesetinfofile[i], f.tpstel, errmes);
        servant_job_files::write_servant_work_file(f.swkun, m.slaveswkfile[i], v.cpdoac, f.ulu28, errmes);
        servant_job_files::copy_master_file(f.cmffil, m.slavecmffile[i], errmes);
        servant_job_files::copy_auxiliary_files(f.caller, f.axsfil, f.axtfil, m.slavexsfile[i], m.slavextfile[i],
                                                errmes);
        servant_job_files::write_job_file(m.slavejobinfofile[i], k, f.totrow, v, f.rupiv, errmes);
        if (f.sbtop) servant_job_files::copy_master_file(sbt_name(f.swkfil, errmes), m.slavesbtfile[i], errmes);
        servant_job_files::copy_master_file(f.pwkfil, m.slavepwkfile[i], errmes);
        if (f.iwkop) servant_job_files::copy_master_file(f.iwkfil, m.slaveiwkfile[i], errmes);
        if (f.ensop) servant_job_files::copy_master_file(f.ensfil, m.slaveensfile[i], errmes);
        if (f.pnsop) servant_job_files::copy_master_file(f.pnsfil, m.slavepnsfile[i], errmes);
        // The servant's run names its CND Work file after its output file, as every run does.
        if (!f.cndwkfil.empty()) {
            // The name is trimmed first because it may be blank-padded: out1 gives out1.cdk, while
            // untrimmed the suffix would come after the blanks. v.cndwk_copied is not set here, so
            // the caller has to keep it in step with cndwkfil.
            servant_job_files::copy_master_file(f.cndwkfil, std::string(fixed::trim(m.slaveoutputfile[i])) + ".cdk",
                                                errmes);
        }
    }
    kvsefo(echo, errmes);
}
