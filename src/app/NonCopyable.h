// Base of every class that owns something which must exist once: a GL name, an ODE body or
// space, a folder on disk, a file's decoded pixels. Copying one would free it twice, so a
// class that owns such a thing derives from this privately and can be neither copied nor
// moved; it is held by value where it lives or through a unique_ptr.
#pragma once

class NonCopyable {
protected:
    NonCopyable() = default;
    ~NonCopyable() = default;

public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};
