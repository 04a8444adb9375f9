// Whether the build runs under ThreadSanitizer, for the few calls it cannot follow and that must take
// another form there.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QX_THREAD_SANITIZER 1
#endif
#endif
#ifndef QX_THREAD_SANITIZER
#define QX_THREAD_SANITIZER 0
#endif
