// Fills the slots of the program-hook table that the READ/WRITE services supply: the
// whole-item value write and the range-check front end.
#pragma once

namespace rwd_hooks {

void install();

}  // namespace rwd_hooks
