// Helpers of the mmio tests: a folder per test, whole-file bytes, RIFF files built byte by byte.
#pragma once

#include "win/Mmio.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace mmiotest {

using Bytes = std::vector<char>;

using win::UniqueMmio;

// Opens with a fresh error record; the code of a failed open goes to *error when given.
UniqueMmio Open(const std::filesystem::path& path, win::DWORD flags, win::UINT* error = nullptr);

// Closes and returns mmioClose's result.
win::MMRESULT Close(UniqueMmio& file);

Bytes ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const Bytes& bytes);

// A recognisable byte pattern: the byte at offset i of a stream with the given seed.
char PatternByte(std::int64_t offset, unsigned seed);
Bytes Pattern(std::int64_t offset, std::size_t byteCount, unsigned seed = 1);

// "52 49 46 46" style text to bytes; blanks are ignored.
Bytes FromHex(std::string_view hex);

// A chunk with its 8-byte header and pad byte; Form puts a form type in front of the children.
Bytes Chunk(std::string_view id, const Bytes& data);
Bytes Chunk(std::string_view id, std::uint32_t declaredSize, const Bytes& data);
Bytes Form(std::string_view id, std::string_view formType, const std::vector<Bytes>& children);
Bytes Join(const std::vector<Bytes>& parts);

// Lowers the soft limit of a resource of this process, and restores it.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t softLimit);
    ~ResourceLimit();
    ResourceLimit(const ResourceLimit&) = delete;
    ResourceLimit& operator=(const ResourceLimit&) = delete;

private:
    int resource;
    rlimit saved{};
};

// Each test gets a folder of its own, removed afterwards.
class MmioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path folder;
};

// A table-driven test with a folder of its own.
template <class Case> class MmioCaseTest : public MmioTest, public ::testing::WithParamInterface<Case> {};

} // namespace mmiotest
