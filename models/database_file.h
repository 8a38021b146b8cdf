// The new header-array file a model's database writer fills: created on a unit of the pool
// with header echo and progress lines off, its program identification written first, and
// closed and kept by finish(). Shared by the database writers of the models.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/run_control.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"

namespace model_database {

class new_file {
public:
    // program names the writer in its messages; description the unit in the pool.
    new_file(const char* program, const char* description, const char* path) : description_(description) {
        kvuni2("new", unit_, description_, errmes);
        kvseha("off", errmes);
        kvsefo(false, errmes);
        bool openok = false;
        opflpn(unit_, path, "new", "header", openok, errmes);
        if (!openok) {
            std::fprintf(stderr, "%s: cannot create %s\n", program, path);
            return;
        }
        kvwpri(unit_, errmes);
        open_ = true;
    }
    bool is_open() const { return open_; }
    int32_t unit() const { return unit_; }
    // Closes and keeps the file; 0 as the writer's exit status.
    int finish() {
        clnwhf(unit_, "keep", errmes);
        kvuni2("end", unit_, description_, errmes);
        return 0;
    }
    std::string errmes = std::string(70, ' ');

private:
    std::string description_;
    int32_t unit_ = 0;
    bool open_ = false;
};

}  // namespace model_database
