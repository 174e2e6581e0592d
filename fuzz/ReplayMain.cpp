// Runs the target once on every file of the folders (or files) named on the command line. Fails when there
// is nothing to run, so that a mistyped corpus path cannot pass, and when one input runs longer than its time
// limit, so that a hang fails instead of stalling the test run.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Far above what any input takes, also under the sanitizers on a loaded machine.
constexpr unsigned kSecondsPerInput = 60;
char RunningInput[4096] = "";

void OnTimeLimit(int) {
    // Only calls that are safe in a signal handler.
    constexpr char kText[] = "input ran past its time limit: ";
    [[maybe_unused]] auto ignored = ::write(STDERR_FILENO, kText, sizeof kText - 1);
    ignored = ::write(STDERR_FILENO, RunningInput, std::strlen(RunningInput));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    ::_exit(1);
}

void Run(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);
    std::strncpy(RunningInput, file.c_str(), sizeof RunningInput - 1);
    ::alarm(kSecondsPerInput);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ::alarm(0);
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGALRM, OnTimeLimit);
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file()) {
                    Run(entry.path());
                    ++runs;
                }
            }
        } else if (std::filesystem::is_regular_file(argument)) {
            Run(argument);
            ++runs;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "no input to run\n");
        return 1;
    }
    std::printf("%zu inputs run\n", runs);
    return 0;
}
