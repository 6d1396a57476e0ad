/*
 * Wraps dlopen, dlsym and dlclose around one handle, which Open fills, Symbol needs and the
 * destructor closes.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace orblex {

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool SharedLibrary::Open(const char* name, std::string& problem) {
    // Once a library is loaded, later calls succeed without looking at name.
    if (handle_ != nullptr) return true;
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : std::string(name) + " cannot be loaded";
        return false;
    }
    return true;
}

void* SharedLibrary::Symbol(const char* name, std::string& problem) const {
    if (handle_ == nullptr) {
        problem = "the library is not loaded";
        return nullptr;
    }
    // Clears any older error, so that the reason read below belongs to this lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        const char* reason = dlerror();
        problem = reason != nullptr ? reason : std::string("no symbol ") + name;
    }
    return address;
}

}  // namespace orblex
