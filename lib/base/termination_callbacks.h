// What the fatal-error exit and the end of a run do in the layers above the foundation.
// The layer that owns a step registers it here from its registrations.cpp; the foundation
// never includes that layer. A slot nobody registered is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace termination {

struct callbacks {
    // Closes a file registered for the fatal exit with status "keep" or "delete" (the unit layer).
    std::function<void(int32_t unit, std::string_view status, std::string& errmes)> close_file;
    // Names the unit and the file on it in an input/output error report (the unit layer).
    std::function<void(int32_t unit)> name_unit;
    // Tells the master program that this servant run failed (the multi-step control).
    std::function<void(std::string& errmes)> servant_failed;
    // Ends the servants a failed master started, quietly (the multi-step control).
    std::function<void()> master_failed;
    // Every step of the end of a run before the process ends (the start-up layer).
    std::function<void(std::string& errmes)> end_of_run;
};

// Filled once before main runs; not run state, so no reset.
callbacks& registered();

}  // namespace termination
