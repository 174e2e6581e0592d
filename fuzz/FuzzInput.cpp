/*
 * Keeps the fuzz bytes in a temporary file for the lifetime of its object, and answers message
 * boxes with OK without showing them.
 */
#include "FuzzInput.h"

#include "win/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

FuzzInputFile::FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/fuzz-XXXXXX";
    pattern += extension;
    // Fills in the X's within pattern itself; the suffix length, 4 for ".wav", leaves the
    // extension intact.
    const int descriptor = mkstemps(pattern.data(), static_cast<int>(std::strlen(extension)));
    if (descriptor < 0) {
        throw std::runtime_error("cannot make a file for the fuzz input: " + pattern);
    }
    FPath = pattern;
    std::size_t written = 0;
    // One write may take only part of the bytes; empty input leaves an empty file.
    while (written < size) {
        const ssize_t count = write(descriptor, data + written, size - written);
        if (count <= 0) {
            close(descriptor);
            // A throwing constructor gets no destructor call, so the file is removed here.
            unlink(FPath.c_str());
            throw std::runtime_error("cannot write the fuzz input to " + FPath);
        }
        written += static_cast<std::size_t>(count);
    }
    close(descriptor);
}

FuzzInputFile::~FuzzInputFile() {
    unlink(FPath.c_str());
}

namespace {

int AnswerAtOnce(void*, win::HWND, const char*, const char*, win::UINT) {
    return win::IDOK;
}

} // namespace

void AnswerMessageBoxesAtOnce() {
    win::SetMessageBoxHandler(&AnswerAtOnce, nullptr);
}
