// The end of a run that stops in its first step to test factorisation settings instead of
// simulating (the settings test, the LU alternatives test).
#pragma once

namespace stepsolve {

// Ends the run as complete (exit status 0) but keeps none of the files it was writing: no
// results were made, so an updated data file or Solution file it began is not published over
// an earlier file of the name, and its work files go.
[[noreturn]] void end_run_without_results();

}  // namespace stepsolve
