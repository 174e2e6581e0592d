// Helpers of the mmio tests.
#include "MmioTestFiles.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace mmiotest {

// Opens and closes mmio handles, makes predictable test bytes, and gives each MmioTest a scratch
// folder. A handle from Open belongs to the UniqueMmio, and Close takes it out again so that a
// test can see the close result. Chunk, Join and Form build on one another: children are joined
// behind a form type, and the whole becomes the data of an outer chunk. SetUp must run before a
// test uses folder, and TearDown deletes it.
UniqueMmio Open(const std::filesystem::path& path, win::DWORD flags, win::UINT* error) {
    win::MMIOINFO info{};
    info.wErrorRet = 0xDEAD; // must be overwritten on failure and success alike
    UniqueMmio file(win::mmioOpenA(path.c_str(), &info, flags));
    if (error != nullptr) {
        *error = info.wErrorRet;
    }
    return file;
}

// release() empties the pointer first, so its deleter cannot close the same handle again; the
// deleter would also drop the result that is returned here.
win::MMRESULT Close(UniqueMmio& file) {
    return win::mmioClose(file.release(), 0);
}

Bytes ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Computed in 64 bits, so offsets past 4 GiB do not wrap to those at the start. For offset 0 and
// seed 1, mixed is 40503; shifted by 7 that is 316, and its low byte is 60.
char PatternByte(std::int64_t offset, unsigned seed) {
    const auto mixed = static_cast<std::uint64_t>(offset) * 2654435761u + seed * 40503u;
    return static_cast<char>((mixed >> 7) & 0xFF);
}

Bytes Pattern(std::int64_t offset, std::size_t byteCount, unsigned seed) {
    Bytes bytes(byteCount);
    for (std::size_t i = 0; i < byteCount; ++i) {
        bytes[i] = PatternByte(offset + static_cast<std::int64_t>(i), seed);
    }
    return bytes;
}

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    std::string digits;
    for (const char c : hex) {
        if (c == ' ') {
            continue;
        }
        digits += c;
        if (digits.size() == 2) {
            bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return bytes;
}

namespace {

void AppendLittleEndian(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void AppendId(Bytes& bytes, std::string_view id) {
    bytes.insert(bytes.end(), id.begin(), id.end());
}

} // namespace

// declaredSize goes into the header as given and may disagree with the data, while the pad byte
// follows the real length. Three data bytes with a declared size of 3 make 4 + 4 + 3 + 1 = 12
// bytes; the pad is not counted in the size.
Bytes Chunk(std::string_view id, std::uint32_t declaredSize, const Bytes& data) {
    Bytes bytes;
    AppendId(bytes, id);
    AppendLittleEndian(bytes, declaredSize);
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

Bytes Chunk(std::string_view id, const Bytes& data) {
    return Chunk(id, static_cast<std::uint32_t>(data.size()), data);
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// The form type counts as data: one child of 12 bytes gives a declared size of 16 and 24 bytes in
// all.
Bytes Form(std::string_view id, std::string_view formType, const std::vector<Bytes>& children) {
    Bytes data;
    AppendId(data, formType);
    const Bytes joined = Join(children);
    data.insert(data.end(), joined.begin(), joined.end());
    return Chunk(id, data);
}

ResourceLimit::ResourceLimit(int limitedResource, rlim_t softLimit) : resource(limitedResource) {
    ::getrlimit(resource, &saved);
    // The hard limit is kept as it was, because an ordinary process could not raise it again when
    // the destructor restores the old values.
    rlimit limited = saved;
    limited.rlim_cur = softLimit;
    ::setrlimit(resource, &limited);
}

ResourceLimit::~ResourceLimit() {
    ::setrlimit(resource, &saved);
}

void MmioTest::SetUp() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would otherwise turn into nested
    // folders.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    folder = std::filesystem::temp_directory_path() /
             ("zorvane-mmio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

void MmioTest::TearDown() {
    // Tests may leave entries without permissions; give them back so that the folder can go.
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The iterator enters a folder only when it advances, after the body has given back its
    // permissions.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(folder, ignored);
}

} // namespace mmiotest
