// Deletes the file named by the first argument with kvd1fl, failure fatal. The run is
// expected to end in kvd1fl; returning is reported with status 99.
#include <string>

#include "base/kv_callinfo.h"
#include "base/os_services.h"

#include "support/child_programs.h"

int child_programs::os_delete_fail(int argc, char** argv) {
    if (argc != 2) return 2;
    kv_callinfo::init_callinfo(0.05f, false, 55);
    std::string errmes(80, ' ');
    kvd1fl(argv[1], true, errmes);
    return 99;
}
