// A background job for the launch tests: writes its arguments, one a line, to
// job_args.txt in the current directory and ends with exit status 3. With "-hold" as the
// first argument it first waits (up to 20 seconds) until a file "release" exists.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/child_programs.h"

int child_programs::os_job_args(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "-hold") {
        first = 2;
        for (int i = 0; i < 2000 && !std::filesystem::exists("release"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ofstream out("job_args.txt.part");
    for (int i = first; i < argc; ++i) out << argv[i] << '\n';
    out.close();
    std::filesystem::rename("job_args.txt.part", "job_args.txt");
    return 3;
}
