#include "multistep/servant_job_files.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/get_routines.h"
#include "har/labelled_reads.h"
#include "har/metadata_queries.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"

namespace servant_job_files {

namespace {

int32_t flag(bool b) { return b ? 1 : 0; }

// The rows x cols header must be just that size (and of type t), or the file is refused.
void check_size(std::string_view caller, int32_t unit, std::string_view header, char type, int32_t rows, int32_t cols,
                std::string_view file, std::string& errmes) {
    char found = type;
    int32_t numdim = 0, total = 0;
    size_array4 dims{};
    dims.fill(1);
    hahmd7(unit, header, true, true, true, type, found, numdim, dims, total, errmes);
    if (found != type || dims[0] != rows || dims[1] != cols ||
        !std::all_of(dims.begin() + 2, dims.end(), [](int32_t d) { return d == 1; })) {
        termination::error_stop(
            caller, "E-Header " + std::string(header) + " of the wrong size on Slave Job file " + std::string(file),
            termination::ordinary_error);
    }
}

int32_t read_integers(std::string_view caller, int32_t unit, std::string_view header, std::span<int32_t> values,
                      std::string_view file, std::string& errmes) {
    const auto n = static_cast<int32_t>(values.size());
    check_size(caller, unit, header, 'i', n, 1, file, errmes);
    std::string lname(70, ' ');
    getimc(unit, header, values, n, 1, n, 1, lname, errmes);
    return values[0];
}

bool read_logical(std::string_view caller, int32_t unit, std::string_view header, std::string_view refusal,
                  std::string_view file, std::string& errmes) {
    int32_t value = 0;
    read_integers(caller, unit, header, std::span<int32_t>(&value, 1), file, errmes);
    if (value != 0 && value != 1) termination::error_stop(caller, refusal, termination::ordinary_error);
    return value == 1;
}

}  // namespace

void write_job_file(std::string_view file, int32_t kmstsl, int32_t totrow, const job_values& v, bool rupiv,
                    std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGWFSL";
    auto& s = pvinc5::sol();
    if (kmstsl < 1 || kmstsl > 3) termination::error_stop(caller, "E-Unexpected KMSTSL", termination::internal_error);
    const int32_t rdim = kmstsl == 1 ? s.mmnrow : s.dim1_mstsol;
    if (totrow < 0 || totrow > rdim || s.nsubto < 0 || s.nsubto > s.mmsbt || (kmstsl > 1 && kmstsl > s.dmstsl)) {
        termination::error_stop(caller, "E-Results store does not hold TOTROW rows", termination::internal_error);
    }
    const std::string final_name(fixed::trim(file));
    const std::string temporary = final_name + ".tmp";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);

    int32_t unit = 0;
    std::string desc = "SLJOBUN";
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, temporary, "new", "header", openok, errmes);
    if (!openok) termination::error_stop(caller, "E-Unable to open Slave Job Info file", termination::ordinary_error);

    const std::string cmf = fixed::make(fixed::trim(v.mastercmffile), 512);
    putcv(unit, "MCMF", std::span<const std::string>(&cmf, 1), 1, 1, 1, 512, "Master Command file name", errmes);
    const auto put1 = [&](std::string_view header, int32_t value, std::string_view lname) {
        putiv(unit, header, std::span<const int32_t>(&value, 1), 1, 1, 1, 1, lname, errmes);
    };
    put1("LNZ1", v.use48 && rupiv ? v.lhsnz1 : 0, "LHSNZ1");
    putiv(unit, "NZBG", v.mmnz, 3, 1, 3, 1, "LHSNZ1", errmes);
    put1("US48", flag(v.use48), "USE48 - true if value is 1, false if value is 0");
    const std::array<int32_t, 2> ks = {v.ksint, v.ksinta};
    putiv(unit, "KSNT", ks, 2, 1, 2, 1, "KSINT", errmes);
    const std::array<double, 3> si = {v.sidone, v.silen, v.sitot};
    sizes15 dims{}, start{}, count{};
    dims.fill(1), start.fill(1), count.fill(1);
    dims[0] = 3, count[0] = 3;
    putv3dv(unit, "SIDN", 1, dims, 3, si, start, count, "SIDONE, SILEN, SITOT (doubles)", false, errmes);
    put1("CPDA", flag(v.cpdoac), "CPDOAC - true if value is 1, false if value is 0");
    put1("PSP1", flag(v.dopostsimpass1), "DoPostsimPass1 - true if value is 1, false if value is 0");
    if (totrow > 0) {
        const std::string_view lname = "Endogenous results from first step (inc subtotals)";
        if (kmstsl == 1) {
            putrs(unit, "MSTS", s.cumcol.store(), s.mmnrow, s.mmsbt + 1, 1, 1, totrow, s.nsubto + 1, lname, errmes);
        } else {
            putrs(unit, "MSTS", s.mstsol.store(), s.dim1_mstsol, (s.mmsbt + 1) * s.dmstsl, 1,
                  (kmstsl - 1) * (s.mmsbt + 1) + 1, totrow, s.nsubto + 1, lname, errmes);
        }
    }
    put1("P2L2", flag(v.piv2lh2valid), "PIV2LH2Valid - true if value is 1, false if value is 0");
    clnwhf(unit, "keep", errmes);
    kvuni2("end", unit, desc, errmes);
    std::filesystem::rename(temporary, final_name, ec);
    if (ec) {
        termination::error_stop(caller, "E-Unable to rename Slave Job Info file " + final_name,
                                termination::ordinary_error);
    }
}

