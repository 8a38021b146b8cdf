// What the frame tests read of a run's texts: how often a part stands in a text, and the label
// on top of the call trace.
#pragma once

#include <cstddef>
#include <string>

#include "base/kv_callinfo.h"

namespace frame_test_text {

inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

inline std::string top_label() {
    const auto& c = kv_callinfo::cinfo();
    const auto& entry = c.stack_name[static_cast<std::size_t>(c.stack_ptr - 1)];
    return std::string(entry.data(), entry.size());
}

}  // namespace frame_test_text
