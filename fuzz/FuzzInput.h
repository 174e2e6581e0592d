// The fuzz input as a file: the readers under test take file names, and pick their format by extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class FuzzInputFile {
public:
    // Writes the bytes to a new file in the temporary folder whose name ends in extension (".wav").
    FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* extension);
    ~FuzzInputFile();
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const char* Path() const { return FPath.c_str(); }

private:
    std::string FPath;
};

// The readers report a damaged file in a message box, as expected here: each is answered at once, unseen.
void AnswerMessageBoxesAtOnce();

// A broken promise of the code under test that no sanitizer would see: the fuzzer keeps the input that
// aborts.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}
