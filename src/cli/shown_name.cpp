#include "cli/shown_name.hpp"

#include <vector>

#include "cli/console.hpp"

namespace kurvolin {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool IsContinuation(std::string_view name, std::size_t at) {
  return at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
}

// One character of a name from `at` on: how many bytes it takes, and whether they are
// escaped.
struct Character {
  std::size_t length = 1;
  bool escaped = false;
};

// The rules of UTF-8 as a terminal decodes it: no overlong forms, no surrogates, nothing
// beyond U+10FFFF. A byte that begins no valid sequence is a character of its own, escaped,
// and decoding goes on with the next byte, as GNU ls does.
Character Utf8CharacterAt(std::string_view name, std::size_t at) {
  const auto lead = static_cast<unsigned char>(name[at]);
  if (lead < 0x80) return {1, IsControl(lead)};
  std::size_t length = 0;
  std::uint32_t least = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
    code = lead & 0x07u;
  } else {
    return {1, true};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(name, at + i)) return {1, true};
    code = (code << 6) | (static_cast<unsigned char>(name[at + i]) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {1, true};
  const bool control = (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029;
  return {length, control};
}

Character CharacterAt(std::string_view name, std::size_t at, NameBytes bytes) {
  if (bytes == NameBytes::Utf8) return Utf8CharacterAt(name, at);
  return {1, IsControl(static_cast<unsigned char>(name[at]))};
}

// The C escape of a byte, without its backslash.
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

std::string ShownName(std::string_view name, NameBytes bytes) {
  // An empty name shown as it is would leave nothing between the separators of a line
  // ("kurvolin-cli: : cannot be opened"), and nothing is no word to a shell.
  if (name.empty()) return "''";
  // Which bytes stand in an escape, decided before any quote is written.
  std::vector<bool> escaped(name.size(), false);
  bool any = false;
  for (std::size_t at = 0; at < name.size();) {
    const Character character = CharacterAt(name, at, bytes);
    for (std::size_t i = 0; i < character.length; ++i) escaped[at++] = character.escaped;
    any = any || character.escaped;
  }
  if (!any) return std::string(name);
  enum class Quote { None, Plain, Escaped };
  Quote open = Quote::None;
  std::string shown;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const char c = name[at];
    const Quote wanted = escaped[at] ? Quote::Escaped : c == '\'' ? Quote::None : Quote::Plain;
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

std::string ShownName(std::string_view name) { return ShownName(name, SystemNameBytes()); }

}  // namespace kurvolin
