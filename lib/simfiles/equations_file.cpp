// The Equations file's matrix headers in the two styles.
#include "simfiles/equations_file.h"

#include <cstddef>

#include "base/error_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "files/io_failures.h"
#include "har/model_headers.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"

namespace {

constexpr std::string_view caller = "WREQ4";
// Four characters that stand before the numbers in the "4b" records. rows_4b compares them when it
// reads NROW back and refuses the file if they differ, so writer and reader must agree.
constexpr std::string_view fill = "    ";

int32_t record_length(std::string_view key, std::string& errmes) {
    int32_t value = 0;
    kvbnf1(key, value, errmes);
    if (error_text::is_error(errmes)) termination::error_stop(caller, errmes, termination::ordinary_error);
    return value;
}

// A view and not a copy: the characters must stay alive until the record is written.
std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

// The pieces together form one record; a nonzero status ends the run.
void write_record(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces, std::string& errmes) {
    if (const int32_t ios = sequential_blocks::write_next_record(unit, pieces); ios != 0) {
        stop_on_write_failure(caller, "E-Write error", ios, unit, errmes);
    }
}

}  // namespace

void wreq4(int32_t eqsuni, std::string_view writetype, std::string_view model, int32_t versio,
           std::string_view modeli, int32_t nvar, std::span<const std::string> var, std::span<const int32_t> ncp,
           int32_t tnumro, int32_t totnz, std::span<const float> a, std::span<const int32_t> irn, int32_t tnumco,
           std::span<const int32_t> colptr, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WREQ4"};
    kv_callinfo::call_frame frame(name);
    // Both lengths are looked up before the first write, so a failing lookup stops the run before
    // this routine has put anything on the file. Only the "4b" branch uses them.
    const int32_t mmrli = record_length("mmrli", errmes);
    const int32_t mmrlr = record_length("mmrlr", errmes);
    // rdeq4 reads the blocks in the order written here: model, variables, NROW, NONZ, RPOS, CPTR.
    wmodel(eqsuni, writetype, model, versio, modeli, errmes);
    wrvars(eqsuni, writetype, 'c', nvar, var, ncp, errmes);
    if (writetype == "4b") {
        write_record(eqsuni, {bytes_of("NROW")}, errmes);
        // The record is 8 bytes long, the fill and then the 4 bytes of the integer; rows_4b
        // rejects a shorter one.
        write_record(eqsuni, {bytes_of(fill), std::as_bytes(std::span(&tnumro, 1))}, errmes);
        write_record(eqsuni, {bytes_of("NONZ")}, errmes);
        wr1r1b(eqsuni, a, 1, totnz, mmrlr, fill, errmes);
        write_record(eqsuni, {bytes_of("RPOS")}, errmes);
        wr1i1b(eqsuni, irn, 1, totnz, mmrli, fill, errmes);
        write_record(eqsuni, {bytes_of("CPTR")}, errmes);
        // For three columns with 2, 0 and 3 entries the pointers are 1, 3, 3. rdeq4 adds the
        // closing one itself as totnz + 1, here 6.
        wr1i1b(eqsuni, colptr, 1, tnumco, mmrli, fill, errmes);
    } else if (writetype == "ha") {
        putiv(eqsuni, "NROW", std::span(&tnumro, 1), 1, 1, 1, 1, "Number of rows in the condensed system of equations",
              errmes);
        // The array's size and the number of values used are passed separately, so a may be longer
        // than totnz.
        putrv(eqsuni, "NONZ", a, static_cast<int32_t>(a.size()), 1, totnz, 1,
              "Nonzero entries in the condensed system of equations", errmes);
        putiv(eqsuni, "RPOS", irn, static_cast<int32_t>(irn.size()), 1, totnz, 1,
              "Row numbers for nonzero entries in the condensed system of equations", errmes);
        putiv(eqsuni, "CPTR", colptr, static_cast<int32_t>(colptr.size()), 1, tnumco, 1,
              "Column pointers to arrays of nonzeros and rows atheaders NONZ and RPOS", errmes);
    }
}
