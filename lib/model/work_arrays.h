// Work arrays that a few routines allocate, use and free again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace pvinc8 {

struct variables {
    int32_t drcow = 0;
    mrmgcom1::column<float> rcow;
    template <class F>
    void each_column(F&& f) {
        f(rcow);
    }
    void reset();
};

variables& vars();

// "p" allocates rcow with n1 entries, "d" frees and allocates it without keeping.
void allcow(std::string_view action, int32_t n1, std::string& errmes);

}  // namespace pvinc8

namespace kvcwk {

constexpr int32_t lcwork = 1024;

struct variables {
    int32_t dcwork = 0;
    mrmgcom1::column<std::string> cwork = mrmgcom1::text_column(lcwork);
    template <class F>
    void each_column(F&& f) {
        f(cwork);
    }
    void reset();
};

variables& vars();

void kvacw(int32_t n1, std::string& errmes);
void kvdcw(std::string& errmes);  // stops when cwork is not allocated

}  // namespace kvcwk

namespace kviwk {

struct variables {
    int32_t diwork = 0;
    mrmgcom1::column<int32_t> iwork;
    template <class F>
    void each_column(F&& f) {
        f(iwork);
    }
    void reset();
};

variables& vars();

void kvaiw(int32_t n1, std::string& errmes);
void kvdiw(std::string& errmes);  // stops when iwork is not allocated

}  // namespace kviwk

namespace kvrwk {

struct variables {
    int64_t drwork = 0;
    mrmgcom1::column<float> rwork;
    template <class F>
    void each_column(F&& f) {
        f(rwork);
    }
    void reset();
};

variables& vars();

void kvarw(int32_t n1, std::string& errmes);
void kvarwi8(int64_t n1, std::string& errmes);
void kvdrw(std::string& errmes);  // nothing when rwork is not allocated

}  // namespace kvrwk
