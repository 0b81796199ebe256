#pragma once

// 1 in a build with AddressSanitizer, whose instrumented programs and plugins some tests cannot use
// (uninstrumented host programs cannot load the plugin; real time is out of its reach).
#if defined(__SANITIZE_ADDRESS__)
#define DREGBOX_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DREGBOX_ADDRESS_SANITIZED 1
#endif
#endif
#ifndef DREGBOX_ADDRESS_SANITIZED
#define DREGBOX_ADDRESS_SANITIZED 0
#endif
