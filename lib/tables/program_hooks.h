// The library reaches the generated program only through its ten fixed hooks, filled in
// `program_hooks::vars()` by the program (or a test). Library code calls the free functions
// of the same names below; a hook left empty stops the run when it is called.
//
// `program_hooks::services()` holds the few library services that a lower layer (model
// tables, statement services) must call but a higher layer provides: the layer that provides
// one registers it in `library_services()` (lib/rwd/registrations.cpp), the slots start
// filled with those and a test may replace them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "tables/pointer_records.h"

namespace program_hooks {

// A view of coefficient or variable number into the four pointer records.
using view_hook = std::function<void(int32_t number, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
                                     mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp,
                                     std::string& errmes)>;
// The post-simulation status ("y" or "n") of a set, subset or coefficient.
using status_hook = std::function<void(int32_t number, std::string& ch, std::string& errmes)>;

// The ten hooks a generated program hands the library.
struct table {
    view_hook mgctp;  // coefficient csno
    std::function<void(int32_t csno, std::string& errmes)> mgal1c;
    std::function<void(bool alloc, bool init, int32_t csno, std::string& errmes)> mgal1cv2;
    std::function<void(int32_t csno, std::string& errmes)> mgda1c;
    std::function<void(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
                       std::string& errmes)>
        mgutp;        // update-change array of coefficient csno
    view_hook mgvtp;  // solution array of variable vcno
    status_hook mrsstp;
    status_hook mrsssp;
    status_hook mrscsp;
    std::function<void(int32_t eqnum, std::string& text, int32_t& ltext, std::string& errmes)> kveqn1;
    void reset() { *this = table(); }
};

table& vars();

// The arguments of the range check of one coefficient's values. The two test settings are
// the Command file's letters: udrtst "u", "e", "b", "n" or "w"; inrtst "y", "n" or "w".
struct range_check {
    int32_t csno = 0;
    std::string when = "s";  // "s" initial values, "u" after an update
    int32_t kstepa = 1;      // step within the pass
    int32_t kmstsl = 1;      // multi-step calculation within the subinterval
    int32_t ksinta = 1;      // subinterval
    bool autacc = false;
    bool postsimpass3 = false;
    double silen = 1.0;
    float minsil = 0.1f;
    std::string minsfl = "s";
    std::string udrtst = "b";
    std::string inrtst = "y";
};

// One coefficient's or variable's values written whole (as one header for "har").
struct value_write {
    std::string csvctp;  // "cs" or "vc"
    int32_t csvcno = 0;
    std::string writeto;  // "har"
    int32_t wrun = 0;
    std::string headin;
    std::string speclname;
    bool writetextarrayheading = false;
    bool writereal = false;
};

// Services the model tables and statement services call across the layers above them.
struct service_slots {
    // The range check and the value writer of the READ/WRITE services.
    std::function<void(const range_check& request, bool& rtsiok, bool& contsi, std::string& errmes)> mgpcuv;
    std::function<void(const value_write& request, std::string& errmes)> mgwcuvv;
    // The components of variable vcno, from values(startpos) on, into its solution array
    // (the sets' copy routine; the solution storage of the model tables calls it).
    std::function<void(int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes)>
        mg1datcv;
    // The scratch copy of one coefficient of the multi-step control: "w" writes it, "r"
    // reads it back (the driver registers the multi-step control's copy).
    std::function<void(std::string_view action, int32_t thiscsno, std::string& errmes)> mgrwcsscr;
    void reset();  // back to the library's own services
};

service_slots& services();
// The library's own services, as the layers that provide them registered them.
service_slots& library_services();

}  // namespace program_hooks

// The generated program's hooks.
void mgctp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes);
// Allocates coefficient csno (alloc) or re-initialises an allocated one; nothing when it
// is already allocated.
void mgal1cv2(bool alloc, bool init, int32_t csno, std::string& errmes);
void mgal1c(int32_t csno, std::string& errmes);  // mgal1cv2(true, true, csno)
// Frees coefficient csno when it is allocated.
void mgda1c(int32_t csno, std::string& errmes);
void mgutp(int32_t csno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp, std::string& errmes);
void mgvtp(int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes);
// Post-simulation status of a set, subset or coefficient: "y" or "n"; any other answer
// stops the run.
void mrsstp(int32_t setno, std::string& ch, std::string& errmes);
void mrsssp(int32_t ssno, std::string& ch, std::string& errmes);
void mrscsp(int32_t csno, std::string& ch, std::string& errmes);
// The text that names row eqnum of the equation system, and its used length.
void kveqn1(int32_t eqnum, std::string& text, int32_t& ltext, std::string& errmes);

// The library services of `program_hooks::services()`.
void mgpcuv(const program_hooks::range_check& request, bool& rtsiok, bool& contsi, std::string& errmes);
void mgwcuvv(const program_hooks::value_write& request, std::string& errmes);
void mg1datcv(int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes);
void mgrwcsscr(std::string_view action, int32_t thiscsno, std::string& errmes);
