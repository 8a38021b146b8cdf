// The SET and SUBSET groups of the model tables and their allocators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"
#include "tables/lengths.h"

namespace mrmgcom1 {

// The mark of a subset-map start or offset not yet set.
constexpr int64_t start_not_set = -9653;

// Sets 1..numst; the model's description of each set (capacity mmnst).
struct set_columns {
    int32_t numst = 0;
    int32_t mmnst = 0;
    column<std::string> stnam = text_column(lengths::llst);
    column<int32_t> stszub;                      // upper bound of the size
    column<std::string> stszst = code_column();  // how the size is given
    column<int32_t> stadd;                       // position in pvinc3::stel of the first element
    column<std::string> stnamedby = code_column("u");  // "u" the model, "s" the system
    column<std::string> stelst = code_column();  // "k" element names known, "u" not (yet)
    column<int32_t> stszcn;                      // coefficient giving the size
    column<int32_t> stelfn;                      // logical file of the element names
    column<std::string> stelhd = text_column(lengths::llrec);
    column<std::string> sttp = code_column();       // "i" intertemporal, "n" not
    column<std::string> stpostsim = code_column();  // "y" post-simulation, "n" not
    column<int32_t> stiscn;                      // start: coefficient, 0 integer, <0 definition code
    column<int32_t> stiecn;                      // end: the same
    column<int32_t> stisin;
    column<int32_t> stiein;
    column<std::string> stistm = text_column(lengths::llistm);
    column<std::string> stlb = text_column(lengths::llabel);

    template <class F>
    void each_column(F&& f) {
        f(stnam), f(stszub), f(stszst), f(stadd), f(stnamedby), f(stelst), f(stszcn), f(stelfn), f(stelhd);
        f(sttp), f(stpostsim), f(stiscn), f(stiecn), f(stisin), f(stiein), f(stistm), f(stlb);
    }
};

// What the current run knows of each set.
struct set_run_columns {
    column<int32_t> ssz = column<int32_t>::filled_with(-1);  // size, -1 while not known
    column<int32_t> stist;                                   // start time of an intertemporal set
    column<std::string> stelstorig = code_column();          // stelst as read
    column<int64_t> eladi8;  // 64-bit copy of stadd, between setupeladi8 and dealleladi8

    template <class F>
    void each_column(F&& f) {
        f(ssz), f(stist), f(stelstorig);
    }
};

// Subsets 1..numss, one per SUBSET statement (capacity mmnss).
struct subset_columns {
    int32_t numss = 0;
    int32_t mmnss = 0;
    column<int32_t> ssltsn;  // small set
    column<int32_t> ssbgsn;  // big set
    column<int32_t> ssenfn;  // logical file of the element numbers
    column<std::string> ssenhd = text_column(lengths::llrec);
    column<std::string> sstp = code_column();       // kind of SUBSET statement
    column<std::string> sspostsim = code_column();  // "y" post-simulation, "n" not

    template <class F>
    void each_column(F&& f) {
        f(ssltsn), f(ssbgsn), f(ssenfn), f(ssenhd), f(sstp), f(sspostsim);
    }
};

// The subset maps' places: ssmpst has mmnss+1 entries, ssios mmnss.
struct subset_run_columns {
    column<int64_t> ssmpst = column<int64_t>::filled_with(start_not_set);  // start in pvinc6::ssmp
    column<int64_t> ssios = column<int64_t>::filled_with(start_not_set);   // offset in the big set
    column<int32_t> ssmpsti4;  // 32-bit snapshots of ssmpst and ssios (subset_maps.h)
    column<int32_t> ssiosi4;
};

// Allocates ("p"), grows keeping ("d") or reallocates ("dnc") the SET group; a grow to no
// more than mmnst changes nothing. The per-run set columns grow alongside.
void mralst(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
// mralst(action, max(n1,1), max(n1,1)), then the per-run columns afresh, every size -1.
void allst(std::string_view action, int32_t n1, std::string& errmes);
// allst("d", n1) for the sets an earlier run's file brings, keeping stelstorig of sets
// 1..numst: how the model's sets get their names decides later which set headers the
// updated data files copy.
void grow_sets_for_file(int32_t n1, std::string& errmes);
// The same for the SUBSET group.
void mralss(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void allss(std::string_view action, int32_t n1, std::string& errmes);

// eladi8 = stadd of every set (0 beyond numst), built afresh.
void setupeladi8(std::string& errmes);
void dealleladi8(std::string& errmes);

// True when set `setno` is post-simulation ("y"), false for "n"; any other letter stops.
bool stispostsim(int32_t setno, std::string& errmes);

}  // namespace mrmgcom1
