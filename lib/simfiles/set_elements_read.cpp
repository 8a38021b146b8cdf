#include "simfiles/set_elements_read.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "files/io_failures.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"
#include "model/axt_reader_io.h"

namespace {

constexpr std::string_view caller = "RDSTE2";

int32_t header_size(int32_t unit, std::string_view header, std::string& errmes) {
    int32_t ndata = 0;
    hahmd1(unit, header, ndata, errmes);
    return ndata;
}

constexpr std::string_view fill = "    ";

// Finds a tag of the "4b" style; the unit is left just after it.
bool find_tag(int32_t unit, std::string_view tag, std::string& errmes) {
    bool found = false;
    psfils(unit, tag, kvbas1_variables::vars().tfilpb, found, errmes);
    return found;
}

// STEL and ELAD are header-array headers in both styles: after the name, the type record comes
// before the block records.
bool find_header_array_header(int32_t unit, std::string_view header, std::string& errmes) {
    if (!find_tag(unit, header, errmes)) return false;
    std::vector<std::byte> type_record;
    if (const int32_t ios = sequential_blocks::read_next_record(unit, type_record); ios != 0) {
        stop_on_read_failure(caller, "E-Read error", ios, unit, errmes);
    }
    return true;
}

// The integers of a one-column header-array header at the current position (its type record
// passed over): records of the fill, the records to come, the matrix's extents, the rows and
// columns held and their values. Returns the number of rows, -1 for a header of another shape
// or one that does not fit.
int32_t read_header_array_column(int32_t unit, std::span<int32_t> to, std::string& errmes) {
    std::vector<std::byte> record;
    int32_t rows = -1;
    for (int32_t to_come = 0; to_come != 1;) {
        if (const int32_t ios = sequential_blocks::read_next_record(unit, record); ios != 0) {
            stop_on_read_failure(caller, "E-Read error", ios, unit, errmes);
        }
        constexpr std::size_t head = 4 + 7 * 4;
        if (record.size() < head) return -1;
        int32_t field[7];
        std::memcpy(field, record.data() + 4, sizeof field);
        const auto [counter, d1, d2, r1, r2, c1, c2] = field;
        const int64_t n = std::max(0, r2 - r1 + 1) * int64_t{std::max(0, c2 - c1 + 1)};
        if (d2 != 1 || d1 < 0 || static_cast<std::size_t>(d1) > to.size() || counter < 1 ||
            (to_come != 0 && counter != to_come - 1) || record.size() != head + 4 * static_cast<std::size_t>(n) ||
            (n > 0 && (r1 < 1 || r2 > d1 || c1 != 1 || c2 != 1))) {
            return -1;
        }
        if (n > 0) std::memcpy(to.data() + (r1 - 1), record.data() + head, 4 * static_cast<std::size_t>(n));
        rows = d1;
        to_come = counter;
    }
    return rows;
}

// Whether set s has known names of a known count: the file holds its names.
bool holds_names(const set_element_tables& t, std::size_t s) {
    return !t.stelst[s].empty() && t.stelst[s][0] == 'k' && t.stsz[s] >= 0;
}

// The names of the sets of known names that the file must hold.
int64_t names_expected(const set_element_tables& t) {
    int64_t expected = 0;
    for (std::size_t s = 0; s < static_cast<std::size_t>(t.numst); ++s) {
        if (holds_names(t, s)) expected += t.stsz[s];
    }
    return expected;
}

// STEL's count of names, found on the file, against the sets and the store; with the positions
// read from the file, each such set's names must lie within those found. False with errmes set.
bool names_fit(const set_element_tables& t, int64_t found, bool eladfound, std::string& errmes) {
    const int64_t expected = names_expected(t);
    if (found < expected) {
        kv_output::kv_to_out('t', 0, "NEltExpect=", m_str::str_from_int8(expected), ", NEltFound=",
                             m_str::str_from_int8(found));
        fixed::assign(errmes, "E-NEltExpect too large");
        return false;
    }
    const auto mmel = static_cast<int64_t>(t.stel.size());
    if (mmel < found) {
        kv_output::kv_to_out('t', 0, "MMEL=", m_str::str_from_int8(mmel), ", NEltFound=", m_str::str_from_int8(found));
        fixed::assign(errmes, "E-MMEL not large enough");
        return false;
    }
    for (std::size_t s = 0; eladfound && s < static_cast<std::size_t>(t.numst); ++s) {
        if (!holds_names(t, s)) continue;
        if (t.elad[s] < 1 || int64_t{t.elad[s]} + t.stsz[s] - 1 > found) {
            kv_output::kv_to_out('t', 0, "Set number ", m_str::str_from_int(static_cast<int32_t>(s) + 1));
            fixed::assign(errmes, "E-Not room for elements of set in STEL");
            return false;
        }
    }
    return true;
}

// The element part from a file of tag and block records: ELST, then ELAD and STEL when there,
// else one "Eddd" run per set of known names.
void read_sequential(int32_t lunit, set_element_tables& t, bool& eladfound, bool& avail, int32_t& sizestel,
                     std::string& errmes) {
    std::string& tfilpb = kvbas1_variables::vars().tfilpb;
    const auto n = static_cast<std::size_t>(t.numst);
    if (!find_tag(lunit, "ELST", errmes)) return;
    int32_t n1 = 0;
    r1c1bd(lunit, t.dname, t.stelst, 1, 1, n1, fill, tfilpb, errmes);
    if (n1 != t.numst) return fixed::assign(errmes, "N1 /= NUMST");
    eladfound = find_header_array_header(lunit, "ELAD", errmes);
    if (eladfound) {
        if (read_header_array_column(lunit, t.elad, errmes) != t.numst) return fixed::assign(errmes, "E-ELAD problem");
    } else {
        int32_t next = 1;
        for (std::size_t s = 0; s < n; ++s) {
            if (t.stsz[s] < 0) return fixed::assign(errmes, "E-Expect STSZ at least zero");
            const char status = t.stelst[s].empty() ? ' ' : t.stelst[s][0];
            if (status != 'k' && status != 'u') return fixed::assign(errmes, "E-Unexpected STELST:" + std::string(1, status));
            t.elad[s] = status == 'k' ? next : 0;
            if (status == 'k') next += t.stsz[s];
        }
    }
    const auto mmel = static_cast<int64_t>(t.stel.size());
    if (find_header_array_header(lunit, "STEL", errmes)) {
        int32_t found = 0;
        rhmd1v2(lunit, true, true, found, errmes);
        if (!names_fit(t, found, eladfound, errmes)) return;
        r1c1bd(lunit, t.dname2, t.stel, 12, 1, sizestel, fill, tfilpb, errmes);
        avail = true;
        return;
    }
    for (std::size_t s = 0; s < n; ++s) {
        if (!holds_names(t, s)) continue;
        const auto set = static_cast<int32_t>(s) + 1;
        if (set > 999) {
            kv_output::kv_to_out('t', 0, "Unable to write header Eddd for set ", m_str::str_from_int(set));
            return fixed::assign(errmes, "E - too many sets");
        }
        const std::string digits = std::to_string(set);
        if (!find_tag(lunit, "E" + std::string(3 - digits.size(), '0') + digits, errmes)) return;
        if (t.elad[s] < 1 || int64_t{t.elad[s]} + t.stsz[s] - 1 > mmel) {
            kv_output::kv_to_out('t', 0, " ", t.dname2, " is ", m_str::str_from_int8(mmel), " but set ",
                                 m_str::str_from_int(set), " needs ",
                                 m_str::str_from_int8(int64_t{t.elad[s]} + t.stsz[s] - 1), ".");
            return fixed::assign(errmes, "E-Not room for elements of set in STEL");
        }
        r1c1bd(lunit, t.dname2, t.stel, 12, t.elad[s], n1, fill, tfilpb, errmes);
        if (n1 != t.stsz[s]) return fixed::assign(errmes, "N1 /= STSZ(I)");
        sizestel += t.stsz[s];
    }
    avail = true;
}

}  // namespace

