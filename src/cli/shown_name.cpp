#include "cli/shown_name.hpp"

#include <vector>

namespace kurvolin {

namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The C1 controls U+0080 to U+009F written in UTF-8 as a name on Linux holds them: a
// terminal in UTF-8 takes U+009B for CSI and U+0085 for a line end as it takes ESC "[" and
// LF, so they are escaped byte by byte as ls escapes them.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

// How many bytes of `name` from `at` on form one control character: 0 when none does.
std::size_t ControlLength(std::string_view name, std::size_t at) {
  if (IsControl(name[at])) return 1;
  if (static_cast<unsigned char>(name[at]) != kC1Lead || at + 1 >= name.size()) return 0;
  const auto next = static_cast<unsigned char>(name[at + 1]);
  return next >= kC1First && next <= kC1Last ? 2 : 0;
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
  // Which bytes stand in an escape, decided before any quote is written.
  std::vector<bool> escaped(name.size(), false);
  bool any = false;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = ControlLength(name, at);
    if (length == 0) {
      ++at;
      continue;
    }
    any = true;
    for (std::size_t i = 0; i < length; ++i) escaped[at++] = true;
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

}  // namespace kurvolin
