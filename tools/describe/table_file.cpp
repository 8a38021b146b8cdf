// The table file: the bookkeeping headers, then one header per column of the model
// tables, written through the put routines.
#include <algorithm>

#include "base/release_info.h"
#include "base/run_control.h"
#include "description_files.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"

namespace describe {

namespace {

void put_column(int32_t unit, const column& c, std::string& errmes) {
    const int32_t n = c.entries();
    const int32_t dimarr = std::max(n, 1);  // the routines want an array even for no entries
    if (c.is_text()) {
        std::vector<std::string> texts = c.texts;
        if (texts.empty()) texts.emplace_back(static_cast<std::size_t>(c.width), ' ');
        putcv(unit, c.header, texts, dimarr, 1, n, c.width, c.long_name, errmes);
        return;
    }
    std::vector<int32_t> ints = c.ints;
    if (ints.empty()) ints.assign(static_cast<std::size_t>(c.rows), 0);
    if (c.rows == 1) {
        putiv(unit, c.header, ints, dimarr, 1, n, 1, c.long_name, errmes);
    } else {
        putim(unit, c.header, ints, c.rows, dimarr, c.rows, n, c.long_name, errmes);
    }
}

}  // namespace

void write_table_file(const std::string& path, const description& d) {
    std::string errmes(70, ' ');
    std::string unit_description = "AXT writer";
    int32_t unit = 0;
    kvuni2("new", unit, unit_description, errmes);
    kvseha("off", errmes);
    kvsefo(false, errmes);
    bool openok = false;
    opflpn(unit, path, "new", "header", openok, errmes);
    if (!openok) throw write_error("cannot create " + path);
    std::string release(70, ' ');
    relinf(release, errmes);
    kvwpri(unit, errmes);
    for (const column& c : d.headers) put_column(unit, c, errmes);
    clnwhf(unit, "keep", errmes);
    kvuni2("end", unit, unit_description, errmes);
}

}  // namespace describe
