// The open-file registry and the list of active error hooks. (The new files of a run that
// fails are removed through run_cleanup: they are staged results.)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/kv_list_str.h"

namespace termination_types {

struct file_termination {
    int32_t unit_nr = 0;
    std::string fname = std::string(80, ' ');
    std::string file_description = std::string(50, ' ');
    std::string faction = std::string(10, ' ');
    std::unique_ptr<file_termination> next;
};

struct registry {
    std::unique_ptr<file_termination> ft_start;
    file_termination* ft_last = nullptr;
    kv_list_str::list_str extra_output;  // active hooks in activation order
    void reset();
};
registry& registers();

void add_file_handle(int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname);
void set_file_handle(int32_t unit_nr, std::string_view description, std::string_view faction);
void delete_file_handle(int32_t unit_nr);
// A new output file that the run has written and closed before its end (a saved closure,
// say): removed when the run ends in error. A staged result needs nothing (its temporary
// goes); outside a program's run the file is registered as one of the run's own.
void remove_if_run_fails(std::string_view fname);
void activate_error_handling(std::string_view rname);
void deactivate_error_handling(std::string_view rname);
void print_file_handles();
void destroy_file_termination_type();

}  // namespace termination_types
