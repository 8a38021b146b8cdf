/*
 * Maps a road kind to the function that makes its road; a value outside the enumeration gives a
 * null pointer.
 */
#include "roads.h"

namespace lu_bench {

std::unique_ptr<road> make_standard_road();
std::unique_ptr<road> make_classic_road();
std::unique_ptr<road> make_lu28_road();

std::unique_ptr<road> make_road(road_kind kind) {
    switch (kind) {
        case road_kind::standard: return make_standard_road();
        case road_kind::classic: return make_classic_road();
        case road_kind::lu28: return make_lu28_road();
    }
    return nullptr;
}

}  // namespace lu_bench
