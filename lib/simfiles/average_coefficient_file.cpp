// The averages of the AVC file.
#include "simfiles/average_coefficient_file.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/har_files.h"
#include "har/labelled_reads.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "har/putheaders.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace {

constexpr std::string_view caller = "MGWAVC";
constexpr std::size_t long_name_length = 70;

// Tests the first character only, and an empty string counts as not set.
bool flag(const std::string& s, char c) { return !s.empty() && s.front() == c; }

// Gives the header under which a coefficient is stored: its number filled with zeros to four
// characters, so 7 becomes "0007". Numbers above 9999 stop the run, since the unsigned subtraction
// 4 - d.size() would wrap around for five digits.
std::string four_digits(int32_t csno) {
    if (csno > 9999) termination::error_stop(caller, "E-INTERNAL WRITE ERROR", termination::internal_write_error);
    const std::string d = std::to_string(csno);
    return std::string(4 - d.size(), '0') + d;
}

// Takes a unit from the pool and opens an existing file on it. The unit belongs to the caller, who
// must close the file and hand the unit back.
int32_t open_old(std::string_view description, std::string_view file, std::string_view failure,
                 std::string& errmes) {
    int32_t unit = 0;
    std::string desc(description);
    kvuni2("new", unit, desc, errmes);
    bool openok = false;
    opflpn(unit, fixed::trim(file), "old", "unformatted", openok, errmes);
    if (!openok) error_text::stop_with_errmes(caller, failure, termination::ordinary_error, errmes);
    return unit;
}

// The size of one coefficient in the form the header routines take: always 15 extents, whatever
// the number of dimensions in use.
struct shape {
    int32_t nind = 0;
    int64_t n = 1;  // components, at least 1
    std::array<int64_t, 15> extents{};
};

shape shape_of(int32_t csno, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    shape s;
    s.nind = m.csnind(csno);
    if (s.nind < 0 || s.nind > lengths::mmind) {
        error_text::stop_with_errmes(caller, "E-Unexpected CSNIND: " + std::to_string(s.nind),
                                     termination::internal_error, errmes);
    }
    // Unused dimensions keep extent 1, so they do not change the product of the extents; a scalar
    // has all 15 at 1.
    s.extents.fill(1);
    for (int32_t k = 1; k <= s.nind; ++k) s.extents[static_cast<std::size_t>(k - 1)] = m.csdim(csno)[static_cast<std::size_t>(k - 1)];
    int64_t size = 0;
    mgcvsizi8("cs", csno, size, errmes);
    // At least one component is assumed even when the size comes out as 0, so the work buffer is
    // never empty. read_whole depends on that.
    s.n = std::max<int64_t>(size, 1);
    return s;
}

// All components of the header into positions from..from+n-1 of one buffer.
void read_whole(int32_t unit, const std::string& header, const shape& s, std::span<float> reals,
                std::span<int32_t> ints, int64_t from, std::string& errmes) {
    block_target target;
    // The type is told by which buffer has elements: a non-empty reals means a real coefficient,
    // anything else reads integers. The caller must therefore fill just one of the two.
    if (!reals.empty()) {
        target.readintosingle = true;
        target.singlearr = reals;
        target.singlearrstpos = from;
    } else {
        target.readintoint = true;
        target.intarr = ints;
        target.intarrstpos = from;
    }
    block_shape b;
    for (std::size_t k = 0; k < b.dimarray.size(); ++k) {
        b.dimarray[k] = s.extents[k];
        b.stposarray[k] = 1;
        b.hmtoreadarray[k] = s.extents[k];
    }
    // The long name and labels read here are thrown away; the output header gets its labels from
    // the labelling service instead.
    std::string lname = fixed::blanks(long_name_length);
    int32_t numdimonfile = 0;
    kvbas1_procedures::tphasetandeltinfo labels;
    kvbas1_procedures::tphabasicinfo basic;
    getv3hace(unit, header, target, b, false, lname, numdimonfile, false, labels, basic, errmes);
}

template <class T>
std::vector<T> buffer(int64_t n) {
    try {
        // Room for two copies of the coefficient, one from each input file. Both failures of the
        // vector, too little memory and an impossible length, are turned into the same stop.
        return std::vector<T>(static_cast<std::size_t>(2 * n));
    } catch (const std::bad_alloc&) {
        termination::error_stop(caller, "E-Allocation failure of the work buffer", termination::allocation_error);
    } catch (const std::length_error&) {
        termination::error_stop(caller, "E-Allocation failure of the work buffer", termination::allocation_error);
    }
}

