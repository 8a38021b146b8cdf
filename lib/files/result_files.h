// The run's results take their names: every file the run wrote as a result (a staged file,
// see units::file_status::staged) is renamed from its temporary to its name.
#pragma once

#include <string>
#include <string_view>

// Publishes every staged result (or the one of `fname`). A rename that fails is reported,
// naming the file and the system's reason, and sets errmes to "E-Unable to rename result file";
// a write of pending output that fails first (of any file, the log's among them) sets it to
// "E-Write error".
// Publishing every result ends the run's interruptible part (interrupts::ending_by_itself).
void publish_results(std::string& errmes);
void publish_result(std::string_view fname, std::string& errmes);
// A result of a run that fails which still takes its name: its staged copy is renamed into
// place and the run says so, "(Ran with error but new file NAME is kept: WHY.)". A name the
// file cannot take is reported there, and the file goes with the others.
void keep_after_error(std::string_view fname, std::string_view why);
// Every result of this run has its name: an error that ends the run after that leaves them.
bool results_published();
