// A database of scalar headers, one real each, written as a model's database writer's
// whole job. Shared by the database writers of the scalar models.
#pragma once

#include <string>
#include <vector>

#include "database_file.h"
#include "har/put_routines.h"

namespace model_database {

struct scalar_header {
    const char* header;
    const char* long_name;
    float value;
};

// Writes the headers to the new file `path`; the writer's exit status (1 when the file cannot
// be created).
inline int write_scalars(const char* program, const std::string& path, const char* description,
                         const std::vector<scalar_header>& headers) {
    new_file file(program, description, path.c_str());
    if (!file.is_open()) return 1;
    for (const scalar_header& h : headers) {
        const std::vector<float> value{h.value};
        putrv(file.unit(), h.header, value, 1, 1, 1, 1, h.long_name, file.errmes);
    }
    return file.finish();
}

}  // namespace model_database
