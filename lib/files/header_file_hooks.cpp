#include "files/header_file_hooks.h"

namespace header_file_hooks {

slots& registered() {
    static slots s;
    return s;
}

}  // namespace header_file_hooks
