// Writing the two description files of a model: the statement file (sequential records
// framed by 4-byte lengths) and the table file (a header-array file).
#pragma once

#include <stdexcept>
#include <string>

#include "description.h"

namespace describe {

// A file that cannot be written; the message names it.
struct write_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Replaces `path` with the statement file of `d`.
void write_statement_file(const std::string& path, const description& d);
// Replaces `path` with the table file of `d`.
void write_table_file(const std::string& path, const description& d);

// The description of a source (source_error when the source is inconsistent).
description describe_source(const std::string& json_text);

}  // namespace describe
