// The link from a variable to the coefficient of its levels (header VCLV of the table file),
// which the table file's reader checks only to be a coefficient: the steps that use the
// coefficient's values for the variable's components refuse one of another size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace levels_links {

// Ends the run as the user's error `text` from `caller`, after a line that names the header,
// variable `v` with its `components` and the levels coefficient `cs` with its `size`.
[[noreturn]] void refuse_size(std::string_view caller, std::string_view text, int32_t v, int64_t components,
                              int32_t cs, int64_t size, std::string& errmes);

}  // namespace levels_links
