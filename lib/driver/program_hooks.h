// What library code needs of the generated program and of layers not built yet, as one
// table of callables: the program (or, for now, a test) fills the slots it supplies. The
// coefficient hooks allocate and free the program's own arrays; the range check, the
// value writer, the scratch copies and the hand-over of a variable's solution belong to
// the statement services and the multi-step control, which fill their slots when built.
// A slot left empty stops the run when it is called.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace program_hooks {

// The arguments of the range check of one coefficient's values.
struct range_check {
    int32_t csno = 0;
    std::string when = "s";  // "s" initial values, "u" after an update
    int32_t kstepa = 1;
    int32_t kmstsl = 1;
    int32_t ksinta = 1;
    bool autacc = false;
    bool postsimpass3 = false;
    float silen = 1.0f;
    float minsil = 0.1f;
    std::string minsfl = "s";
    bool udrtst = false;
    bool inrtst = false;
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

struct table {
    std::function<void(bool alloc, bool init, int32_t csno, std::string& errmes)> mgal1cv2;
    std::function<void(int32_t csno, std::string& errmes)> mgda1c;
    std::function<void(std::string_view action, int32_t thiscsno, std::string& errmes)> mgrwcsscr;
    std::function<void(const range_check& request, bool& rtsiok, bool& contsi, std::string& errmes)> mgpcuv;
    std::function<void(const value_write& request, std::string& errmes)> mgwcuvv;
    // The components of variable vcno, from values(startpos) on, into its solution array.
    std::function<void(int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes)>
        mg1datcv;
    void reset() { *this = table(); }
};

table& vars();

}  // namespace program_hooks

// Allocates coefficient csno (alloc) or re-initialises an allocated one; nothing when it
// is already allocated.
void mgal1cv2(bool alloc, bool init, int32_t csno, std::string& errmes);
void mgal1c(int32_t csno, std::string& errmes);  // mgal1cv2(true, true, csno)
// Frees coefficient csno when it is allocated.
void mgda1c(int32_t csno, std::string& errmes);
// The scratch copy of one coefficient: "w" writes it, "r" reads it back.
void mgrwcsscr(std::string_view action, int32_t thiscsno, std::string& errmes);
void mgpcuv(const program_hooks::range_check& request, bool& rtsiok, bool& contsi, std::string& errmes);
void mgwcuvv(const program_hooks::value_write& request, std::string& errmes);
void mg1datcv(int32_t vcno, std::span<const float> values, int32_t startpos, std::string& errmes);
