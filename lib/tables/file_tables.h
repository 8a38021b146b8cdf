// The file, read, write, display and transfer groups of the model tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/coefficient_tables.h"
#include "tables/column.h"
#include "tables/lengths.h"

namespace mrmgcom1 {

constexpr int32_t max_actual_files = 9;         // actual files attached to one logical file
constexpr int32_t cvwritetable_entries = 10000;  // fixed, not growable

using actual_names = std::array<std::string, max_actual_files>;
using actual_statuses = std::array<std::string, max_actual_files>;

// Logical files 1..numfl (capacity mmnfl).
struct file_columns {
    int32_t numfl = 0;
    int32_t mmnfl = 0;
    column<std::string> fllnam = text_column(lengths::llfln);
    column<std::string> flstat = text_column(1);
    column<std::string> flanam = text_column(lengths::llfan);
    column<std::string> fltyp = text_column(lengths::llfltyp);  // "old", "new", "wuv"; "und" while parsed
    column<std::string> fltoo = text_column(3);                 // "row", "col", "sse", "sso"
    column<std::string> flfm = text_column(1);                  // "h", "t", "g"; "u" while parsed
    column<std::string> flspsp = text_column(1);                // spreadsheet separator
    column<std::string> fludst = text_column(1);                // "y" receives updated data
    column<logical> flsm;
    column<std::string> fllb = text_column(lengths::llabel);

    template <class F>
    void each_column(F&& f) {
        f(fllnam), f(flstat), f(flanam), f(fltyp), f(fltoo), f(flfm), f(flspsp), f(fludst), f(flsm), f(fllb);
    }
};

struct file_run_columns {
    column<actual_names> afn = column<actual_names>::filled_with(blank_array<max_actual_files>(512));
    column<actual_statuses> afs = column<actual_statuses>::filled_with(blank_array<max_actual_files>(1));
    column<int32_t> flrls;                          // record length, 0 default
    column<std::string> fludh1 = text_column(lengths::llrec);
    column<int32_t> flntru;
    column<std::string> fltempcopy = code_column("n");  // "y" a temporary copy is used

    template <class F>
    void each_column(F&& f) {
        f(afn), f(afs), f(flrls), f(fludh1), f(flntru), f(fltempcopy);
    }
};

// READ statements 1..numrd (capacity mmnrd).
struct read_columns {
    int32_t numrd = 0;
    int32_t mmnrd = 0;
    column<int32_t> rdcsn;                        // coefficient read
    column<int32_t> rdfln;                        // file read from
    column<std::string> rdinit = text_column(1);  // "y" done in the preliminary pass
    column<std::string> rdud = text_column(1);
    column<std::string> rdtp = text_column(1);    // "e" values of a set mapping
    column<std::string> rdifheaderexists = text_column(1);
    column<std::string> rdhd = text_column(lengths::llrec);
    column<per_argument> rdarg;
    column<per_argument> rdseteltisin;
    column<std::string> rdlnm = text_column(70);

    template <class F>
    void each_column(F&& f) {
        f(rdcsn), f(rdfln), f(rdinit), f(rdud), f(rdtp), f(rdifheaderexists), f(rdhd), f(rdarg), f(rdseteltisin);
        f(rdlnm);
    }
};

struct read_run_columns {
    column<int32_t> rddrls;                       // record length of a text read, 0 default
    column<std::string> rdtxor = text_column(1);  // text layout used
    template <class F>
    void each_column(F&& f) {
        f(rddrls), f(rdtxor);
    }
};

// WRITE statements 1..numwr (capacity mmnwr).
struct write_columns {
    int32_t numwr = 0;
    int32_t mmnwr = 0;
    column<std::string> wrlb = text_column(lengths::llabel);
    column<int32_t> wrcsn;                         // coefficient or variable; <= 0 sets
    column<int32_t> wrfln;                         // file written to, -1 the terminal
    column<std::string> wrvltp = text_column(1);   // "T", "c", "v"
    column<std::string> wrhd = text_column(lengths::llrec);
    column<std::string> wrln = text_column(70);
    column<per_argument> wrarg;
    column<per_argument> wrseteltisin;
    column<logical> wrvar;                         // wrcsn is a variable
    column<std::string> wrtp = text_column(1);     // "S" all sets, "s" one set
    column<std::string> wrmaptp = text_column(1);  // nonblank: a set mapping
    column<std::string> wrtabletype = text_column(1);  // "n" not a TABLE write
    column<int32_t> numcvwritetable;               // its entries in cvwritetable

    template <class F>
    void each_column(F&& f) {
        f(wrlb), f(wrcsn), f(wrfln), f(wrvltp), f(wrhd), f(wrln), f(wrarg), f(wrseteltisin), f(wrvar), f(wrtp);
        f(wrmaptp), f(wrtabletype), f(numcvwritetable);
    }
};

struct write_tables {
    int32_t totcvwritetable = 0;
    std::vector<int32_t> cvwritetable = std::vector<int32_t>(cvwritetable_entries);
};

// The model compiler's own columns of reads, writes and displays.
struct statement_io_compiler_columns {
    column<std::string> rdastp = text_column(1);
    column<logical> rdsm;
    column<std::string> wrastp = text_column(1);
    column<logical> wrsm;
    column<std::string> dsastp = text_column(1);
    column<logical> dssm;
};

// DISPLAY statements 1..numds (capacity mmnds).
struct display_columns {
    int32_t numds = 0;
    int32_t mmnds = 0;
    column<std::string> dslb = text_column(lengths::llabel);
    column<int32_t> dscsn;  // coefficient, or minus the variable
    column<per_argument> dsarg;
    column<per_argument> dsseteltisin;

    template <class F>
    void each_column(F&& f) {
        f(dslb), f(dscsn), f(dsarg), f(dsseteltisin);
    }
};

// TRANSFER statements 1..numtr (capacity mmntr).
struct transfer_columns {
    int32_t numtr = 0;
    int32_t mmntr = 0;
    column<std::string> trhd = text_column(lengths::llrec);
    column<int32_t> trfln1;  // file copied from
    column<int32_t> trfln2;  // file copied to
    column<std::string> trifheaderexists = text_column(1);

    template <class F>
    void each_column(F&& f) {
        f(trhd), f(trfln1), f(trfln2), f(trifheaderexists);
    }
};

// Replacing allocators ("d" frees and allocates afresh, keeping nothing; any other action
// allocates) and the driver's plain ones.
void mralfl(std::string_view action, int32_t desval, std::string& errmes);
void allfl(int32_t n1, std::string& errmes);
void mrmgalrd(std::string_view action, int32_t desval, std::string& errmes);
void mgalrd(int32_t n1, std::string& errmes);
void mrmgalwr(std::string_view action, int32_t desval, std::string& errmes);
void mgalwr(int32_t n1, std::string& errmes);
void mgalds(int32_t n1, std::string& errmes);
// The model compiler's replacing allocators, with its own columns.
void mralrd(std::string_view action, int32_t desval, std::string& errmes);
void mralwr(std::string_view action, int32_t desval, std::string& errmes);
void mralds(std::string_view action, int32_t desval, std::string& errmes);
void mraltr(std::string_view action, int32_t desval, std::string& errmes);
void alltr(int32_t n1, std::string& errmes);

// The columns of WRITE wrno with the TABLE qualifier (coefficient numbers, variables as minus
// their numbers): its entries of cvwritetable, after those of the earlier table WRITEs;
// none for any other WRITE.
std::span<const int32_t> table_columns(int32_t wrno);

}  // namespace mrmgcom1
