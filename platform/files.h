// File services of the operating system: the only place that calls POSIX
// file functions. Everything above works with plain descriptors and the
// results below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orblex {

// Opens /dev/null on any of the descriptors 0, 1 and 2 that the program was
// started without, so that no file the program opens later takes one of
// their numbers (the progress text written to standard output would
// otherwise land in an index file). Called first thing in main.
void OpenMissingStandardStreams();

// -1 when the file cannot be opened.
int PlatformOpenRead(const std::string& path);
// Opens a regular file for reading and writing in place, never through a
// symbolic link; -1 when it cannot (another kind of file included).
int PlatformOpenReadWrite(const std::string& path);
// Creates or truncates a regular file for writing (mode 0644); -1 on failure.
int PlatformCreate(const std::string& path);
// Creates a new regular file for writing with the given mode; -1 when it
// cannot, also when any file of that name exists already.
int PlatformCreateNew(const std::string& path, unsigned mode);
// Creates the directory and every missing one above it, each with the
// given mode; true when the whole path is a directory afterwards.
bool PlatformMakeDirectories(const std::string& path, unsigned mode);
// Reads up to n bytes; 0 at the end, -1 on error. Interrupted calls are retried.
long PlatformRead(int fd, void* buffer, std::size_t n);
// Writes all n bytes; false on any error (disk full and file size limit included).
bool PlatformWriteAll(int fd, const void* data, std::size_t n);
// Writes all n bytes at the offset, the file position left as it was;
// false on any error.
bool PlatformWriteAllAt(int fd, const void* data, std::size_t n, std::int64_t offset);
// Cuts the file (or makes it longer with zeros) to the size; false on error.
bool PlatformTruncate(int fd, std::int64_t size);
// whence: 0 from the start, 1 from the current position, 2 from the end.
// Returns the new position, or -1 on error.
std::int64_t PlatformSeek(int fd, std::int64_t offset, int whence);
// false when the close reports an error.
bool PlatformClose(int fd);
bool PlatformDelete(const std::string& path);
// Atomic replace of to by from.
bool PlatformRename(const std::string& from, const std::string& to);
// The same, but never over an existing file: false (errno EEXIST) when
// the name is taken.
bool PlatformRenameNoReplace(const std::string& from, const std::string& to);
// Text of the last failing call's error (strerror of errno).
std::string PlatformErrorText();

// Packed DOS time stamp of a local time: year-1980 in bits 31..25, month in
// 24..21, day in 20..16, hour in 15..11, minute in 10..5, seconds/2 in 4..0.
// Years before 1980 give 1980-01-01 00:00:00.
std::int32_t PackDosTime(std::int64_t unixSeconds);
// Modification time of an open file, packed; false on failure.
bool PlatformFileTime(int fd, std::int32_t& packed);
// Size of an open file in bytes; -1 on failure.
std::int64_t PlatformFileSize(int fd);

// What tells one file from another under a name: which file it is, its
// size and its modification time to the nanosecond, and the time of its
// last change of any kind (contents, time stamps, name), which no program
// can set back. A missing file has Exists false and zeros.
struct FileIdentity {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t Modified = 0;
    std::int64_t Changed = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity PlatformFileIdentity(const std::string& path);
// Whether the file as it is now is the one kept: the same file, size and
// modification time (what a record of a file written keeps; the change
// time, which a rename or a chmod moves on, is not compared).
bool SameFileKept(const FileIdentity& kept, const FileIdentity& now);
// The same of an open file.
FileIdentity PlatformDescriptorIdentity(int fd);
// The name is a regular file (a link followed); false for any other kind
// and for a missing one.
bool PlatformIsRegularFile(const std::string& path);
// The directory (empty: the current one) may be written to.
bool PlatformDirectoryWritable(const std::string& dir);
// The directory (empty: the current one) can be opened and listed.
bool PlatformDirectoryReadable(const std::string& dir);
// A name matches a pattern as FindFiles matches: "?" one character, "*"
// any run, letters without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct DirEntry {
    std::string name;          // the entry's name without directory
    std::int32_t packedTime;   // modification time, packed as above
    std::int64_t size;
};

// Directory search for a pattern "dir/name-pattern" (the directory part is
// "." when empty). Finds regular files not starting with "." whose names
// match the pattern, "?" and "*" compared without regard to letter case.
// Entries come sorted by name so that the search order is reproducible.
std::vector<DirEntry> FindFiles(std::string_view pattern);

}  // namespace orblex
