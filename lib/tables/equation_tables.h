// The equation and mapping-function groups of the model tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"
#include "tables/lengths.h"

namespace mrmgcom1 {

// Equations 1..numeq (capacity mmneq).
struct equation_columns {
    int32_t numeq = 0;
    int32_t mmneq = 0;
    column<std::string> eqnam = text_column(lengths::lleq);
    column<std::string> eqlb = text_column(lengths::llabel);
    column<std::string> eqstat = text_column(1);  // "c" in the condensed system
    column<int32_t> eqnind;                       // arguments
    column<int32_t> eqstnp;                       // first argument set in eqstn
    column<std::string> eqpgch = text_column(1);  // "y" has rows in this program
    column<int32_t> eqnsubmat;                    // submatrices
    column<int32_t> neq;                          // rows of the block
    column<int32_t> rowbf;                        // rows before the block

    template <class F>
    void each_column(F&& f) {
        f(eqnam), f(eqlb), f(eqstat), f(eqnind), f(eqstnp), f(eqpgch), f(eqnsubmat), f(neq), f(rowbf);
    }
};

// The model compiler's own equation columns.
struct equation_compiler_columns {
    column<int32_t> eqign;
    column<logical> eqsm;
    column<std::string> eqorig = text_column(6);
    column<int32_t> eqendename_lno;
    column<int32_t> eqendename_cno;
    column<int32_t> eqendformula_lno;
    column<int32_t> eqendformula_cno;
    column<int32_t> eqhomotopycsno;
};

// The argument sets of all equations one after another (capacity deqstn).
struct equation_argument_sets {
    int32_t neqstn = 0;
    int32_t deqstn = 0;
    column<int32_t> eqstn;

    template <class F>
    void each_column(F&& f) {
        f(eqstn);
    }
};

// The condensed equations and the value of each (condensed equation, condensed variable)
// pair, -1 until written; both filled by the reader of the table file.
struct condensed_equations {
    int32_t numceq = 0;
    column<std::string> ceqnam = text_column(lengths::lleq);
    column<float> ceqrinfo;  // numceq x numcvc, first index fastest
};

// Mapping functions 1..nummf (capacity mmnmf).
struct mapping_function_columns {
    int32_t nummf = 0;
    int32_t mmnmf = 0;
    column<int32_t> mfdomain;
    column<int32_t> mfcodomain;
    // "t" a generated program, "g" the interpreter, "b" both (see mf_serves)
    column<std::string> mfneededformgorpv = text_column(1);
    column<std::string> mfneededhere = text_column(1);
    column<std::string> mfpostsim = text_column(1);
    column<std::string> mfvalueschecked = text_column(1);

    template <class F>
    void each_column(F&& f) {
        f(mfdomain), f(mfcodomain), f(mfneededformgorpv), f(mfneededhere), f(mfpostsim), f(mfvalueschecked);
    }
};

// Where each function's values stand in the value store (-1 not stored), and the store.
struct mapping_function_values {
    column<int32_t> mfskippos = column<int32_t>::filled_with(-1);
    int32_t dimmfvaluesarray = 0;
    int32_t topmfvaluesarray = 0;
    column<int32_t> mfvaluesarray = column<int32_t>::filled_with(-1);
    bool mfalldonefstpas = false;  // no mapping function exists
};

void alleq(int32_t n1, std::string& errmes);
void alleqs(int32_t n1, std::string& errmes);
// The model compiler's replacing allocator of the equations ("d" keeps nothing).
void mraleq(std::string_view action, int32_t desval, std::string& errmes);
// Keeping grower of eqstn (capacity deqstn).
void mraest(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
// Allocates ("p"), grows keeping ("d") or reallocates ("dnc") the mapping functions; a
// grow to no more than mmnmf changes nothing.
void mralmf(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
// mralmf(action, max(1,n1), max(1,n1)), then mfskippos afresh, all -1.
void mgallmf(std::string_view action, int32_t n1, std::string& errmes);
// Allocates ("p") or grows ("d", keeping the used part) the value store to max(1,n1)
// entries; new entries are -1.
void mgallmfval(std::string_view action, int32_t n1, std::string& errmes);
// Whether mapping function f is needed by programs of kind `letter` ("t" or "g"): its purpose
// letter is that one, or "b", the letter the description writer gives a function both kinds use.
bool mf_serves(int32_t f, std::string_view letter);
// The first mapping function from domainsetno to codomainsetno needed for neededfor.
void findmfnumber(int32_t domainsetno, int32_t codomainsetno, std::string_view neededfor, bool& found,
                  int32_t& mfno, std::string& errmes);

}  // namespace mrmgcom1
