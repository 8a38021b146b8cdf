// The command line of a model's database writer, read the usual way: the usage line names the
// program as it was called; --help (or -h) prints it to standard output with status 0; a
// wrong word or value is named on standard error, followed by the usage line, with status 2.
#pragma once

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace model_database {

class command_line {
public:
    // `synopsis` follows the program's name in the usage line; `help` (lines ending in a new
    // line) follows the usage line under --help.
    command_line(int argc, char** argv, std::string synopsis, std::string help)
        : program_(argc > 0 && argv[0][0] != '\0' ? argv[0] : "writer"),
          synopsis_(std::move(synopsis)),
          help_(std::move(help)) {
        for (int k = 1; k < argc; ++k) words_.emplace_back(argv[k]);
    }

    // The words after the program's name.
    const std::vector<std::string>& words() const { return words_; }
    const char* program() const { return program_.c_str(); }

    bool asks_for_help() const {
        for (const std::string& w : words_) {
            if (w == "--help" || w == "-h") return true;
        }
        return false;
    }
    int help() const {
        std::printf("usage: %s %s\n%s", program_.c_str(), synopsis_.c_str(), help_.c_str());
        return 0;
    }
    // The writer's status for a wrong command line.
    int refuse(const std::string& problem) const {
        std::fprintf(stderr, "%s: %s\nusage: %s %s\n", program_.c_str(), problem.c_str(), program_.c_str(),
                     synopsis_.c_str());
        return 2;
    }

    // A word that asks for an option: "-" and a letter or a second "-" ("-" alone and a
    // negative number are not options).
    static bool is_option(const std::string& word) {
        return word.size() > 1 && word[0] == '-' && (word[1] == '-' || std::isalpha(static_cast<unsigned char>(word[1])));
    }
    static std::string unknown_option(const std::string& word) { return "unknown option \"" + word + "\""; }
    // The problem of `given` words where `wanted` names what is expected.
    static std::string wrong_count(const std::string& wanted, std::size_t given) {
        return wanted + " expected, " + std::to_string(given) + " given";
    }

    // The problem of a command line whose words must number one of `counts` (`wanted` names
    // them), none of them an option, or "".
    std::string problem_with_words(std::initializer_list<std::size_t> counts, const std::string& wanted) const {
        for (const std::string& w : words_) {
            if (is_option(w)) return unknown_option(w);
        }
        for (const std::size_t n : counts) {
            if (words_.size() == n) return "";
        }
        return wrong_count(wanted, words_.size());
    }

    // For a writer that takes `n` file names and nothing else: the status to end with (0 after
    // --help, 2 after naming the problem), or none when the words are those file names.
    std::optional<int> status_unless_files(std::size_t n, const std::string& wanted) const {
        if (asks_for_help()) return help();
        const std::string problem = problem_with_words({n}, wanted);
        if (!problem.empty()) return refuse(problem);
        return std::nullopt;
    }

    // A whole number from lo to hi in `text`, else false with the problem named after `what`.
    static bool whole_number(const std::string& what, const std::string& text, long lo, long hi, long& value,
                             std::string& problem) {
        char* end = nullptr;
        errno = 0;
        value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || errno == ERANGE || value < lo || value > hi) {
            problem = what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                      ", not \"" + text + "\"";
            return false;
        }
        return true;
    }
    // A finite real number in `text`, else false with the problem named after `what`.
    static bool real_number(const std::string& what, const std::string& text, float& value, std::string& problem) {
        char* end = nullptr;
        errno = 0;
        value = std::strtof(text.c_str(), &end);
        if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
            problem = what + " must be a number, not \"" + text + "\"";
            return false;
        }
        return true;
    }

private:
    std::string program_, synopsis_, help_;
    std::vector<std::string> words_;
};

}  // namespace model_database
