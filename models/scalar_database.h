// A database of scalar headers, one real each, written as a model's database writer's
// whole job: `program OUTPUT.har`. Shared by the database writers of the scalar models.
#pragma once

#include <cstdio>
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

// The writer's exit status: 2 for a wrong command line, 1 when the file cannot be created.
inline int write_scalars(int argc, char** argv, const char* program, const char* description,
                         const std::vector<scalar_header>& headers) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.har\n", program);
        return 2;
    }
    new_file file(program, description, argv[1]);
    if (!file.is_open()) return 1;
    for (const scalar_header& h : headers) {
        const std::vector<float> value{h.value};
        putrv(file.unit(), h.header, value, 1, 1, 1, 1, h.long_name, file.errmes);
    }
    return file.finish();
}

}  // namespace model_database
