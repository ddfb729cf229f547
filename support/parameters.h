// Cutting a command line into parameters, values and list items.
#pragma once

char* skip_whitespace(char* text);

// Cuts the token at the start of `text` in place, and returns the start of the next one.
//
// A token ends at white space outside double quotes. Its first '=' that is not its first byte
// divides `parameter` from `value`; without one `value` is null. Quotes are removed only around the
// whole token or the whole value.
char* split_next_param(char* text, const char*& parameter, const char*& value);

// The start of the item behind the next ',' of a comma-separated list, or the list's end.
const char* next_list_item(const char* list);

// Whether an item of a comma-separated list ends here.
inline bool at_item_end(const char* cursor) { return *cursor == '\0' || *cursor == ','; }

// Whether one whole item of a comma-separated list equals `word`.
bool list_has_item(const char* list, const char* word);
