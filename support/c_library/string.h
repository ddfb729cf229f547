// As much of <string.h> as zstd, libfdt and the compiler's own generated calls need.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memcpy(void* destination, const void* source, size_t length);
void* memmove(void* destination, const void* source, size_t length);
void* memset(void* destination, int value, size_t length);
int memcmp(const void* left, const void* right, size_t length);
void* memchr(const void* bytes, int value, size_t length);
size_t strlen(const char* text);
size_t strnlen(const char* text, size_t limit);
char* strrchr(const char* text, int character);

#ifdef __cplusplus
}
#endif
