// A whole file's bytes in memory, for a single pass over a large file:
// mapped read-only where the file can be mapped (a regular file), read
// into memory otherwise (a pipe, a device). The bytes stay valid while the
// object lives; it unmaps or frees them when it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orblex {

struct MappedFile {
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    ~MappedFile();

    // Opens the file by name; false with the reason (strerror text) when
    // it cannot be opened or read. An empty file gives true and no bytes.
    // The open never waits (a FIFO without a writer reads as empty), and a
    // file that is not regular (a pipe, a device) is read up to readLimit
    // bytes: one that holds more gives false ("larger than N bytes").
    bool Open(const std::string& path, std::string& problem, std::size_t readLimit = DefaultReadLimit);
    // The same for a descriptor the caller keeps open.
    bool OpenDescriptor(int fd, std::string& problem, std::size_t readLimit = DefaultReadLimit);
    // The most bytes read from a file that cannot be mapped, unless the
    // caller says otherwise: the largest nodelist the index can address.
    static constexpr std::size_t DefaultReadLimit = (std::size_t{1} << 31) - 1;
    void Close();
    // Maps a regular file the caller keeps open, and nothing else: false,
    // holding nothing, for any other file, an empty one, or a failing map.
    bool MapDescriptor(int fd);
    // A mapping's pages wholly before the offset are given back; should
    // they be read again they come anew from the file. For a pass that
    // keeps only the bytes ahead of it in memory.
    void Release(std::size_t offset);

    std::string_view Bytes() const { return {data_, size_}; }
    // Whether the bytes are a mapping (false: read into memory).
    bool Mapped() const { return mapped_; }
    // Whether the file got shorter while it was mapped: the bytes past its
    // new end (whole pages) read as zeros instead of ending the program.
    bool Shortened() const;

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::size_t released_ = 0;   // the pages before it are given back
    std::string read_;   // the bytes of a file that could not be mapped
    int guard_ = -1;     // the mapping's slot of the bus-error guard

    bool MapWhole(int fd, std::size_t size);
};

}  // namespace orblex