void rdste2(int32_t lunit, std::string_view readtype, set_element_tables& t, bool& eladfound, bool& avail,
            int32_t& sizestel, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDSTE2"};
    kv_callinfo::call_frame frame(name);
    eladfound = false;
    avail = false;
    sizestel = 0;
    if (readtype != "ha" && readtype != "4b") return fixed::assign(errmes, "E-Unexpected ReadType:" + std::string(readtype));
    const auto n = static_cast<std::size_t>(t.numst);
    if (t.numst < 0 || t.elad.size() < n || t.stelst.size() < n || t.stsz.size() < n) {
        kv_output::kv_to_out('t', 0, " ", t.dname, " is smaller than the ", m_str::str_from_int(t.numst), " sets.");
        return fixed::assign(errmes, "E-Not room for the sets in RDSTE2");
    }
    if (readtype == "4b") return read_sequential(lunit, t, eladfound, avail, sizestel, errmes);
    axt_read::texts(caller, lunit, "ELST", t.stelst.first(n), t.numst);
    eladfound = har_files::file_has_header(lunit, "ELAD");
    for (std::size_t s = 0; s < n; ++s) {
        const char status = t.stelst[s].empty() ? ' ' : t.stelst[s][0];
        if (status != 'k' && status != 'u') return fixed::assign(errmes, "E-Unexpected STELST:" + std::string(1, status));
    }
    if (eladfound) {
        axt_read::ints(caller, lunit, "ELAD", t.elad.first(n), t.numst);
    } else {
        int32_t next = 1;
        for (std::size_t s = 0; s < n; ++s) {
            t.elad[s] = t.stelst[s][0] == 'k' ? next : 0;
            if (t.stelst[s][0] == 'k') next += t.stsz[s];
        }
    }
    if (!har_files::file_has_header(lunit, "STEL")) return;
    avail = true;
    sizestel = header_size(lunit, "STEL", errmes);
    if (!names_fit(t, sizestel, true, errmes)) return;
    if (sizestel > 0) axt_read::texts(caller, lunit, "STEL", t.stel.first(static_cast<std::size_t>(sizestel)), sizestel);
}
