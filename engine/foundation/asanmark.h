// AddressSanitizer's shadow marks for memory the game heap hands out again without going through
// the sanitizer's allocator; nothing in other builds.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KVN_ASAN_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#endif
#endif
#ifndef KVN_ASAN_UNPOISON
#define KVN_ASAN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif
