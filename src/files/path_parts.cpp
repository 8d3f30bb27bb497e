#include "files/path_parts.hpp"

namespace kurvolin {

namespace {

constexpr char kQuote = '"';
constexpr std::string_view kSeparators = "\\/";

// A name as a file dialog hands it over may stand in double quotes.
std::string_view WithoutLeadingQuote(std::string_view name) {
  if (!name.empty() && name.front() == kQuote) name.remove_prefix(1);
  return name;
}

}  // namespace

std::string PathPart(std::string_view name) {
  name = WithoutLeadingQuote(name);
  const std::size_t last = name.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string() : std::string(name.substr(0, last + 1));
}

std::string FilePart(std::string_view name) {
  name = WithoutLeadingQuote(name);
  const std::size_t last = name.find_last_of(kSeparators);
  if (last != std::string_view::npos) name.remove_prefix(last + 1);
  return std::string(name.substr(0, name.find(kQuote)));
}

}  // namespace kurvolin
