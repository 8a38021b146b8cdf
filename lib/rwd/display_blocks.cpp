#include "rwd/display_blocks.h"

namespace display_blocks {

block& vars() {
    static block b;
    return b;
}

}  // namespace display_blocks
