// The seed of the generator that formulas use, kept in the model tables.
#pragma once

#include <cstdint>
#include <string>

// Seeds the generator that formulas use with `rseed` in every seed element or, when
// `randst`, with a seed drawn from nd_random_number; keeps the seed in force in
// mrmgcom1::origseedvalues.
void kvsrnd(bool randst, int32_t rseed, std::string& errmes);
