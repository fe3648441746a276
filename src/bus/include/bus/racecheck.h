#pragma once
// Tells ThreadSanitizer about an ordering that Qt provides inside its own (uninstrumented)
// library, such as handing a runnable to the thread pool. No-ops in normal builds.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define MORVIK_HAPPENS_BEFORE(addr) __tsan_release(static_cast<void*>(addr))
#define MORVIK_HAPPENS_AFTER(addr) __tsan_acquire(static_cast<void*>(addr))
#else
#define MORVIK_HAPPENS_BEFORE(addr) static_cast<void>(addr)
#define MORVIK_HAPPENS_AFTER(addr) static_cast<void>(addr)
#endif
