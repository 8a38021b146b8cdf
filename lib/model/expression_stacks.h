// The stacks of the expression machinery: operators, value types, values, indices, modes
// and functions that the statement walker pushes. Each group's arrays share one capacity
// and one top; the allocators take "p" (allocate) and "d" (grow keeping the entries).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace mrstack {

using mrmgcom1::column;
using mrmgcom1::text_column;

constexpr int32_t lleisk = 4;  // width of eisk entries

// The columns are parallel: one index addresses the same stack entry in all five, so a push has to
// fill each of them and raise tpvtsk once. Capacity and top both start at 0, which means no room
// and no entries, so mravtk has to run before the first push.
struct value_type_stack {
    int32_t mmvtsk = 0;
    int32_t tpvtsk = 0;
    column<std::string> vtsk = text_column(1);
    column<std::string> ecsk = text_column(1);
    column<std::string> eisk = text_column(lleisk);
    column<int32_t> velsk;
    column<int32_t> nsvesk;
    // Storage code reaches the columns of a group through this visitor, which is a template so
    // that it accepts columns of different element types with one generic callable.
    template <class F>
    void each_column(F&& f) {
        // The comma operator runs the calls from left to right, in declaration order. A column
        // added to the struct must be added here too, or it would not be sized along with its
        // neighbours.
        f(vtsk), f(ecsk), f(eisk), f(velsk), f(nsvesk);
    }
};

// Two text and three integer columns describe one operator entry together. They are sized as a
// unit by mraopk, and tpopsk is the only top for all of them.
struct operator_stack {
    int32_t mmopsk = 0;
    int32_t tpopsk = 0;
    column<std::string> opsk = text_column(6);
    column<std::string> opbrsk = text_column(1);
    column<int32_t> rpopsk;
    column<int32_t> rcopsk;
    column<int32_t> oelsk;
    template <class F>
    void each_column(F&& f) {
        f(opsk), f(opbrsk), f(rpopsk), f(rcopsk), f(oelsk);
    }
};

// A group with a single column still has the visitor, so grow_stack can treat it like the wider
// groups.
struct mode_stack {
    int32_t mmmosk = 0;
    int32_t tpmosk = 0;
    column<std::string> mosk = text_column(1);
    template <class F>
    void each_column(F&& f) {
        f(mosk);
    }
};

// Each of the two text columns is 12 wide and has an integer column beside it in the same entry;
// xxused completes the entry and must be set on a push as well, since an entry may be reused after
// a pop.
struct index_stack {
    int32_t mminsk = 0;
    int32_t tpinsk = 0;
    column<std::string> inisk = text_column(12);
    column<std::string> stisk = text_column(12);
    column<int32_t> innisk;
    column<int32_t> stnisk;
    column<int32_t> xxused;
    template <class F>
    void each_column(F&& f) {
        f(inisk), f(stisk), f(innisk), f(stnisk), f(xxused);
    }
};

struct operation_element_stack {
    int32_t mmoesk = 0;
    int32_t tpoesk = 0;
    column<std::string> oesk = text_column(4);
    template <class F>
    void each_column(F&& f) {
        f(oesk);
    }
};

// Has the same shape as operation_element_stack but a separate top, so the two can stand at
// different depths.
struct value_element_stack {
    int32_t mmvesk = 0;
    int32_t tpvesk = 0;
    column<std::string> vesk = text_column(4);
    template <class F>
    void each_column(F&& f) {
        f(vesk);
    }
};

struct count_stack {
    int32_t mmncsk = 0;
    int32_t tpncsk = 0;
    column<int32_t> ncsk;
    template <class F>
    void each_column(F&& f) {
        f(ncsk);
    }
};

struct value_number_stack {
    int32_t mmvnsk = 0;
    int32_t tpvnsk = 0;
    column<int32_t> vnsk;
    template <class F>
    void each_column(F&& f) {
        f(vnsk);
    }
};

// The two integer columns share tplbsk, so an entry of xlbsk and its companion in xlbsklgno are
// pushed and popped together.
struct label_stack {
    int32_t mmlbsk = 0;
    int32_t tplbsk = 0;
    column<int32_t> xlbsk;
    column<int32_t> xlbsklgno;
    template <class F>
    void each_column(F&& f) {
        f(xlbsk), f(xlbsklgno);
    }
};

// The field names depart from the pattern of the other groups: the capacity is mxvesk and the top
// is tpxves. Do not mix them up with mmvesk and tpvesk of value_element_stack, which is a base of
// the same object.
struct extra_value_stack {
    int32_t mxvesk = 0;
    int32_t tpxves = 0;
    column<std::string> xvesk = text_column(4);
    template <class F>
    void each_column(F&& f) {
        f(xvesk);
    }
};

