// A few columns of one or more tables seen as one allocation group of the storage
// protocol (storage.h), for allocators whose arrays no table struct gathers.
#pragma once

#include <tuple>

namespace mrmgcom1 {

template <class... Columns>
struct column_group {
    std::tuple<Columns&...> columns;
    template <class F>
    void each_column(F&& f) {
        std::apply([&](auto&... c) { (f(c), ...); }, columns);
    }
};

template <class... Columns>
column_group<Columns...> group_of(Columns&... c) {
    return column_group<Columns...>{std::tie(c...)};
}

}  // namespace mrmgcom1
