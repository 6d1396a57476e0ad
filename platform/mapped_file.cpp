#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace orblex {

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        mapped_ = other.mapped_;
        read_ = std::move(other.read_);
        size_ = other.size_;
        released_ = other.released_;
        data_ = mapped_ ? other.data_ : read_.data();
        other.data_ = nullptr;
        other.size_ = 0;
        other.mapped_ = false;
        other.released_ = 0;
        other.read_.clear();
    }
    return *this;
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
    if (mapped_ && size_ > 0) munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    released_ = 0;
    std::string().swap(read_);
}

bool MappedFile::Open(const std::string& path, std::string& problem) {
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    bool opened = OpenDescriptor(fd, problem);
    close(fd);
    return opened;
}

bool MappedFile::MapDescriptor(int fd) {
    Close();
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    std::size_t size = static_cast<std::size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return false;
    madvise(map, size, MADV_SEQUENTIAL);
    data_ = static_cast<const char*>(map);
    size_ = size;
    mapped_ = true;
    return true;
}

void MappedFile::Release(std::size_t offset) {
    if (!mapped_) return;
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t end = std::min(offset, size_) / page * page;
    if (end <= released_) return;
    madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

bool MappedFile::OpenDescriptor(int fd, std::string& problem) {
    Close();
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (st.st_size == 0) return true;
        std::size_t size = static_cast<std::size_t>(st.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            madvise(map, size, MADV_SEQUENTIAL);
            data_ = static_cast<const char*>(map);
            size_ = size;
            mapped_ = true;
            return true;
        }
    }
    // Not a regular file, or one that cannot be mapped: read it whole.
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            std::string().swap(read_);
            return false;
        }
        if (got == 0) break;
        read_.append(buffer, static_cast<std::size_t>(got));
    }
    data_ = read_.data();
    size_ = read_.size();
    return true;
}

}  // namespace orblex
