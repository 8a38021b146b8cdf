// Writes of sets (element names to header-array, text or GAMS files, all known sets at once)
// and of real or integer arrays as GAMS declarations.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// flform 'h' header-array (under header with lname), 't' text, 'g' GAMS: the element names of
// set setno, whose names must be known.
void mgwse(char flform, int32_t actun, int32_t setno, std::string_view header, std::string_view lname,
           std::string& errmes);
// Set setno as a SET declaration of a g file; its callers check that its names are known.
void mgwseg(int32_t actun, int32_t setno, std::string& errmes);
// Every set with known names to a header-array file: in the first pass those of the
// simulation, in the third post-simulation pass those of the post-simulation part.
void mgwase(char flform, int32_t actun, bool fstpas, bool postsimpass3, std::string& errmes);

// A real ('r') or integer ('i') array of csdim (0..7) dimensions, held column-major with the
// declared extents d (or id); argument k runs over set stn[k], or only over the positions in
// it that picks[k] lists (an element or a subset of the WRITE).
struct gams_array {
    char dattp = 'r';
    int32_t csdim = 0;
    std::span<const float> arr;
    std::array<int32_t, 7> d{1, 1, 1, 1, 1, 1, 1};
    std::span<const int32_t> iarr;
    std::array<int32_t, 7> id{1, 1, 1, 1, 1, 1, 1};
    std::string_view csname;
    std::array<int32_t, 7> stn{};
    std::array<std::vector<int32_t>, 7> picks{};
};

// The array as a GAMS PARAMETER (SCALAR without dimensions), declared under the first ten
// characters of csname (a warning names both when that cuts it). With wrsets the argument sets not
// yet marked 'w' in setdn (one letter per set) are written first and marked; gmshsa shows the
// sets after the name; report echoes the size line.
void mgwrig(int32_t actun, const gams_array& a, bool report, bool wrsets, std::string& setdn, bool gmshsa,
            std::string_view gmdesc, std::string& errmes);
