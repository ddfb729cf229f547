// There is no heap. zstd names these functions, but a static context never allocates.
#pragma once

#include <stddef.h>

#define malloc(size) ((void)(size), NULL)
#define calloc(count, size) ((void)(count), (void)(size), NULL)
#define free(pointer) ((void)(pointer))
