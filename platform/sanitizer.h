// Whether the build runs under ThreadSanitizer or AddressSanitizer, for the few calls they cannot
// follow and that must take another form there.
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

#if defined(__SANITIZE_ADDRESS__)
#define QX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QX_ADDRESS_SANITIZER
#define QX_ADDRESS_SANITIZER 0
#endif
