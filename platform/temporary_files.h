// Files that exist only while they are written, under unique names beside
// the file they will replace. While one exists, a signal that ends the
// process removes it first (the handler does only unlink on paths kept in
// fixed storage); the owner removes it on its own error path and when a
// stop unwinds past it on the way to main. A kill that cannot be caught leaves it behind:
// IsTemporaryNameOf tells such a leftover by its name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orblex {

// Creates a new file named "." + finalName + "." + six unique characters
// beside finalName (".NODELIST.003.Ab12x9"), empty, for writing, with the
// mode a created file gets (0644 less the umask), and records its name for
// removal. The leading dot keeps it out of every nodelist search. The file
// is locked (flock) while its descriptor is open. Returns the descriptor
// and sets tempName, or -1 (errno tells why).
int CreateTemporaryFile(const std::string& finalName, std::string& tempName);
// The file has been renamed into place or removed: no longer removed for us.
void ForgetTemporaryFile(const std::string& tempName);
// Removes the file and forgets it.
void RemoveTemporaryFile(const std::string& tempName);
// Files recorded and not yet forgotten.
int TemporaryFileCount();

// Is name (without directory) one CreateTemporaryFile could have given for
// the final name finalBase (also without directory), or one that earlier
// versions gave (finalBase + "." + six unique characters, no dot first)?
bool IsTemporaryNameOf(std::string_view name, std::string_view finalBase);
// Removes the temporary files of finalBase in dir (empty or ending in "/")
// that no process writes now (their lock can be taken): what a kill left
// behind. Links, FIFOs and other kinds of file are left alone. Returns how
// many were removed.
int RemoveLeftoverTemporaries(const std::string& dir, std::string_view finalBase);
// The same for several final names, in one look at the folder.
int RemoveLeftoverTemporaries(const std::string& dir, std::initializer_list<std::string_view> finalBases);

// An advisory lock on a file (created when missing, never removed): one
// holder at a time among the processes that use it.
struct FileLock {
    int Handle = -1;
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
};
// Opens the lock file, creating it when missing, never through a symbolic
// link; false (errno tells why) when it cannot be opened or is no regular
// file.
bool OpenFileLock(FileLock& lock, const std::string& path);
// Takes the lock when nobody holds it; false when another holder has it.
bool TryFileLock(FileLock& lock);
// Waits until the lock is free and takes it; false on an error.
bool WaitFileLock(FileLock& lock);

}  // namespace orblex
