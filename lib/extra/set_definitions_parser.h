// SET definitions from other sets after "=": sets by condition (refused on the Command
// file), equality, product ("x") and RANKED, with the SUBSET statements they imply. The
// entry points the frame calls are declared with the frame.
#pragma once

#include "extra/set_statement_parser_frame.h"
