// A shared library loaded when a feature first needs it, not at start:
// a library that only one command uses (the archive reader of --apply)
// then costs the other commands nothing. Unloaded when the object goes.
#pragma once

#include <string>

namespace orblex {

struct SharedLibrary {
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // Loads the library by its file name (its SONAME, such as
    // "libarchive.so.13"), every symbol bound now; false with the loader's
    // reason.
    bool Open(const char* name, std::string& problem);
    // The address of a symbol, or null (with the reason) when it has none.
    void* Symbol(const char* name, std::string& problem) const;

private:
    void* handle_ = nullptr;
};

}  // namespace orblex
