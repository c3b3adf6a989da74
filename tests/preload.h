// What the libraries preloaded into a program under test share.
#pragma once

#include <cerrno>

#include <dlfcn.h>

// The C library's own `name`, which the preloaded function of that name
// stands in for; null (errno set) if it cannot be found.
template <typename Call> Call real(const char *name)
{
    auto call = reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
    if (!call)
        errno = ENOSYS;
    return call;
}