// All ten groups are bases of one object, so their fields are reached directly, as in v.tpopsk.
// Field names must therefore stay distinct across the groups, since a name found in two bases
// would be ambiguous. That already holds for each_column, which has to be called through one
// chosen base.
struct variables : value_type_stack,
                   operator_stack,
                   mode_stack,
                   index_stack,
                   operation_element_stack,
                   value_element_stack,
                   count_stack,
                   value_number_stack,
                   label_stack,
                   extra_value_stack {
    std::string divisionecskchar = "s";  // shape of a quotient: "s" or "w"
    void reset();
};

variables& vars();

// This allocator and those after it have one signature and differ only in the group they size.
// Each has to be called for its own group, as room in one stack says nothing about another.
void mravtk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraopk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mramok(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraink(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraoek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mravek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mranck(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mravnk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mralbk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraxvk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);

}  // namespace mrstack

namespace mrpvim {

using mrmgcom1::column;
using mrmgcom1::text_column;

// One entry is a 12-wide text and an integer, both under tpfsk.
struct function_stack {
    int32_t mmfsk = 0;
    int32_t tpfsk = 0;
    column<std::string> fnsk = text_column(12);
    column<int32_t> fnnask;
    template <class F>
    void each_column(F&& f) {
        f(fnsk), f(fnnask);
    }
};

// Function name, arguments met so far and value type of the result ("i", "r").
struct walker_function_stack {
    // The fields carry the suffix mrrwof because function_stack is a base of the same object and
    // has fields with the same stems.
    int32_t mmfskmrrwof = 0;
    int32_t tpfskmrrwof = 0;
    column<std::string> fnskmrrwof = text_column(12);
    column<int32_t> fnnaskmrrwof;
    column<std::string> fnvtskmrrwof = text_column(1);
    template <class F>
    void each_column(F&& f) {
        f(fnskmrrwof), f(fnnaskmrrwof), f(fnvtskmrrwof);
    }
};

struct function_result_stack {
    int32_t mmfxsk = 0;
    int32_t tpfxsk = 0;
    column<std::string> fnvtsk = text_column(1);
    column<int32_t> fnrssk;
    column<int32_t> fnlnsk;
    template <class F>
    void each_column(F&& f) {
        f(fnvtsk), f(fnrssk), f(fnlnsk);
    }
};

// Unrelated to the template pvinc1b::value_stack: this one is an ordinary group of three parallel
// columns under the single top tppvsk.
struct value_stack {
    int32_t mmpvsk = 0;
    int32_t tppvsk = 0;
    column<std::string> pvvtsk = text_column(1);
    column<int32_t> pvrssk;
    column<int32_t> pvlnsk;
    template <class F>
    void each_column(F&& f) {
        f(pvvtsk), f(pvrssk), f(pvlnsk);
    }
};

// The constants are held as text, 20 wide, which leaves room to spare for a 32-bit integer: the
// longest, -2147483648, takes 11 characters. The fill count is pvnic, not a name starting with tp.
struct integer_constants {
    int32_t mmpvic = 0;
    int32_t pvnic = 0;
    column<std::string> pvic = text_column(20);
    template <class F>
    void each_column(F&& f) {
        f(pvic);
    }
};

// Real constants are text here as well, whereas pvinc1b::code_stacks holds its pvrc as float, so
// entries cannot be copied across without conversion.
struct real_constants {
    int32_t mmpvrc = 0;
    int32_t pvnrc = 0;
    column<std::string> pvrc = text_column(20);
    template <class F>
    void each_column(F&& f) {
        f(pvrc);
    }
};

struct integers {
    int32_t mmpvin = 0;
    int32_t pvnint = 0;
    column<int32_t> pvint;
    template <class F>
    void each_column(F&& f) {
        f(pvint);
    }
};

// Width 2 matches the pvop column of pvinc1b::code_stacks, whose operation codes take two
// characters, with a blank filling up the short ones, as in "* ".
struct operations {
    int32_t mmpvop = 0;
    int32_t pvnop = 0;
    column<std::string> pvop = text_column(2);
    template <class F>
    void each_column(F&& f) {
        f(pvop);
    }
};

// Eight groups in one object, under the same rule of distinct field names as in mrstack.
struct variables : function_stack,
                   walker_function_stack,
                   function_result_stack,
                   value_stack,
                   integer_constants,
                   real_constants,
                   integers,
                   operations {
    // Belongs to no group, so the allocators leave it alone; reset() sets it to false again.
    bool doingcode = false;
    void reset();
};

variables& vars();

void mrafsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mrafskmrrwof(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mrafxk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mragsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mragic(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mragrc(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mragin(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mragop(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);

}  // namespace mrpvim
