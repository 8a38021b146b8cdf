// Whether a Solution file holds element names, and how large a store they need: from its
// STEL header, else from its ELST statuses and the set sizes already read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// thisreadtype "4b": a sequential header file; anything else: a file read through the
// index. stelst (mmnst one-character statuses) is filled only when ELST is read.
void kvhmel(int32_t rduni, std::string_view thisreadtype, int32_t mmnst, int32_t numst,
            std::span<const int32_t> ssz, bool& stelav, std::span<char> stelst, int64_t& sizestel,
            std::string& errmes);