void average_one(int32_t csno, int32_t slcun, int32_t udcun, int32_t avcun,
                 const average_coefficient_file::services& services, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const shape s = shape_of(csno, errmes);
    const std::string header = four_digits(csno);
    const char type = fixed::make(m.cstp(csno), 1)[0];
    if (type != 'r' && type != 'i') {
        error_text::stop_with_errmes(caller, "E-Unexpected CSTP: " + std::string(1, type),
                                     termination::internal_error, errmes);
    }
    std::vector<float> reals;
    std::vector<int32_t> ints;
    if (type == 'r') {
        reals = buffer<float>(s.n);
    } else {
        ints = buffer<int32_t>(s.n);
    }
    read_whole(slcun, header, s, reals, ints, 1, errmes);
    // The second file's values follow the first's. With 6 components the SLC values take positions
    // 1 to 6 and the UDC values 7 to 12.
    read_whole(udcun, header, s, reals, ints, s.n + 1, errmes);
    const auto n = static_cast<std::size_t>(s.n);
    if (type == 'r') {
        for (std::size_t j = 0; j < n; ++j) {
            // The sum is formed in double, so two large single values cannot overflow and rounding
            // happens once, on the way back. The mean replaces the first file's value in the front
            // half: 3 and 5 leave 4 there.
            reals[j] = static_cast<float>((static_cast<double>(reals[j]) + static_cast<double>(reals[n + j])) * 0.5);
        }
    }

    // labelling, dims, stpos and lname are passed on by pointer or view, so they have to stay
    // alive until the write call at the end.
    kvbas1_procedures::tphasetandeltinfo labelling;
    services.labelling(csno, labelling, errmes);

    std::vector<int64_t> dims(s.extents.begin(), s.extents.end());
    std::vector<int64_t> stpos(15, 1);
    const std::string lname =
        fixed::make(fixed::make(m.csnam(csno), lengths::llcs) + "  (Average values)", long_name_length);
    putheaders::putv3haess_args w;
    w.unitnr = avcun;
    w.header = header;
    // A scalar has no dimensions but is written as an array of one dimension with extent 1.
    w.numdims = std::max(s.nind, 1);
    w.dimarray = dims;
    if (type == 'r') {
        w.writefromsingle = true;
        // Only the front half of the buffer goes out; the back half still holds the UDC values.
        w.singlearr = std::span<const float>(reals).first(n);
        w.writeassingle = true;
    } else {
        w.writefromint = true;
        w.intarr = std::span<const int32_t>(ints).first(n);
    }
    w.writeas2r = false;
    // Starting at 1 in every dimension and writing the full extents puts the whole array out in a
    // single call.
    w.stposarray = stpos;
    w.hmtowritearray = dims;
    w.writse = true;
    w.hsei = &labelling;
    w.lname = lname;
    w.report = false;
    putv3haenossnc(w, errmes);
}

}  // namespace

// Tells whether a coefficient gets an average: it must not be flagged as postsim or hold strings,
// and both files must have its header. The cheap tests on the tables come first, so the files are
// searched only for the coefficients that remain.
bool average_coefficient_file::averaged(int32_t csno, int32_t slcun, int32_t udcun) {
    const auto& m = mrmgcom1::vars();
    if (flag(m.cspostsim(csno), 'y')) return false;
    // Strings have no average: a coefficient of strings is left out.
    if (flag(m.cstp(csno), 's')) return false;
    const std::string header = four_digits(csno);
    return har_files::file_has_header(slcun, header) && har_files::file_has_header(udcun, header);
}

void mgwavc(std::string_view udcfil, int32_t avcun, std::string_view slcfil, int32_t numucs,
            const average_coefficient_file::services& services, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWAVC"};
    kv_callinfo::call_frame frame(name);
    // An unset service is caught here, before any file is opened or setting changed, rather than
    // in the middle of the loop.
    if (!services.labelling || !services.check || !services.note) {
        error_text::stop_with_errmes(caller, "E-MGWAVC services not bound", termination::internal_error, errmes);
    }
    const auto& m = mrmgcom1::vars();
    // The loop and its helpers index these columns from 1 to numucs, so each must be at least that
    // long.
    if (numucs > m.numcs || (numucs > 0 && (m.cspostsim.size() < numucs || m.cscalc.size() < numucs ||
                                            m.csow.size() < numucs || m.csisallocated.size() < numucs ||
                                            m.cstp.size() < numucs || m.csnind.size() < numucs ||
                                            m.csdim.size() < numucs || m.csnam.size() < numucs))) {
        error_text::stop_with_errmes(caller, "E-Unexpected NUMUCS: " + std::to_string(numucs),
                                     termination::internal_error, errmes);
    }

    std::string saved_eha(5, ' ');
    kveha(saved_eha, errmes);
    kvseha("off", errmes);
    services.check("before calling subroutine MGWAVC", "", errmes);

    kv_output::kv_to_out_1('t', 0, "\\\\n (Writing Average values of all Coefficients to AVC file.)\\\\n");
    // Both input files stay open together because every coefficient is read from one and then from
    // the other.
    const int32_t slcun = open_old("TMPUN1", slcfil, "E-Unable to reopen SLC file", errmes);
    const int32_t udcun = open_old("TMPUN2", udcfil, "E-Unable to reopen UDC file", errmes);

    // A problem is only remembered here. The remaining coefficients are still averaged, and the
    // stop comes after the files are closed and the echo setting is restored.
    bool fatal = false;
    for (int32_t csno = 1; csno <= numucs; ++csno) {
        if (!average_coefficient_file::averaged(csno, slcun, udcun)) continue;
        average_one(csno, slcun, udcun, avcun, services, errmes);
        const std::string text = "while averaging coefficient " + std::string(fixed::trim(m.csnam(csno)));
        if (services.note(text, "in routine MGWAVC", errmes)) fatal = true;
    }

    kvfnrp("AVC file", avcun, errmes);
    clnwhf(avcun, "keep", errmes);
    clseq(slcun, "keep", errmes);
    clseq(udcun, "keep", errmes);
    // kvunit is given a variable it may change, so the constant unit numbers are copied first.
    // Each unit is handed back only after its file is closed.
    int32_t unit = slcun;
    kvunit("end", unit, errmes);
    unit = udcun;
    kvunit("end", unit, errmes);
    kvseha(saved_eha, errmes);
    // Stopping this late leaves a finished AVC file on disk, kept by the close above, even when
    // the run ends with an error.
    if (fatal) {
        error_text::stop_with_errmes(caller, "E-Arithmetic problem encountered during routine MGWAVC",
                                     termination::ordinary_error, errmes);
    }
    services.check("after calling subroutine MGWAVC", "", errmes);
}
