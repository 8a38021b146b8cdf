/*
 * Holds the one shared copy of the Command file's raw lines and statement store, and allocates and
 * frees both. The raw lines and the store have separate flags, so the lines can be freed while the
 * statements stay in use. Asking for a store that exists, or freeing lines that do not, is treated
 * as an error and not ignored.
 */
#include "cmdfile/kvcm.h"

#include <algorithm>
#include <new>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace kvcm {

namespace {

constexpr int32_t allocation_status = 5014;  // a store already allocated, or memory exhausted
constexpr int32_t deallocation_status = 1;   // a store freed that is not allocated

// A negative size gives empty arrays, but mmcm and mmcmch record the numbers as passed.
void size_store(statement_store& s, int32_t n1, int32_t n2) {
    s.cmst.assign(static_cast<std::size_t>(std::max(n1, 0)), 0);
    s.cmen.assign(static_cast<std::size_t>(std::max(n1, 0)), 0);
    s.cmch.assign(static_cast<std::size_t>(std::max(n2, 0)), ' ');
    s.mmcm = n1;
    s.mmcmch = n2;
}

}  // namespace

std::string_view statement_store::text(int32_t i) const {
    // A taken statement has a negative start, so the sign is dropped first. With st = -11 and en =
    // 20 the view covers cmch[10] to cmch[19]. It points into cmch and must not be kept across a
    // resizing of the store.
    const int32_t first = st(i) < 0 ? -st(i) : st(i);
    return std::string_view(cmch).substr(static_cast<std::size_t>(first - 1),
                                         static_cast<std::size_t>(en(i) - first + 1));
}

module& vars() {
    static run_state::registered<module> m;
    return m;
}

void kvalcm(std::string_view action, int32_t n1, int32_t n2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVALCM"};
    kv_callinfo::call_frame frame(name);
    module& m = vars();
    const std::string_view act = fixed::trim(action);
    if (act != "p" && act != "d") {
        error_text::stop_with_errmes("KVALCM", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    // "d" sizes the store afresh, allocated or not; "p" allocates a store that must not exist.
    if (act == "d" && m.store_allocated) {
        // Clearing the flag here lets "d" pass the test below and go on to allocate like "p".
        size_store(m.store, 0, 0);
        m.store_allocated = false;
    }
    if (m.store_allocated) {
        termination::error_stop("KVALCM", errmes, termination::allocation_error, allocation_status);
    }
    try {
        size_store(m.store, n1, n2);
    } catch (const std::bad_alloc&) {
        termination::error_stop("KVALCM", errmes, termination::allocation_error, allocation_status);
    }
    m.store_allocated = true;
}

void kvalcmfl(int32_t nlines, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVALCMFL"};
    kv_callinfo::call_frame frame(name);
    module& m = vars();
    m.cmflines.clear();
    try {
        // numcmflines, the reader's loop bound, is not changed here; only dimcmflines follows the
        // new size.
        m.cmflines.assign(static_cast<std::size_t>(std::max(nlines, 0)), fixed::blanks(raw_line_length));
    } catch (const std::bad_alloc&) {
        termination::error_stop("KVALCMFL", errmes, termination::allocation_error, allocation_status);
    }
    m.dimcmflines = nlines;
    m.lines_allocated = true;
}

void kvdacmfl(std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDACMFL"};
    kv_callinfo::call_frame frame(name);
    module& m = vars();
    if (!m.lines_allocated) {
        termination::error_stop("KVDACMFL", errmes, termination::deallocation_error, deallocation_status);
    }
    // clear destroys the strings; shrink_to_fit asks for the vector's own memory back as well.
    m.cmflines.clear();
    m.cmflines.shrink_to_fit();
    m.dimcmflines = 0;
    m.numcmflines = 0;
    m.lines_allocated = false;
}

}  // namespace kvcm
