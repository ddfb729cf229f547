#include "support/parameters.h"

#include "support/character_class.h"
#include "support/text.h"

namespace {

constexpr char quote = '"';

struct token_bounds {
  char* equals;  // Null when the token has no value.
  char* end;     // The NUL or white space behind the token.
};

token_bounds scan_token(char* token, bool in_quotes) {
  char* equals = nullptr;
  char* cursor = token;
  for (; *cursor != '\0' && (in_quotes || !is_white_space(*cursor)); ++cursor) {
    if (*cursor == '=' && cursor != token && equals == nullptr) equals = cursor;
    if (*cursor == quote) in_quotes = !in_quotes;
  }
  return {.equals = equals, .end = cursor};
}

bool item_equals(const char* list, const char* word) {
  return skip_prefix(list, word) && at_item_end(list);
}

}  // namespace

char* skip_whitespace(char* text) {
  while (is_white_space(*text)) ++text;
  return text;
}

char* split_next_param(char* text, const char*& parameter, const char*& value) {
  const bool token_quoted = *text == quote;
  char* const token = token_quoted ? text + 1 : text;
  const auto [equals, end] = scan_token(token, token_quoted);
  const bool value_quoted = equals != nullptr && equals[1] == quote;

  parameter = token;
  value = nullptr;
  if (equals != nullptr) {
    *equals = '\0';
    value = value_quoted ? equals + 2 : equals + 1;
  }
  if ((token_quoted || value_quoted) && end != token && end[-1] == quote) end[-1] = '\0';
  if (*end == '\0') return end;
  *end = '\0';
  return skip_whitespace(end + 1);
}

const char* next_list_item(const char* list) {
  while (!at_item_end(list)) ++list;
  return *list == ',' ? list + 1 : list;
}

bool list_has_item(const char* list, const char* word) {
  for (; *list != '\0'; list = next_list_item(list)) {
    if (item_equals(list, word)) return true;
  }
  return false;
}
