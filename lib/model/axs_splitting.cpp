/*
 * Cuts the statement file into one temporary file per loop and later tells the LOOP records which
 * of these files to read from. Both passes follow the nesting with a stack of units whose top is
 * the current level. They share only unit_list: split_axs_loops fills it in begin-record order,
 * and assign_loop_axs_files takes its entries in that same order, so splitting has to come first
 * and the LOOP records must stand in statement-file order.
 */
#include "model/axs_splitting.h"

#include <cstddef>
#include <filesystem>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/record_conventions.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "tables/mrmgcom1.h"

namespace axs_splitting {

void module::reset() { *this = module(); }

module& vars() {
    static run_state::registered<module> m;
    return m;
}

namespace {

constexpr std::string_view split_caller = "split_axs_loops";
// 4 blanks + 2 letters of kind + 4 bytes of number + 1 letter = 11, so the kind is at offsets 4
// and 5 and the begin or end letter at offset 10.
constexpr std::size_t marker_length = 11;

// A fresh split file, created exclusively, open for writing records; 0 when the run stops
// under an error hook.
int32_t new_split_file(std::string& errmes) {
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    std::string tmpnam(512, ' ');
    kvlahtmn(".taxs", tmpnam, errmes);
    const std::string fname(fixed::trim(tmpnam));
    units::open_options o;
    // An open as an old file needs the file to exist, so the name from kvlahtmn must already stand
    // for a created file.
    o.status = units::file_status::old_file;
    o.action = units::file_action::readwrite;
    o.form = units::file_form::unformatted;
    const int32_t ios = units::open(unit, fname, o);
    if (ios != 0) {
        // The file is not yet registered for deletion at this point, so a failed open has to
        // remove it here.
        std::error_code ignored;
        std::filesystem::remove(fname, ignored);
        kv_output::kv_to_out_1('t', 0, units::message());
        fixed::assign(errmes, "E-Unable to open temporary file " + fname);
        termination::error_stop(split_caller, errmes, termination::ordinary_error, ios, unit);
    }
    termination_types::add_file_handle(unit, "AXS split", "delete", fname);
    std::string no_description(6, ' ');
    kvuni2("tempcopy", unit, no_description, errmes);
    return unit;
}

bool write_to(int32_t unit, const std::vector<std::byte>& record, std::string& errmes) {
    // Unit 0 is the bottom of the caller's stack, the level outside every loop; its records are
    // dropped and this counts as success.
    if (unit == 0) return true;
    const int32_t ios = units::write_record(unit, record);
    if (ios == 0) return true;
    kv_output::kv_to_out_1('t', 0, units::message());
    fixed::assign(errmes, "E-Write error on AXS split file");
    termination::error_stop(split_caller, errmes, termination::write_error, ios, unit);
}

[[noreturn]] void stack_not_done(std::string_view caller, int32_t error_type, std::string& errmes) {
    fixed::assign(errmes, "E-Stack not done");
    termination::error_stop(caller, errmes, error_type);
}

}  // namespace

void split_axs_loops(int32_t axsun, std::string_view axsfile) {
    static const kv_callinfo::routine_name name{"split_axs_loops"};
    kv_callinfo::call_frame frame(name);
    std::string errmes(70, ' ');
    auto& m = vars();
    m.unit_list = kv_list_int::create_list_int(20, "unit_list");
    // The records outside every loop are not copied: nothing would read that copy.
    kv_list_int::list_int_append(m.unit_list, axsun);
    std::vector<int32_t> stack{0};

    int32_t acrecl = 0;
    bool openok = false;
    opseq(axsun, axsfile, "old", "unformatted", 0, acrecl, openok, errmes);
    if (!openok) {
        fixed::assign(errmes, "E-Unable to open essential file " + std::string(fixed::trim(axsfile)));
        termination::error_stop(split_caller, errmes, termination::ordinary_error);
    }

    std::vector<std::byte> record;
    for (;;) {
        const int32_t ios = units::read_record(axsun, record);
        if (ios == units::iostat_end_of_file) break;
        if (ios != 0) {
            kv_output::kv_to_out_1('t', 0, units::message());
            fixed::assign(errmes, "Bad Read in axs file");
            termination::error_stop(split_caller, errmes, termination::read_error, ios, axsun);
        }
        // Written before the marker is looked at, so a begin record still goes to the enclosing
        // level and an end record to the loop it closes. For begin 1, A, begin 2, B, end 2, C, end
        // 1, the first file gets begin 1, A, begin 2, C, end 1 and the second begin 2, B, end 2.
        if (!write_to(stack.back(), record, errmes)) return;
        // The length is tested first, as shorter records have no bytes at these offsets.
        if (record.size() != marker_length || record[4] != std::byte{'l'} || record[5] != std::byte{'p'}) continue;
        if (record[10] == std::byte{'b'}) {
            const int32_t unit = new_split_file(errmes);
            // The second copy of the begin record, this time as the first record of the loop's own
            // file.
            if (unit == 0 || !write_to(unit, record, errmes)) return;
            kv_list_int::list_int_append(m.unit_list, unit);
            stack.push_back(unit);
        } else if (record[10] == std::byte{'e'}) {
            // Only the bottom 0 is left, and popping it would leave the next record no level to go
            // to.
            if (stack.size() == 1) {
                kv_output::kv_to_out('t', 0, " %% LOOP end record without its begin record in file '",
                                     units::file_name(axsun), "'.");
                return stack_not_done(split_caller, termination::ordinary_error, errmes);
            }
            stack.pop_back();
        }
    }

    // Starts at 2 because entry 1 is the statement file itself, which is closed below instead of
    // rewound.
    for (int32_t i = 2; i <= kv_list_int::list_int_size(m.unit_list); ++i) {
        const int32_t unit = kv_list_int::list_int_get(m.unit_list, i);
        const int32_t ios = units::rewind(unit);
        if (ios != 0) {
            kv_output::kv_to_out_1('t', 0, units::message());
            fixed::assign(errmes, "E-Write error on AXS split file");
            termination::error_stop(split_caller, errmes, termination::write_error, ios, unit);
        }
    }
    clfile(axsun, "keep", errmes);
}

void assign_loop_axs_files(int32_t numloop) {
    static const kv_callinfo::routine_name name{"assign_loop_axs_files"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "assign_loop_axs_files";
    std::string errmes(70, ' ');
    auto& m = vars();
    auto& loops = mrmgcom1::vars().loopigarray;
    // A model without loops leaves here, before unit_list is required to be filled.
    if (numloop == 0) return;
    if (numloop < 0 || numloop > static_cast<int32_t>(loops.size()) || m.unit_list.list_size < 1) {
        fixed::assign(errmes, "E-Unexpected number of LOOP records");
        termination::error_stop(caller, errmes, termination::internal_error);
    }
    // The bottom is the statement file's unit here, not 0, because records after an outermost end
    // record are read from there.
    std::vector<int32_t> stack{kv_list_int::list_int_get(m.unit_list, 1)};
    int32_t next = 2;
    for (int32_t i = 1; i <= numloop; ++i) {
        mrmgcom1::tploopig& loop = loops[static_cast<std::size_t>(i - 1)];
        if (loop.beginendtype == "b") {
            if (next > kv_list_int::list_int_size(m.unit_list)) {
                kv_output::kv_to_out_1('t', 0,
                                       " %% The AXT file has more LOOP begin records than the AXS file has loops.");
                fixed::assign(errmes, "E-LOOP records of the AXS and AXT files differ");
                termination::error_stop(caller, errmes, termination::ordinary_error);
            }
            // With units 10, 21, 22 in the list, the records b, b, e, e get 21, 22, 21, 10.
            stack.push_back(kv_list_int::list_int_get(m.unit_list, next++));
        } else if (loop.beginendtype == "e") {
            if (stack.size() == 1) return stack_not_done(caller, termination::internal_error, errmes);
            stack.pop_back();
        }
        // Taken after the push or pop, so the record gets the level that holds after it.
        loop.switch_axsun = stack.back();
    }
    // More than the bottom entry left means that a begin record had no end record among the
    // numloop records.
    if (stack.size() != 1) stack_not_done(caller, termination::internal_error, errmes);
}

}  // namespace axs_splitting
