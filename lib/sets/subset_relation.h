// The subset relation between sets (mrsmis, mrsmns) lives with the READ/WRITE services that
// came first; the set statements reach it through this header so there is one copy.
#pragma once

#include "rwd/subset_relation.h"
