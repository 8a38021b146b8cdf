// Two text substitutions that let one Command file serve several runs: the command-line
// parameters "<p0>" ... "<p9>" in the Command file's lines, and the key "<cmf>" in a file
// name, which stands for the Command file's name without its ".cmf".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mgbas1 {

constexpr int32_t num_cmf_parameters = 10;

// The Command-file parameters and the new Command file asked for on the command line
// (set by the main program from its words "-p<digit>=value" and "-newcmf=name").
struct command_file_parameters {
    std::array<std::string, num_cmf_parameters> cmfparam;  // 512 characters each, indexed by the digit
    std::array<bool, num_cmf_parameters> cmfparamset{};
    std::array<int32_t, num_cmf_parameters> lencmfparam{};
    bool newcmfsetcommandline = false;
    std::string newcmfnamecommandline = std::string(512, ' ');
    bool newcmffilewritten = false;
    std::string origcmfname = std::string(512, ' ');  // the Command file given, before a new one replaces it

    command_file_parameters();
    void reset() { *this = command_file_parameters(); }
};

command_file_parameters& cmf();

}  // namespace mgbas1

// Loads the Command file thiscmfname into the raw-line store with every parameter mark
// replaced by its value (a mark whose value is not given disappears). When a new Command
// file was asked for, writes the lines under that name (".cmf" added when missing) and
// returns the name in newcmfname (blank otherwise). The given file is never changed.
void mgrwcmf(std::string_view thiscmfname, std::string& newcmfname, std::string& errmes);

// Replaces every "<repkey>" (any case) in `string` by the trimmed repstr, after removing
// double quotes around the text. A key met while repok is false ends the run.
void kvreps(std::string_view repkey, bool repok, std::string_view repstr, std::string& string, std::string& errmes);
