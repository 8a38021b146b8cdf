// The display settings that run on from one DISPLAY to the next (page and line reached,
// width, page length, decimals, page and row switches), one state for the run.
#pragma once

#include "rwd/displays.h"

namespace display_blocks {

struct block {
    display_settings settings;
    void reset() { *this = block(); }
};

block& vars();

}  // namespace display_blocks
