#include "simfiles/set_elements_read.h"

#include <numeric>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "model/axt_reader_io.h"

namespace {

constexpr std::string_view caller = "RDSTE2";

int32_t header_size(int32_t unit, std::string_view header, std::string& errmes) {
    int32_t ndata = 0;
    hahmd1(unit, header, ndata, errmes);
    return ndata;
}

}  // namespace

void rdste2(int32_t lunit, std::string_view readtype, set_element_tables& t, bool& eladfound, bool& avail,
            int32_t& sizestel, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDSTE2"};
    kv_callinfo::call_frame frame(name);
    eladfound = false;
    avail = false;
    sizestel = 0;
    if (readtype != "ha") return fixed::assign(errmes, "E-RDSTE2 reads header-array files only");
    const auto n = static_cast<std::size_t>(t.numst);
    if (t.numst < 0 || t.elad.size() < n || t.stelst.size() < n || t.stsz.size() < n) {
        kv_output::kv_to_out('t', 0, " ", t.dname, " is smaller than the ", m_str::str_from_int(t.numst), " sets.");
        return fixed::assign(errmes, "E-Not room for the sets in RDSTE2");
    }
    axt_read::texts(caller, lunit, "ELST", t.stelst.first(n), t.numst);
    eladfound = har_files::file_has_header(lunit, "ELAD");
    int64_t expected = 0;
    for (std::size_t s = 0; s < n; ++s) {
        const char status = t.stelst[s].empty() ? ' ' : t.stelst[s][0];
        if (status != 'k' && status != 'u') return fixed::assign(errmes, "E-Unexpected STELST:" + std::string(1, status));
        if (status == 'k') expected += t.stsz[s];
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
    if (sizestel > expected) return fixed::assign(errmes, "E-NEltExpect too large");
    if (sizestel > static_cast<int64_t>(t.stel.size())) {
        kv_output::kv_to_out('t', 0, " ", t.dname2, " is ", m_str::str_from_int(static_cast<int32_t>(t.stel.size())),
                             " but the file holds ", m_str::str_from_int(sizestel), " element names.");
        return fixed::assign(errmes, "E-MMEL not large enough");
    }
    for (std::size_t s = 0; s < n; ++s) {
        if (t.stelst[s][0] != 'k') continue;
        if (t.elad[s] < 1 || int64_t{t.elad[s]} + t.stsz[s] - 1 > sizestel)
            return fixed::assign(errmes, "E-Not room for elements of set in STEL");
    }
    if (sizestel > 0) axt_read::texts(caller, lunit, "STEL", t.stel.first(static_cast<std::size_t>(sizestel)), sizestel);
}
