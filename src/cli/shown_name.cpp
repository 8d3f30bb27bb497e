#include "cli/shown_name.hpp"

#include <algorithm>

namespace kurvolin {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The C escape of a control character, without its backslash.
std::string EscapeOf(char c) {
  switch (c) {
    case '\a':
      return "a";
    case '\b':
      return "b";
    case '\t':
      return "t";
    case '\n':
      return "n";
    case '\v':
      return "v";
    case '\f':
      return "f";
    case '\r':
      return "r";
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  std::string octal = "000";
  octal[0] = static_cast<char>('0' + ((byte >> 6) & 7));
  octal[1] = static_cast<char>('0' + ((byte >> 3) & 7));
  octal[2] = static_cast<char>('0' + (byte & 7));
  return octal;
}

}  // namespace

std::string ShownName(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
  enum class Quote { None, Plain, Escaped };
  Quote open = Quote::None;
  std::string shown;
  for (const char c : name) {
    const Quote wanted = IsControl(c) ? Quote::Escaped : c == '\'' ? Quote::None : Quote::Plain;
    if (open != wanted && open != Quote::None) shown += '\'';
    if (open != wanted && wanted == Quote::Plain) shown += '\'';
    if (open != wanted && wanted == Quote::Escaped) shown += "$'";
    open = wanted;
    if (wanted == Quote::Escaped) {
      shown += '\\';
      shown += EscapeOf(c);
    } else if (wanted == Quote::None) {
      shown += "\\'";
    } else {
      shown += c;
    }
  }
  if (open != Quote::None) shown += '\'';
  return shown;
}

}  // namespace kurvolin
