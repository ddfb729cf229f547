// Routines of the standard kinds on NUL-terminated byte strings. The comparisons treat bytes as
// unsigned and give exactly -1, 0 or 1.
#pragma once

#include <stdint.h>

uint64_t string_length(const char* text);

// Reads at most `limit` bytes.
uint64_t bounded_string_length(const char* text, uint64_t limit);

// The first occurrence, or null. The terminator can be searched for like any other character.
const char* find_character(const char* text, char character);
const char* find_substring(const char* text, const char* wanted);

int compare_strings(const char* left, const char* right);
int compare_strings_bounded(const char* left, const char* right, uint64_t limit);

// Unlike the two above, this does not stop at a NUL.
int compare_bytes(const void* left, const void* right, uint64_t length);

bool starts_with(const char* text, const char* prefix);

// When `cursor` starts with `prefix`, moves it behind the prefix and returns true.
bool skip_prefix(const char*& cursor, const char* prefix);
