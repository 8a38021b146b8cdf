// The coefficients that the main model's update statements change, with their names; each
// change array has its coefficient's shape.
#include <algorithm>
#include <string>

#include "ormasim/storage.h"

namespace ormasim {

namespace {

struct named {
    int32_t csno;
    std::string_view name;
};

// Rows stay in ascending csno order, because updated_coefficients() promises that order and does
// not sort. The names are views of string literals and so remain valid for the whole run.
const std::vector<named>& updated() {
    static const std::vector<named> rows{
        {1, "VERNUM"},
        {10, "VDFB"}, {11, "VMFB"}, {12, "VDFP"}, {13, "VMFP"}, {14, "VDFPNC"}, {15, "VMFPNC"},
        {16, "EVOS"}, {17, "EVFB"}, {18, "EVFP"},
        {19, "MAKES"}, {20, "MAKEB"},
        {21, "VDGB"}, {22, "VMGB"}, {23, "VDGP"}, {24, "VMGP"}, {25, "VDGPNC"}, {26, "VMGPNC"},
        {27, "VDPB"}, {28, "VMPB"}, {29, "VDPP"}, {30, "VMPP"}, {31, "VDPPNC"}, {32, "VMPPNC"},
        {33, "VDIB"}, {34, "VMIB"}, {35, "VDIP"}, {36, "VMIP"}, {37, "VDIPNC"}, {38, "VMIPNC"},
        {39, "SAVE"}, {40, "VDEP"},
        {41, "VXSB"}, {42, "VFOB"}, {43, "VCIF"}, {44, "VMSB"},
        {45, "VST"},
        {46, "MDF"}, {48, "MMF"},
        {50, "MDG"}, {52, "MMG"}, {54, "MDP"}, {56, "MMP"}, {58, "MDI"}, {60, "MMI"},
        {65, "NCTAXLEV"}, {156, "CO2Q"}, {160, "DPARSUM"}, {165, "UTILPRIV"}, {166, "UTILGOV"}, {167, "UTILSAVE"},
        {235, "VTMFSD"},
        {267, "VKB"}, {276, "PIND"},
        {278, "PINDB"},
        {280, "CTGSHARE"},
        {311, "INCOMEEV"}, {312, "UTILPRIVEV"}, {313, "UTILGOVEV"}, {314, "UTILSAVEEV"},
        {315, "VPPEV"},
        {321, "PRIVEXPEV"}, {322, "GOVEXPEV"}, {323, "SAVEEV"}, {327, "UTILELASEV"},
    };
    return rows;
}

}  // namespace

// Collected from updated() on the first call and kept, so the reference stays valid for later
// callers.
const std::vector<int32_t>& updated_coefficients() {
    static const std::vector<int32_t> numbers = [] {
        std::vector<int32_t> n;
        for (const named& u : updated()) n.push_back(u.csno);
        return n;
    }();
    return numbers;
}

// Searches the rows in turn. 46 gives "MDF", while 47 has no row and gives an empty view.
// coefficient_table() relies on that emptiness twice: stored_name() then falls back to "C00047",
// and the entry's last field becomes false.
std::string_view coefficient_name(int32_t csno) {
    const auto& rows = updated();
    const auto it = std::find_if(rows.begin(), rows.end(), [csno](const named& u) { return u.csno == csno; });
    return it == rows.end() ? std::string_view() : it->name;
}

}  // namespace ormasim
