// The submatrix information file: one figure per submatrix of the condensed system
// (condensed equation block x condensed variable), with the names of both.
#pragma once

#include <string>
#include <string_view>

// caller "mg" (a simulation program: the nonzeros of each submatrix into <name>-CEQNZ.har
// when the Command file asks for the file, and the sizes of the blocks and variables) or
// "mirta" (the model compiler: expression lengths into <model>-ceqexplen.har).
void mgwceqinfo(std::string_view caller, std::string& errmes);

// The file of a simulation program's submatrix nonzeros: the name of the statement
// "submatrix nonzeros information file = <name> ;" with "-CEQNZ.har".
std::string submatrix_nonzeros_file(std::string_view smzfil);
