// Compiled against the include roots of lib/files, which sits below lib/har: must not build.
#include "files/unit_pool.h"
#include "har/har_files.h"
