// Text search and editing on 1-based byte positions.
//
// A plot is one long text that the repair searches from its start again and again, and
// nothing stops an input from running to tens of megabytes, so every scan here is linear
// in the length of the text: the pattern is matched with a prefix table, so the scan
// never steps back in the text, and where nothing of the pattern has matched yet
// memchr() skips ahead to the next copy of its first byte.
//
// The editing operations edit the text they were handed, which is a moved-in plot more
// often than not. Removing and replacing by something no longer than the pattern both
// close the gaps in one pass over the buffer; only a replacement that grows the text
// needs a second buffer, and that one is sized before anything is copied into it.
#include "text/text_ops.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "text/characters.hpp"

namespace kurvolin {

namespace {

// A 0-based offset into a text.
using Offset = std::size_t;
constexpr Offset kNotFound = std::string_view::npos;

// The mode of RemoveText() in which A-Z equals a-z. Any other mode compares exactly.
constexpr int kCaseInsensitiveMode = 1;

// The offset of a 1-based position that is at least 1. Beyond what a size_t holds the
// result is its largest value, which lies behind the end of every text.
Offset OffsetOf(TextPos position) {
  const auto offset = static_cast<std::uint64_t>(position) - 1;
  if (offset > std::numeric_limits<Offset>::max()) return std::numeric_limits<Offset>::max();
  return static_cast<Offset>(offset);
}

// The offset at which a scan from `start` begins: positions below 1 count as 1.
Offset ScanOffset(TextPos start) { return start < 1 ? 0 : OffsetOf(start); }

unsigned char FoldCase(unsigned char byte) {
  return static_cast<unsigned char>(AsciiLowerCase(static_cast<char>(byte)));
}

// A pattern made ready for a linear scan. border[q] is the length of the longest proper
// prefix of the pattern's first q + 1 bytes that is also a suffix of them: after a
// mismatch behind q matched bytes, the scan carries on as if border[q - 1] had matched,
// without going back in the text.
struct Pattern {
  std::string_view bytes;
  bool fold_case = false;
  std::vector<Offset> border;
  // The place in the pattern of the byte that the scan looks for first (see Anchor()).
  Offset anchor = 0;
};

// How much of the text Anchor() looks at to judge which bytes are rare.
constexpr Offset kSampleLength = 4096;

unsigned char KeyOf(const Pattern& pattern, char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return pattern.fold_case ? FoldCase(value) : value;
}

void Anchor(Pattern& pattern, std::string_view text, Offset from);

// `text` and `from` tell what will be searched, so that the scan can be fitted to it.
Pattern PreparePattern(std::string_view bytes, bool fold_case, std::string_view text, Offset from) {
  Pattern pattern{bytes, fold_case, std::vector<Offset>(bytes.size(), 0), 0};
  Offset matched = 0;
  for (Offset q = 1; q < bytes.size(); ++q) {
    const unsigned char key = KeyOf(pattern, bytes[q]);
    while (matched > 0 && key != KeyOf(pattern, bytes[matched])) {
      matched = pattern.border[matched - 1];
    }
    if (key == KeyOf(pattern, bytes[matched])) ++matched;
    pattern.border[q] = matched;
  }
  Anchor(pattern, text, from);
  return pattern;
}

// Chooses the pattern's byte that is rarest in the text just behind `from`. memchr()
// finds the next copy of one byte very fast, but only when copies are far apart: a
// pattern such as the delta-marker symbol begins with the "P" that starts nearly every
// HPGL command, while the ETX inside it ends only labels. Judging by a sample of the text
// itself keeps this free of any guess about what texts hold.
void Anchor(Pattern& pattern, std::string_view text, Offset from) {
  if (pattern.fold_case || pattern.bytes.size() < 2) return;
  std::uint32_t counts[256] = {};
  const Offset end = text.size() - from < kSampleLength ? text.size() : from + kSampleLength;
  for (Offset at = from; at < end; ++at) ++counts[static_cast<unsigned char>(text[at])];
  for (Offset q = 1; q < pattern.bytes.size(); ++q) {
    if (counts[static_cast<unsigned char>(pattern.bytes[q])] <
        counts[static_cast<unsigned char>(pattern.bytes[pattern.anchor])]) {
      pattern.anchor = q;
    }
  }
}

// The offset of the first byte at or after `from`, and at or before `last`, that can
// begin an occurrence; kNotFound when there is none.
Offset FindFirstByte(const Pattern& pattern, std::string_view text, Offset from, Offset last) {
  const unsigned char first = KeyOf(pattern, pattern.bytes[0]);
  if (pattern.fold_case && first >= 'a' && first <= 'z') {
    for (Offset at = from; at <= last; ++at) {
      if (FoldCase(static_cast<unsigned char>(text[at])) == first) return at;
    }
    return kNotFound;
  }
  const void* hit = std::memchr(text.data() + from, first, last - from + 1);
  return hit == nullptr ? kNotFound
                        : static_cast<Offset>(static_cast<const char*>(hit) - text.data());
}

Offset FindNextByPrefix(const Pattern& pattern, std::string_view text, Offset from);

// Whether the pattern stands at `at`. A pattern of 8 to 16 bytes, as the slashed zero is,
// is held against two words: a plot dense in slashed zeros has one every few bytes, and a
// call to memcmp() for each of them costs more than the rest of the search.
bool StandsAt(const char* at, std::string_view pattern) {
  const Offset length = pattern.size();
  if (length < 8 || length > 16) return std::memcmp(at, pattern.data(), length) == 0;
  std::uint64_t text_head = 0, text_tail = 0, head = 0, tail = 0;
  std::memcpy(&text_head, at, 8);
  std::memcpy(&text_tail, at + length - 8, 8);
  std::memcpy(&head, pattern.data(), 8);
  std::memcpy(&tail, pattern.data() + length - 8, 8);
  return ((text_head ^ head) | (text_tail ^ tail)) == 0;
}

// Finds each copy of the anchor byte and compares the whole pattern around it. A text
// that defeats this (copies everywhere, each in a near match) could make it quadratic, so
// once the compares have cost more than a few times the bytes passed, the rest is left
// to the scan by prefix, which is linear whatever the text holds.
Offset FindNextByAnchor(const Pattern& pattern, std::string_view text, Offset from) {
  const Offset length = pattern.bytes.size();
  const Offset anchor = pattern.anchor;
  const Offset last_start = text.size() - length;
  const char byte = pattern.bytes[anchor];
  std::uint64_t compared = 0;
  for (Offset at = from; at <= last_start;) {
    const void* hit = std::memchr(text.data() + at + anchor, byte, last_start - at + 1);
    if (hit == nullptr) return kNotFound;
    at = static_cast<Offset>(static_cast<const char*>(hit) - text.data()) - anchor;
    if (StandsAt(text.data() + at, pattern.bytes)) return at;
    compared += length;
    if (compared > 4 * (at - from) + 8 * length) return FindNextByPrefix(pattern, text, at);
    ++at;
  }
  return kNotFound;
}

// The offset of the first occurrence of the (non-empty) pattern that begins at or after
// `from`; kNotFound when there is none.
Offset FindNext(const Pattern& pattern, std::string_view text, Offset from) {
  const Offset length = pattern.bytes.size();
  if (from > text.size() || text.size() - from < length) return kNotFound;
  if (pattern.anchor != 0) return FindNextByAnchor(pattern, text, from);
  return FindNextByPrefix(pattern, text, from);
}

// The same by the first byte and the prefix table.
Offset FindNextByPrefix(const Pattern& pattern, std::string_view text, Offset from) {
  const Offset length = pattern.bytes.size();
  const Offset last_start = text.size() - length;
  Offset matched = 0;  // bytes of the pattern that stand right in front of `at`
  for (Offset at = from; at < text.size();) {
    if (matched == 0) {
      if (at > last_start) return kNotFound;
      at = FindFirstByte(pattern, text, at, last_start);
      if (at == kNotFound) return kNotFound;
      // Most candidates match outright or fail within a few bytes, and a compare is much
      // faster than walking the table. It keeps the scan linear: the bytes it reads up to
      // the first difference match the pattern's start, so the walk from here stays above
      // zero across them, and no later candidate's compare reads them again.
      if (length == 1) return at;
      if (!pattern.fold_case && StandsAt(text.data() + at, pattern.bytes)) return at;
      matched = 1;
    } else {
      const unsigned char key = KeyOf(pattern, text[at]);
      while (matched > 0 && key != KeyOf(pattern, pattern.bytes[matched])) {
        matched = pattern.border[matched - 1];
      }
      if (key == KeyOf(pattern, pattern.bytes[matched])) ++matched;
    }
    ++at;
    if (matched == length) return at - length;
  }
  return kNotFound;
}

// Bytes that one block moves sooner than a call to memmove() does.
constexpr Offset kFewBytes = 16;

// Replaces up to `limit` occurrences at or after `from` by `replacement`, which must not
// be longer than the pattern. Everything is moved towards the front inside the text's
// own buffer: the write position never overtakes the read position, and the scan only
// reads bytes behind the read position, which are still untouched.
void ReplaceInPlace(std::string& text, const Pattern& pattern, std::string_view replacement,
                    Offset from, std::uint64_t limit) {
  const std::string_view view(text);
  char* const bytes = text.data();
  Offset read = from;
  Offset write = from;
  for (std::uint64_t done = 0; done < limit; ++done) {
    const Offset at = FindNext(pattern, view, read);
    if (at == kNotFound) break;
    // The bytes between two occurrences are few where occurrences are many: a block of
    // kFewBytes moves them at once where it reaches neither the bytes still to be read nor
    // the text's end. What it puts behind them is written over by what follows.
    const Offset gap = at - read;
    if (write != read) {
      if (gap <= kFewBytes && read - write >= kFewBytes && text.size() - read >= kFewBytes) {
        char block[kFewBytes];
        std::memcpy(block, bytes + read, kFewBytes);
        std::memcpy(bytes + write, block, kFewBytes);
      } else {
        std::memmove(bytes + write, bytes + read, gap);
      }
    }
    write += gap;
    if (!replacement.empty()) std::memcpy(bytes + write, replacement.data(), replacement.size());
    write += replacement.size();
    read = at + pattern.bytes.size();
  }
  if (write == read) return;
  std::memmove(bytes + write, bytes + read, text.size() - read);
  text.resize(write + (text.size() - read));
}

}  // namespace

TextPos FindText(std::string_view text, std::string_view pattern, TextPos start) {
  if (text.empty() || pattern.empty()) return 0;
  const Offset from = ScanOffset(start);
  if (from >= text.size()) return 0;
  const Offset at = FindNext(PreparePattern(pattern, false, text, from), text, from);
  return at == kNotFound ? 0 : static_cast<TextPos>(at) + 1;
}

std::string MidText(std::string_view text, TextPos start, TextPos length) {
  if (length <= 0) return {};
  const Offset from = ScanOffset(start);
  if (from >= text.size()) return {};
  const Offset available = text.size() - from;
  const auto wanted = static_cast<std::uint64_t>(length);
  return std::string(
      text.substr(from, wanted < available ? static_cast<Offset>(wanted) : available));
}

std::string TrimRight(std::string text) { return TrimRight(std::move(text), " "); }

std::string TrimRight(std::string text, std::string_view character) {
  // An empty character names nothing to remove.
  if (character.empty()) return text;
  const Offset last = text.find_last_not_of(character[0]);
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

TextPos TextLength(std::string_view text) { return static_cast<TextPos>(text.size()); }

std::string RemoveText(std::string text, std::string_view pattern, int mode, TextPos start,
                       TextPos count) {
  if (text.empty() || pattern.empty()) return text;
  // A start behind the end leaves nothing to scan.
  const Offset from = ScanOffset(start);
  if (from >= text.size()) return text;
  // -1 means every occurrence; 0, 1 and the other negative counts all mean the first.
  std::uint64_t limit = 1;
  if (count == -1) {
    limit = std::numeric_limits<std::uint64_t>::max();
  } else if (count >= 2) {
    limit = static_cast<std::uint64_t>(count);
  }
  ReplaceInPlace(text, PreparePattern(pattern, mode == kCaseInsensitiveMode, text, from), {}, from,
                 limit);
  return text;
}

std::string InsertText(std::string text, std::string_view insertion, TextPos position) {
  // A position behind the end appends: the insertion stands in the result in any case.
  Offset at = ScanOffset(position);
  if (at > text.size()) at = text.size();
  text.insert(at, insertion);
  return text;
}

std::string ReplaceText(std::string text, std::string_view pattern, std::string_view replacement) {
  if (text.empty() || pattern.empty()) return text;
  const Pattern prepared = PreparePattern(pattern, false, text, 0);
  if (replacement.size() <= pattern.size()) {
    ReplaceInPlace(text, prepared, replacement, 0, std::numeric_limits<std::uint64_t>::max());
    return text;
  }

  // The text grows. Counting first costs a second scan, but keeping the positions would
  // cost far more memory on a plot full of occurrences, and copying into a buffer of the
  // final size moves every byte once.
  std::uint64_t occurrences = 0;
  for (Offset at = FindNext(prepared, text, 0); at != kNotFound;
       at = FindNext(prepared, text, at + pattern.size())) {
    ++occurrences;
  }
  if (occurrences == 0) return text;
  // Saturates where the result could not be held anyway, so that reserve() reports it
  // instead of a wrapped size being reserved.
  const std::uint64_t growth = replacement.size() - pattern.size();
  std::string result;
  const std::uint64_t room = result.max_size() - text.size();
  result.reserve(occurrences > room / growth
                     ? result.max_size()
                     : static_cast<Offset>(text.size() + occurrences * growth));
  Offset read = 0;
  for (Offset at = FindNext(prepared, text, 0); at != kNotFound;
       at = FindNext(prepared, text, read)) {
    result.append(text, read, at - read);
    result.append(replacement);
    read = at + pattern.size();
  }
  result.append(text, read);
  return result;
}

}  // namespace kurvolin
