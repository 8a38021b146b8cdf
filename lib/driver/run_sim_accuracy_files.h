// The accuracy summaries of a simulation as the driver calls them: the tables emptied at
// the start, the updated data's summary of a subinterval, the overall summaries after the
// last subinterval and the headers ACSV and ACSD on the Solution file; and the terminal
// WRITEs of coefficients carried out again with each step's updated values.
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_order.h"
#include "multistep/updated_data.h"

namespace run_sim {

// Empties the accuracy-summary tables (a simulation, at its set-up).
void clear_accuracy_summaries();

// The updated data's summary of a subinterval (mgextdat's writer): to the terminal and log,
// kept as the overall data summary in the first subinterval.
void updated_data_accuracy_summary(const multistep::updated_data_summary& summary, std::string& errmes);

// After the last subinterval: the overall summaries of a run of several subintervals (not
// on a servant), then the summaries on the Solution file when it is open and the run had
// three multi-step calculations.
void overall_accuracy_summaries(const run_order::state& s);

}  // namespace run_sim

// With terminal writes at all steps (wtalls), each WRITE of a coefficient to the terminal
// carried out again with the updated values; wrun is not used.
void mgwuval(bool wtalls, int32_t wrun, std::string& errmes);
