// The solution arrays of the main model's variables, by shape: s(n) an index over set n,
// f(n) a fixed extent n, no index one component. Variable numbers that no row names have
// no solution array.
#include <stdexcept>

#include "ormasim/storage.h"

namespace ormasim {

namespace {

// Each helper leaves the other field at zero, so s(1) is {1, 0} and f(2) is {0, 2}. check_fixed
// and the shapes export tell the two kinds of index apart by which field is positive.
constexpr coefficient_storage::index s(int32_t setno) { return {setno, 0}; }
constexpr coefficient_storage::index f(int32_t extent) { return {0, extent}; }

// An inclusive range of variable numbers: {58, 60, ""} stands for 58, 59 and 60. The name is given
// to every number in the range, so a range of more than one number has to leave it empty.
struct numbered {
    int32_t first;
    int32_t last;
    std::string_view name;  // of a single variable; empty where the model's tables name it
};

// One shape with the variables that share it. count is a control total of variable numbers, not of
// entries: the s(78) row has four entries but a count of 6, because {155, 157, ""} alone covers
// three. Adding or removing a variable means changing count as well.
struct shape_row {
    std::vector<coefficient_storage::index> indices;
    int32_t count;
    std::vector<numbered> variables;
};

// Index order matters, since check_variable compares index k with the model's argument k: {s(1),
// f(2)} and {f(2), s(1)} would be different shapes. Rows are grouped by shape, not sorted by
// number. The counts add up to 280, which leaves 11 of the 291 numbers without an array, for
// example 7 and 8.
const std::vector<shape_row>& variable_shapes() {
    static const std::vector<shape_row> rows{
        {{s(1)}, 101,
            {{35, 35, "psave"}, {36, 36, ""}, {37, 37, "pinv"}, {38, 38, "kb"}, {44, 44, "gco2t"},
             {53, 53, "del_dvco2tra"}, {55, 55, "y"}, {56, 56, "pop"}, {57, 57, "pgov"}, {58, 60, ""},
             {61, 61, "yp"}, {62, 62, ""}, {63, 63, ""}, {81, 81, "aoreg"}, {85, 85, "afreg"}, {87, 87, ""},
             {93, 93, ""}, {94, 94, ""}, {95, 95, "del_indtaxr"}, {96, 96, "gco2q"}, {97, 97, ""},
             {98, 98, "dpsave"}, {99, 99, "dpgov"}, {100, 100, "dppriv"}, {101, 101, ""}, {102, 102, "p"},
             {103, 105, ""}, {108, 108, ""}, {115, 115, ""}, {116, 116, "qinv"}, {129, 129, "ats"},
             {130, 130, "atd"}, {141, 141, "tpreg"}, {146, 146, ""}, {147, 147, "rore"}, {148, 148, ""},
             {149, 149, ""}, {151, 151, ""}, {153, 153, ""}, {154, 154, ""}, {158, 158, "del_taxrout"},
             {159, 159, "del_taxrfu"}, {160, 160, "del_taxriu"}, {161, 161, "del_taxrpc"},
             {162, 162, "del_taxrgc"}, {163, 163, "del_taxric"}, {164, 164, "del_taxrexp"},
             {165, 165, "del_taxrimp"}, {166, 166, "del_taxrinc"}, {167, 167, "del_ctaxr"}, {168, 168, ""},
             {171, 171, ""}, {174, 174, "del_ctgshr"}, {175, 175, ""}, {182, 182, "vxwreg"},
             {183, 183, "vmwreg"}, {187, 192, ""}, {203, 203, ""}, {207, 207, ""}, {212, 212, ""},
             {216, 216, ""}, {221, 221, ""}, {222, 222, ""}, {223, 223, "del_balcar"}, {225, 225, "del_tbalry"},
             {230, 238, ""}, {239, 239, "yev"}, {240, 240, ""}, {241, 241, ""}, {243, 245, ""}, {247, 247, ""},
             {249, 249, ""}, {250, 250, ""}, {253, 253, ""}, {258, 258, ""}, {272, 272, ""}, {274, 274, ""},
             {275, 275, ""}, {282, 284, ""}, {288, 288, ""}}},
        {{}, 17,
            {{68, 68, "globalcgds"}, {69, 69, ""}, {150, 150, "rorg"}, {170, 170, ""}, {176, 179, ""},
             {193, 195, ""}, {199, 199, ""}, {205, 205, "pxwwld"}, {214, 214, ""}, {224, 224, ""},
             {246, 246, ""}, {248, 248, ""}}},
        {{s(2)}, 14,
            {{127, 127, "atm"}, {128, 128, "atf"}, {198, 198, ""}, {200, 202, ""}, {204, 204, "pxwcom"},
             {208, 210, ""}, {213, 213, ""}, {217, 219, ""}}},
        {{s(78)}, 6, {{54, 54, "del_nctaxb"}, {155, 157, ""}, {172, 172, "pyb"}, {173, 173, ""}}},
        {{s(5)}, 3, {{80, 80, "aosec"}, {84, 84, "afsec"}, {89, 89, ""}}},
        {{s(3)}, 2, {{124, 124, "pt"}, {125, 125, "qtm"}}},
        {{s(36)}, 1, {{83, 83, "afcom"}}},
        {{s(6)}, 1, {{88, 88, "afecom"}}},
        {{s(2), s(1)}, 52,
            {{1, 1, "pds"}, {3, 3, "pms"}, {17, 17, "qgd"}, {18, 18, "qgm"}, {19, 19, "pgd"}, {20, 20, "pgm"},
             {23, 23, "qpd"}, {24, 24, "qpm"}, {25, 25, "ppd"}, {26, 26, "ppm"}, {27, 27, "tpd"},
             {28, 28, "tpm"}, {29, 29, "qid"}, {30, 30, "qim"}, {31, 31, "pid"}, {32, 32, "pim"},
             {47, 47, "gco2gd"}, {48, 48, "gco2gm"}, {49, 49, "gco2pd"}, {50, 50, "gco2pm"}, {51, 51, "gco2id"},
             {52, 52, "gco2im"}, {67, 67, "qms"}, {92, 92, "qc"}, {109, 109, "ppat"}, {110, 110, "qpat"},
             {113, 113, "pgat"}, {114, 114, "qgat"}, {119, 119, "piat"}, {120, 120, "qiat"}, {132, 132, "tx"},
             {134, 134, "tm"}, {136, 136, "pr"}, {137, 137, ""}, {138, 138, ""}, {180, 180, "vxwfob"},
             {181, 181, "vmwcif"}, {197, 197, "pxw"}, {206, 206, "pmw"}, {211, 211, "qxw"}, {215, 215, "qmw"},
             {226, 226, "pm_cr"}, {227, 227, "c1_cr"}, {228, 228, "c2_cr"}, {229, 229, "c3_cr"},
             {262, 262, "CNTqpm"}, {263, 263, "CNTqpd"}, {265, 265, "CNTqgm"}, {266, 266, "CNTqgd"},
             {268, 268, "CNTqim"}, {269, 269, "CNTqid"}, {286, 286, "CNTalleffcr"}}},
        {{s(5), s(1)}, 9,
            {{76, 76, "po"}, {77, 77, "qo"}, {78, 78, "ao"}, {79, 79, ""}, {82, 82, "aoall"}, {91, 91, "pb"},
             {196, 196, "compvalad"}, {252, 252, "CNTqo"}, {277, 277, "CNTtech_ao"}}},
        {{s(6), s(1)}, 4,
            {{66, 66, "endwslack"}, {255, 255, "CNTqe"}, {257, 257, "CNTqfeer"}, {276, 276, "CNTendw"}}},
        {{s(11), s(1)}, 4, {{142, 142, "pe"}, {143, 143, "qe"}, {185, 185, ""}, {186, 186, ""}}},
        {{s(1), f(2)}, 4,
            {{261, 261, "CNTqfr"}, {264, 264, "CNTqpr"}, {267, 267, "CNTqgr"}, {270, 270, "CNTqia"}}},
        {{s(17), s(1)}, 3, {{289, 289, "vdem"}, {290, 290, "qdem"}, {291, 291, "apen"}}},
        {{s(53), s(1)}, 2, {{106, 106, "ppa"}, {107, 107, "qpa"}}},
        {{s(63), s(1)}, 2, {{111, 111, "pga"}, {112, 112, "qga"}}},
        {{s(73), s(1)}, 2, {{117, 117, "pia"}, {118, 118, "qia"}}},
        {{s(3), s(1)}, 1, {{43, 43, "qst"}}},
        {{f(1), s(1)}, 1, {{152, 152, "expand"}}},
        {{s(1), s(16)}, 1, {{169, 169, "gco2"}}},
        {{s(56), s(1)}, 1, {{242, 242, "qpev"}}},
        {{s(1), f(9)}, 1, {{285, 285, "CNTalleffr"}}},
        {{f(7), s(1)}, 1, {{287, 287, "CNTtechr"}}},
        {{s(2), s(5), s(1)}, 16,
            {{2, 2, "qfd"}, {4, 4, "qfm"}, {5, 5, "pfd"}, {6, 6, "pfm"}, {14, 14, "ps"}, {15, 15, "qca"},
             {16, 16, "pca"}, {45, 45, "gco2fd"}, {46, 46, "gco2fm"}, {64, 64, "to"}, {70, 70, "pfat"},
             {71, 71, "qfat"}, {251, 251, "CNTqca"}, {259, 259, "CNTqfm"}, {260, 260, "CNTqfd"},
             {279, 279, "CNTtech_af"}}},
        {{s(6), s(5), s(1)}, 12,
            {{9, 9, "pes"}, {10, 10, "qes"}, {11, 11, "peb"}, {12, 12, "qfe"}, {13, 13, "pfe"},
             {65, 65, "tinc"}, {75, 75, "afe"}, {90, 90, "afeall"}, {184, 184, "pfactreal"},
             {254, 254, "CNTqea"}, {256, 256, "CNTqfe"}, {278, 278, "CNTtech_afe"}}},
        {{s(2), s(1), s(1)}, 11,
            {{39, 39, "qxs"}, {40, 40, "pfob"}, {41, 41, "pcif"}, {42, 42, "pmds"}, {121, 121, "ams"},
             {122, 122, "ptrans"}, {133, 133, "txs"}, {135, 135, "tms"}, {271, 271, "CNTqxs"},
             {273, 273, "CNTqms"}, {281, 281, "CNTtech_ams"}}},
        {{s(36), s(5), s(1)}, 4, {{72, 72, "pfa"}, {73, 73, "qfa"}, {74, 74, "afa"}, {86, 86, "afall"}}},
        {{s(12), s(5), s(1)}, 1, {{144, 144, ""}}},
        {{s(3), s(2), s(1), s(1)}, 3, {{123, 123, "qtmfsd"}, {126, 126, "atmfsd"}, {280, 280, "CNTtech_atmfsd"}}},
    };
    return rows;
}

}  // namespace

// Turns the rows by shape into a table by number, with variable vcno at position vcno - 1. The
// table is created at full size first because the rows name the numbers out of order.
std::vector<variable_storage::variable> variable_table() {
    std::vector<variable_storage::variable> table(static_cast<std::size_t>(variable_count));
    // The flag serves twice: it lets the loop below notice a number named by two rows, and where
    // it is still false at the end it marks a variable without an array, which check_variable and
    // the shapes export skip.
    for (auto& v : table) v.stored = false;
    for (const shape_row& row : variable_shapes()) {
        // Counts over all ranges of one row and starts again at zero for the next.
        int32_t n = 0;
        for (const numbered& v : row.variables) {
            // vcno and n advance together, so {58, 60, ""} fills positions 57 to 59 and adds 3 to
            // n.
            for (int32_t vcno = v.first; vcno <= v.last; ++vcno, ++n) {
                // at() throws for a number outside 1..291. That includes 0, because -1 cast to an
                // unsigned size becomes a huge position.
                auto& t = table.at(static_cast<std::size_t>(vcno - 1));
                // Has to come before the assignment, which sets the flag to true and replaces
                // whatever the entry held.
                if (t.stored) throw std::logic_error("variable stored twice");
                t = {v.name, row.indices, true};
            }
        }
        // Finds a mistyped range that overlaps nothing: with {230, 238} shortened to {230, 237}
        // the first row would reach 100 instead of 101 and throw.
        if (n != row.count) throw std::logic_error("variable shape row of the wrong count");
    }
    return table;
}

}  // namespace ormasim
