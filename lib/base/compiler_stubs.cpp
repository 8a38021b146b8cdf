/*
 * Ends a compiler-only call with its two error steps, and blanks "!" comments in place so that the
 * line keeps its declared size.
 */
#include "base/compiler_stubs.h"

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

void compiler_stubs::refuse(std::string_view name, std::string& errmes) {
    kvncal(name, errmes);
    peret(name);
}

void kvisex(std::string& line, int32_t& newlen, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVISEX"};
    kv_callinfo::call_frame frame(name);
    const std::size_t length = line.size();
    newlen = static_cast<int32_t>(length);
    std::size_t from = 0;
    while (true) {
        const std::size_t mark = line.find('!', from);
        if (mark == std::string::npos) return;
        if (mark + 1 == length) {
            line[mark] = ' ';
            newlen = static_cast<int32_t>(length) - 1;
            return;
        }
        // A single "!" starts the comment. With "AB!!CD!x", the pair first shrinks to give
        // "AB!CD!x ", then the "!" at index 5 blanks the rest and newlen becomes 5.
        if (line[mark + 1] != '!') {
            line.replace(mark, length - mark, length - mark, ' ');
            newlen = static_cast<int32_t>(mark);
            return;
        }
        // "!!": keep one "!" and go on after it.
        if (mark + 2 == length) {
            line[mark + 1] = ' ';
            newlen = static_cast<int32_t>(mark) + 1;
            return;
        }
        // The blank added at the end makes up for the erased character, so length stays valid for
        // the next pass.
        line.erase(mark + 1, 1);
        line.push_back(' ');
        --newlen;
        from = mark + 1;
    }
}
