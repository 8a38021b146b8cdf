// The model compiler's code-generation state (module `mrcddec`): the model name and five
// growable tables. The generated programs carry it without setting or growing it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace mrcddec {

struct variables {
    std::string modnam = std::string(128, ' ');  // the model name
    int32_t lmodnm = 0;                          // its length
    int32_t mmiitv = 0;
    mrmgcom1::column<int32_t> iitval;
    int32_t mmniit = 0;
    mrmgcom1::column<int32_t> iitnm;
    mrmgcom1::column<int32_t> iitos;
    mrmgcom1::column<int32_t> iitsn1;
    mrmgcom1::column<int32_t> iitsn2;
    mrmgcom1::column<int32_t> iitvst;
    int32_t mmclsk = 0;
    mrmgcom1::column<int32_t> clsk;
    mrmgcom1::column<std::string> cdecsk = mrmgcom1::text_column(1);
    int32_t mmcesk = 0;
    mrmgcom1::column<std::string> cesk = mrmgcom1::text_column(1);
    int32_t mmcdln = 0;
    mrmgcom1::column<std::string> codeln = mrmgcom1::text_column(90);
    void reset();
};

variables& vars();

// "p" allocates, "d" grows keeping the entries (MINVAL when DESVAL cannot be had).
void mraitv(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mranit(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraclk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mracek(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mracdl(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);

}  // namespace mrcddec
