// Checks the text operations against plain models of the same rules, written the slow and
// obvious way: one position at a time, with no shortcut that could share a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testing/naive_text_ops.hpp"
#include "text/text_ops.hpp"

namespace {

using kurvolin::TextPos;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // Small numbers around the text's length matter most; now and then an extreme one.
  TextPos Number() {
    const std::uint8_t kind = Byte();
    if (kind == 0xFF) return INT64_MIN;
    if (kind == 0xFE) return INT64_MAX;
    if (kind == 0xFD) return -1;
    return static_cast<TextPos>(static_cast<std::int8_t>(Byte()));
  }
  // A short text over a small alphabet, so that patterns actually occur.
  std::string Text() {
    const std::size_t length = Byte() % 24;
    std::string text;
    for (std::size_t i = 0; i < length && size > 0; ++i)
      text += static_cast<char>("abAB\x03L"[Byte() % 6]);
    return text;
  }
};

std::string ModelMid(const std::string& text, TextPos start, TextPos length) {
  if (length < 0) length = 0;
  if (start < 1) start = 1;
  std::string result;
  for (TextPos p = start; p <= static_cast<TextPos>(text.size()) && length > 0; ++p, --length) {
    result += text[static_cast<std::size_t>(p - 1)];
  }
  return result;
}

std::string ModelTrim(std::string text, char c) {
  while (!text.empty() && text.back() == c) text.pop_back();
  return text;
}

std::string ModelRemove(const std::string& text, const std::string& pattern, int mode,
                        TextPos start, TextPos count) {
  const std::size_t from = start >= 2 ? static_cast<std::size_t>(start - 1) : 0;
  const std::uint64_t limit = count == -1  ? UINT64_MAX
                              : count >= 2 ? static_cast<std::uint64_t>(count)
                                           : 1;
  return kurvolin::NaiveReplace(text, pattern, "", mode == 1, from, limit);
}

std::string ModelInsert(const std::string& text, const std::string& insertion, TextPos position) {
  if (position < 1) position = 1;
  const std::size_t at = static_cast<std::size_t>(position - 1);
  return text.substr(0, at) + insertion + text.substr(at);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::string text = in.Text();
  const std::string pattern = in.Text();
  const std::string other = in.Text();
  const TextPos a = in.Number();
  const TextPos b = in.Number();
  const int mode = in.Byte() % 2;
  const TextPos length = static_cast<TextPos>(text.size());

  Check(kurvolin::FindText(text, pattern, a) == kurvolin::NaiveFind(text, pattern, a));
  Check(kurvolin::MidText(text, a, b) == ModelMid(text, a, b));
  Check(kurvolin::TextLength(text) == length);
  Check(kurvolin::TrimRight(text) == ModelTrim(text, ' '));
  if (!pattern.empty()) Check(kurvolin::TrimRight(text, pattern) == ModelTrim(text, pattern[0]));
  Check(kurvolin::ReplaceText(text, pattern, other) ==
        kurvolin::NaiveReplace(text, pattern, other, false, 0, UINT64_MAX));
  // The callers keep starts and positions within the text or just behind it.
  if (a <= length + 1) {
    Check(kurvolin::RemoveText(text, pattern, mode, a, b) ==
          ModelRemove(text, pattern, mode, a, b));
    if (!text.empty() && !other.empty()) {
      Check(kurvolin::InsertText(text, other, a) == ModelInsert(text, other, a));
    }
  }
  return 0;
}
