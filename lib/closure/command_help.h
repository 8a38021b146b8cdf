// The help command of the terminal command loops: "?" alone gives the loop's table of
// commands, "?" followed by words the detailed help of each word that is a command
// (compared without regard to case), and a line for each word that is not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

void help_for_words(std::string_view line, int32_t startp, int32_t mmcomm, const std::vector<std::string>& legcom,
                    const std::function<void()>& table, const std::function<void(std::string_view command)>& help,
                    std::string& errmes);