void mgrjsl(std::string_view action, std::string_view file, int32_t totrow, job_values& v, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRJSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGRJSL";
    const std::string_view act = fixed::trim(action);
    if (act != "cmffile" && act != "psp1" && act != "ksint" && act != "rest") {
        termination::error_stop(caller, "E-Unexpected ACTION: " + std::string(action), termination::internal_error);
    }
    const std::string fname(fixed::trim(file));
    int32_t unit = 0;
    std::string desc = "SLJOBUN";
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, fname, "old", "header", openok, errmes);
    if (!openok) termination::error_stop(caller, "E-Unable to open Slave Job file", termination::ordinary_error);

    if (act == "cmffile") {
        std::string cmf(512, ' ');
        int32_t nread = 0, chl = 0;
        std::string lname(70, ' ');
        getcvn(unit, "MCMF", std::span<std::string>(&cmf, 1), 1, 1, nread, chl, lname, errmes);
        if (nread != 1) {
            termination::error_stop(caller, "E-Header MCMF of the wrong size on Slave Job file " + fname,
                                    termination::ordinary_error);
        }
        fixed::assign(v.mastercmffile, fixed::trim(cmf));
    } else if (act == "psp1") {
        v.dopostsimpass1 =
            read_logical(caller, unit, "PSP1", "E-Unexpected integer value for MasterDoPostsimPass1", fname, errmes);
    } else {
        std::array<int32_t, 2> ks{};
        read_integers(caller, unit, "KSNT", ks, fname, errmes);
        if (ks[0] < 1 || ks[1] < 1) {
            termination::error_stop(caller, "E-Unexpected KSINT on Slave Job file " + fname,
                                    termination::ordinary_error);
        }
        v.ksint = ks[0];
        v.ksinta = ks[1];
        char found = 'r';
        int32_t numdim = 0, total = 0;
        size_array4 sizes{};
        sizes.fill(1);
        hahmd7(unit, "SIDN", true, true, true, 'r', found, numdim, sizes, total, errmes);
        if (total != 3) {
            termination::error_stop(caller, "E-Header SIDN of the wrong size on Slave Job file " + fname,
                                    termination::ordinary_error);
        }
        std::array<double, 3> si{};
        block_sizes dims{}, start{}, count{};
        dims.fill(1), start.fill(1), count.fill(1);
        dims[0] = 3, count[0] = 3;
        std::string lname(70, ' ');
        getv3dvc(unit, "SIDN", dims, si, 1, start, count, false, lname, errmes);
        v.sidone = si[0], v.silen = si[1], v.sitot = si[2];
        if (act == "rest") {
            v.cpdoac = read_logical(caller, unit, "CPDA", "E-Unexpected integer value for MasterCPDOAC", fname, errmes);
            int32_t lnz1 = 0;
            read_integers(caller, unit, "LNZ1", std::span<int32_t>(&lnz1, 1), fname, errmes);
            std::array<int32_t, 3> nz{};
            read_integers(caller, unit, "NZBG", nz, fname, errmes);
            if (lnz1 < 0 || std::any_of(nz.begin(), nz.end(), [](int32_t n) { return n < 0; })) {
                termination::error_stop(caller, "E-Negative store size on Slave Job file " + fname,
                                        termination::ordinary_error);
            }
            v.lhsnz1 = lnz1;
            v.mmnz = nz;
            v.use48 = read_logical(caller, unit, "US48", "E-Unexpected value for USE48", fname, errmes);
            auto& s = pvinc5::sol();
            if (totrow < 0 || totrow > s.mmnrow || s.nsubto < 0 || s.nsubto > s.mmsbt ||
                s.cumcol.size() < int64_t{s.mmnrow} * (s.mmsbt + 1)) {
                termination::error_stop(caller, "E-Results store does not hold TOTROW rows", termination::internal_error);
            }
            if (totrow > 0) {
                check_size(caller, unit, "MSTS", 'r', totrow, s.nsubto + 1, fname, errmes);
                getrsc(unit, "MSTS", s.cumcol.store(), s.mmnrow, s.mmsbt + 1, 1, 1, totrow, s.nsubto + 1, lname,
                       errmes);
            }
            v.piv2lh2valid = read_logical(caller, unit, "P2L2", "E-Unexpected value for PIV2LH2Valid", fname, errmes);
        }
    }
    clseq(unit, "keep", errmes);
    kvuni2("end", unit, desc, errmes);
}

}  // namespace servant_job_files
