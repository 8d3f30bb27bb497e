#include "text/text_ops.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "testing/naive_text_ops.hpp"

namespace kurvolin {
namespace {

// The ends of the position type probe the step from position to offset. Starts below 1 become
// offset 0 before anything is subtracted, so kMinPos cannot underflow, and kMaxPos becomes an
// offset behind the end of the text.
constexpr TextPos kMaxPos = std::numeric_limits<TextPos>::max();
constexpr TextPos kMinPos = std::numeric_limits<TextPos>::min();
// The extremes of the analyser's own 32-bit positions.
constexpr TextPos kMaxPos32 = std::numeric_limits<std::int32_t>::max();
constexpr TextPos kMinPos32 = std::numeric_limits<std::int32_t>::min();

// `expected` is a 1-based position, so 0 is free to mean that nothing was found.
struct FindCase {
  std::string text;
  std::string pattern;
  TextPos start;
  TextPos expected;
};

// Which scan serves a row depends on the bytes of its text from the start on. "aaab" in
// "aabaabaaab" is sought by its "b", as the text has three of them against seven "a". The first
// "b" that can end a match stands at offset 5 and the compare from offset 2 fails; the next, at
// offset 9, gives a match from offset 6, which is position 7.
TEST(FindText, Table) {
  const FindCase cases[] = {
      {"LBREF LEVEL", "LB", 1, 1},
      {"xREFyREF", "REF", 3, 6},
      {"xREFyREF", "REF", -34, 2},
      {"abcabd", "abd", 1, 4},
      {"abc", "c", 3, 3},
      {"abc", "c", 4, 0},
      {"abc", "bcd", 1, 0},
      {"abc", "", 1, 0},
      {"", "a", 1, 0},
      {"", "", 1, 0},
      // An occurrence that begins in front of the start is not found.
      {"abcabc", "bc", 3, 5},
      {"abcab", "bc", 3, 0},
      {"abc", "abc", 1, 1},
      {"abc", "abc", 2, 0},
      {"abc", "abcd", 1, 0},
      {"abc", "a", 0, 1},
      {"abc", "ABC", 1, 0},
      // Partial matches that the prefix table must not skip past.
      {"aabaabaaab", "aaab", 1, 7},
      {"abababca", "ababca", 1, 3},
      {"xyxyxyxz", "xyxz", 2, 5},
      {"\x03LB0\x08/\x03\x03LB0\x08/\x03;;LB", "\x03LB0\x08/\x03;;LB", 1, 8},
      // High bytes are plain bytes.
      {"a\xff\xfe\x80", "\xfe\x80", 1, 3},
      {"abc", "c", kMaxPos, 0},
      {"abc", "c", kMinPos, 3},
      {"abc", "c", kMaxPos32, 0},
      {"abc", "c", kMinPos32, 3},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindText(c.text, c.pattern, c.start), c.expected)
        << "'" << c.text << "' '" << c.pattern << "' from " << c.start;
  }
}

// `start` and `length` are passed on unchanged, negative values included, because callers compute
// them from searches that may have failed.
struct MidCase {
  std::string text;
  TextPos start;
  TextPos length;
  std::string expected;
};

// A start of 0 moves to 1 and keeps the length, so "abc" from 0 with length 2 gives "ab", not "a".
// The length is compared with the bytes left behind the start and never added to the start, which
// is why the extreme rows have a result.
TEST(MidText, Table) {
  const MidCase cases[] = {
      {"REF -20.0 dBm", 5, 5, "-20.0"},
      {"abc", 0, 2, "ab"},
      {"abc", -5, 2, "ab"},
      {"abc", 2, 99, "bc"},
      {"abc", 4, 1, ""},
      {"abc", 2, -3, ""},
      {"abc", 3, 0, ""},
      {"abc", 1, 3, "abc"},
      {"abc", 3, 1, "c"},
      {"", 1, 5, ""},
      // start + length overflows every 64-bit type; the result is still the rest.
      {"abc", 2, kMaxPos, "bc"},
      {"abc", kMaxPos, kMaxPos, ""},
      {"abc", kMinPos, kMaxPos, "abc"},
      {"abc", kMinPos, 1, "a"},
      {"abc", 1, kMinPos, ""},
      {"abc", kMaxPos32, kMaxPos32, ""},
      {"abc", kMinPos32, kMaxPos32, "abc"},
      {"abc", 1, kMinPos32, ""},
  };
  for (const MidCase& c : cases) {
    EXPECT_EQ(MidText(c.text, c.start, c.length), c.expected)
        << "'" << c.text << "' from " << c.start << " length " << c.length;
  }
}

// Only the space is removed, and the first other byte from the right ends the run: "a \t " loses
// its last space, but the tab protects the space in front of it.
TEST(TrimRight, Spaces) {
  const std::pair<std::string, std::string> cases[] = {
      {"-20.0   ", "-20.0"}, {"   ", ""},    {"", ""},          {"a b ", "a b"},
      {" a", " a"},          {"a\t", "a\t"}, {"a \t ", "a \t"}, {"a\r\n ", "a\r\n"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(TrimRight(text), expected) << "'" << text << "'";
  }
}

// The whole trailing run goes, not just one byte, so "plot.pltt" ends as "plot.pl". Treating the
// argument as a set of characters would break the row "abcc" with "cb", which would then come out
// as "a" instead of "ab".
TEST(TrimRight, Character) {
  const struct {
    std::string text;
    std::string character;
    std::string expected;
  } cases[] = {
      {"trace.plt", "t", "trace.pl"},
      {"plot.pltt", "t", "plot.pl"},
      {"x.PLT", "t", "x.PLT"},
      {"a. .", ".", "a. "},
      {"tttt", "t", ""},
      {"", "t", ""},
      // Only the first character of the argument counts.
      {"abcc", "cb", "ab"},
      {"ab  ", " x", "ab"},
      // An empty argument names nothing to remove.
      {"ab  ", "", "ab  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimRight(c.text, c.character), c.expected)
        << "'" << c.text << "' '" << c.character << "'";
  }
}

// The last text is one letter of two bytes in UTF-8 plus CR and LF, hence 4. Positions and lengths
// in these functions count bytes, not characters.
TEST(TextLength, CountsBytes) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("abc"), 3);
  EXPECT_EQ(TextLength("\xc3\xa4\r\n"), 4);
}

struct RemoveCase {
  std::string text;
  std::string pattern;
  int mode;
  TextPos start;
  TextPos count;
  std::string expected;
};

// Removal goes on behind each match and does not look again at text that it has joined: cutting
// "ab" out of "aabb" leaves "ab". Mode 1 must fold by range and not by flipping a bit, since "["
// and "{", like the bytes C4 and E4, differ by the same 0x20 as "A" and "a". A count above the
// number of matches simply ends with the last match.
TEST(RemoveText, Table) {
  const RemoveCase cases[] = {
      {"a-20.0b-20.0", "-20.0", 0, 1, 1, "ab-20.0"},
      {"a-20.0b-20.0", "-20.0", 0, 3, 1, "a-20.0b"},
      {"a-20.0b-20.0", "-20.0", 0, 1, -1, "ab"},
      {"xaxaxax", "x", 0, 1, 2, "aaxax"},
      {"xaxa", "x", 0, -1, 1, "axa"},
      {"xaxa", "x", 0, -1, 0, "axa"},
      {"xaxa", "x", 0, -1, -7, "axa"},
      {"aXbx", "x", 1, 1, -1, "ab"},
      {"aXbx", "x", 0, 1, -1, "aXb"},
      {"aaa", "aa", 0, 1, -1, "a"},
      {"xaxa", "ax", 0, 3, 1, "xaxa"},
      {"abc", "c", 0, 4, 1, "abc"},
      {"", "a", 0, 1, 1, ""},
      {"abc", "", 0, 1, -1, "abc"},
      {"abc", "abc", 0, 1, 1, ""},
      {"abc", "abcd", 0, 1, 1, "abc"},
      {"xxxx", "x", 0, 1, 3, "x"},
      {"xxxx", "x", 0, 1, 4, ""},
      {"xxxx", "x", 0, 1, 5, ""},
      {"xaxax", "x", 0, 2, -1, "xaa"},
      // Mode 1 folds A-Z only; other bytes, high ones included, still compare exactly.
      {"LBlbLb", "lB", 1, 1, -1, ""},
      {"a[{b", "[", 1, 1, -1, "a{b"},
      {"\xc4\xe4", "\xe4", 1, 1, -1, "\xc4"},
      {"AbAB", "ab", 1, 1, 1, "AB"},
      {"1aA2", "1A", 1, 1, 1, "A2"},
      // Any mode other than 1 compares exactly.
      {"aXbx", "x", 2, 1, -1, "aXb"},
      {"aXbx", "x", -1, 1, -1, "aXb"},
      // Huge counts and starts.
      {"xaxa", "x", 0, 1, kMaxPos, "aa"},
      {"xaxa", "x", 0, 1, kMinPos, "axa"},
      {"xaxa", "x", 0, 1, kMaxPos32, "aa"},
      {"xaxa", "x", 0, 1, kMinPos32, "axa"},
      {"xaxa", "x", 0, kMinPos, -1, "aa"},
      {"xaxa", "x", 0, kMinPos32, 1, "axa"},
      // A start behind the end leaves the text as it is.
      {"xaxa", "x", 0, 6, -1, "xaxa"},
      {"xaxa", "x", 0, kMaxPos, -1, "xaxa"},
      {"xaxa", "x", 0, kMaxPos32, -1, "xaxa"},
  };
  for (const RemoveCase& c : cases) {
    EXPECT_EQ(RemoveText(c.text, c.pattern, c.mode, c.start, c.count), c.expected)
        << "'" << c.text << "' '" << c.pattern << "' mode " << c.mode << " from " << c.start
        << " count " << c.count;
  }
}

struct InsertCase {
  std::string text;
  std::string insertion;
  TextPos position;
  std::string expected;
};

// The position names the byte that the insertion goes in front of: 5 in "REF dBm" is the "d". The
// length plus 1 therefore appends, and larger positions are brought back to that.
TEST(InsertText, Table) {
  const InsertCase cases[] = {
      {"REF dBm", "-10.0", 5, "REF -10.0dBm"},
      {"abc", "X", 0, "Xabc"},
      {"abc", "X", -3, "Xabc"},
      {"abc", "X", 1, "Xabc"},
      {"abc", "X", 3, "abXc"},
      {"abc", "X", 4, "abcX"},
      {"abc", "\r\n-9.5", 2, "a\r\n-9.5bc"},
      {"abc", "X", kMinPos, "Xabc"},
      {"abc", "X", kMinPos32, "Xabc"},
      // No call of the repair meets these; they must still keep text and insertion.
      {"abc", "X", 5, "abcX"},
      {"abc", "X", kMaxPos, "abcX"},
      {"abc", "X", kMaxPos32, "abcX"},
      {"", "X", 1, "X"},
      {"", "X", 7, "X"},
      {"abc", "", 2, "abc"},
  };
  for (const InsertCase& c : cases) {
    EXPECT_EQ(InsertText(c.text, c.insertion, c.position), c.expected)
        << "'" << c.text << "' '" << c.insertion << "' at " << c.position;
  }
}

struct ReplaceCase {
  std::string text;
  std::string pattern;
  std::string replacement;
  std::string expected;
};

// The length of the replacement picks the route: no longer than the pattern is done inside the
// buffer, longer goes through a counting scan and a second string. Both kinds need rows here.
TEST(ReplaceText, Table) {
  // In the last row the expected text is split into two literals because a hexadecimal escape
  // takes in every hex digit that follows; "\x0302" would be one escape. The row's first symbol
  // copy lacks the ";;LB", so its bytes must stay in the output.
  const ReplaceCase cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"abab", "ab", "", ""},
      {"Abab", "ab", "x", "Abx"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"abc", "abcd", "x", "abc"},
      {"abc", "b", "b", "abc"},
      {"abc", "b", "xyz", "axyzc"},
      {"abab", "ab", "ba", "baba"},
      // The replacement is never scanned again.
      {"ab", "a", "aa", "aab"},
      {"aXa", "a", "", "X"},
      {"\x03LB0\x08/\x03;;LBREF\x03LB0\x08/\x03;;LB", "\x03LB0\x08/\x03;;LB", "0", "0REF0"},
      {"1\x03LB0\x08/\x03\x03LB0\x08/\x03;;LB2", "\x03LB0\x08/\x03;;LB", "0",
       "1\x03LB0\x08/\x03"
       "02"},
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(ReplaceText(c.text, c.pattern, c.replacement), c.expected)
        << "'" << c.text << "' '" << c.pattern << "' '" << c.replacement << "'";
  }
}

// A moved-in text must come back in its own buffer: a plot of many megabytes is edited
// several times per run, and a copy per edit would double its memory each time.
class InPlaceEdit : public ::testing::Test {
 protected:
  // The text must be far too long for storage inside the string object, since such a short string
  // is copied on a move and its address changes.
  void SetUp() override {
    text_.assign(100000, 'a');
    text_ += "XYZ";
    text_.append(100000, 'b');
    // Leaves room for the ten bytes that the Insert test adds; without spare capacity the string
    // could have to move to a new buffer.
    text_.reserve(text_.size() + 100);
    // Taken after the last call that may reallocate.
    buffer_ = text_.data();
  }
  std::string text_;
  // Only compared as an address, never read through or owned.
  const char* buffer_ = nullptr;
};

// Position 100001 is the "X", right behind the 100000 "a". The 16 bytes checked are two "a", the
// ten digits, "XYZ" and one "b".
TEST_F(InPlaceEdit, Insert) {
  text_ = InsertText(std::move(text_), "0123456789", 100001);
  EXPECT_EQ(text_.data(), buffer_);
  EXPECT_EQ(text_.substr(99998, 16), "aa0123456789XYZb");
}

TEST_F(InPlaceEdit, RemoveOne) {
  text_ = RemoveText(std::move(text_), "XYZ", 0, 1, 1);
  EXPECT_EQ(text_.data(), buffer_);
  EXPECT_EQ(text_, std::string(100000, 'a') + std::string(100000, 'b'));
}

// 100000 matches in a row close up in a single pass: the write position stays at 0 while the read
// position advances, and the tail is moved once at the end. Erasing match by match would move that
// tail of over 100000 bytes each time.
TEST_F(InPlaceEdit, RemoveAll) {
  text_ = RemoveText(std::move(text_), "a", 0, 1, -1);
  EXPECT_EQ(text_.data(), buffer_);
  EXPECT_EQ(text_, "XYZ" + std::string(100000, 'b'));
}

// The first call shrinks the text, the second keeps its length, so that write and read positions
// end up equal and nothing is left to move or resize.
TEST_F(InPlaceEdit, ReplaceNotLonger) {
  text_ = ReplaceText(std::move(text_), "bb", "c");
  EXPECT_EQ(text_.data(), buffer_);
  EXPECT_EQ(text_, std::string(100000, 'a') + "XYZ" + std::string(50000, 'c'));
  text_ = ReplaceText(std::move(text_), "XYZ", "QRS");
  EXPECT_EQ(text_.data(), buffer_);
  EXPECT_EQ(text_.substr(99999, 5), "aQRSc");
}

TEST(ReplaceText, LongerReplacementSizedOnce) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "ab";
  const std::string result = ReplaceText(std::move(text), "b", "xyz");
  ASSERT_EQ(result.size(), 1000u * 4);
  EXPECT_EQ(result.substr(0, 8), "axyzaxyz");
  // Each of 1000 matches adds 2 bytes to a text of 2000, so 4000 are reserved before copying. The
  // margin of 16 allows for a library that rounds a reserved size up.
  EXPECT_LT(result.capacity(), result.size() + 16);
}

TEST(TextOps, AgreeWithNaiveScanOnRandomTexts) {
  // Texts over two or three letters are full of partial matches and overlaps.
  std::mt19937 random(20240611);
  // With two letters only "a" and "b" occur; the third brings in "A", without which mode 1 would
  // have nothing to fold.
  const std::string alphabet = "abA";
  // Lengths run from 0 up to and including `max_length`, so empty texts and patterns do turn up.
  // Each call draws from the one generator, so adding or reordering draws changes the inputs of
  // all later rounds.
  auto make = [&](std::size_t max_length, std::size_t letters) {
    std::string s(random() % (max_length + 1), ' ');
    for (char& c : s) c = alphabet[random() % letters];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::size_t letters = 2 + round % 2;
    const std::string text = make(24, letters);
    const std::string pattern = make(6, letters);
    const std::string replacement = make(8, letters);
    // Gives starts from -2 to 27, while texts have at most 24 bytes, so both sides of the valid
    // range are covered. The cast comes before the subtraction because the generator's values are
    // unsigned and would wrap instead of going negative.
    const TextPos start = static_cast<TextPos>(random() % 30) - 2;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);

    ASSERT_EQ(FindText(text, pattern, start), NaiveFind(text, pattern, start))
        << "'" << text << "' '" << pattern << "' from " << start;

    const std::string expected_replace =
        pattern.empty() ? text : NaiveReplace(text, pattern, replacement, false, 0, UINT64_MAX);
    ASSERT_EQ(ReplaceText(text, pattern, replacement), expected_replace)
        << "'" << text << "' '" << pattern << "' '" << replacement << "'";

    // Mode 1 falls on every third round and three letters on every second, so both meet in one
    // round of six.
    const int mode = round % 3 == 0 ? 1 : 0;
    const TextPos count = static_cast<TextPos>(random() % 5) - 1;
    // Counts run from -1 to 3 and are mapped as RemoveText() maps them: -1 is no limit, 0 and 1
    // mean one match, 2 and 3 stand for themselves.
    const std::uint64_t limit = count == -1 ? UINT64_MAX : count >= 2 ? count : 1;
    // An empty text also meets the second condition, as offset 0 is then already its end.
    const std::string expected_remove =
        pattern.empty() || from >= text.size()
            ? text
            : NaiveReplace(text, pattern, "", mode == 1, from, limit);
    ASSERT_EQ(RemoveText(text, pattern, mode, start, count), expected_remove)
        << "'" << text << "' '" << pattern << "' mode " << mode << " from " << start << " count "
        << count;
  }
}

TEST(ReplaceText, OccurrencesAFewBytesApart) {
  // As in a plot dense in slashed zeros: patterns of 8 to 16 bytes, held against as words,
  // every few bytes, the bytes between moved in blocks, up to the text's very end; the gaps
  // hold the patterns' own bytes and near matches.
  std::mt19937 random(20270104);
  const std::string patterns[] = {"\x03LB0\x08/\x03;;LB", "\x03LB0\x08/\x03", "ab;;ab;;ab;;ab;;",
                                  "\x03LB0\x08/\x03;;LB0\x08/\x03;"};
  for (const std::string& pattern : patterns) {
    for (int round = 0; round < 3000; ++round) {
      std::string text;
      const int pieces = static_cast<int>(random() % 12);
      for (int i = 0; i < pieces; ++i) {
        const std::size_t gap = random() % 21;
        for (std::size_t k = 0; k < gap; ++k) text += pattern[random() % pattern.size()];
        if (random() % 4 == 0) {
          text += pattern.substr(0, random() % pattern.size());  // a near match
        } else {
          text += pattern;
        }
      }
      const std::size_t tail = random() % 21;
      for (std::size_t k = 0; k < tail; ++k) text += pattern[random() % pattern.size()];
      for (const std::string replacement : {"0", "", "xy"}) {
        ASSERT_EQ(ReplaceText(text, pattern, replacement),
                  NaiveReplace(text, pattern, replacement, false, 0, UINT64_MAX))
            << "'" << text << "' '" << pattern << "' '" << replacement << "'";
      }
    }
  }
}

// The first 4096 bytes of the first two texts are all "a", so the pattern is sought by its "b". In
// the first text, ReplaceText() then meets a run of "b": each compare costs 10 bytes and passes
// one, so the 13th exceeds the allowance of 4 per byte passed plus 80 (130 against 128), and the
// prefix scan takes over. In the second text, copies eight bytes apart stay within it.
TEST(FindText, ScanFitsWhatTheTextHolds) {
  // The scan looks first for the pattern's byte that is rarest near the start. Behind that
  // stretch the text can hold the same byte everywhere, each copy in a near match; the
  // matches must be found all the same, at the right place.
  static const std::string pattern = "aaaaaaaaab";
  // `what` names the row in a failure message, where the texts themselves would be far too long.
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"anchor byte everywhere behind the sample",
       std::string(5000, 'a') + std::string(20000, 'b') + pattern + "b"},
      {"near matches behind the sample",
       [] {
         std::string text(5000, 'a');
         for (int i = 0; i < 3000; ++i) text += "aaaaaaab";
         // The lambda captures nothing and can name `pattern` only because that is static.
         return text + pattern;
       }()},
      {"match inside the sample", "xxaaaaaaaaabxx" + pattern},
      {"match at the very end", std::string(10000, 'b') + pattern},
  };
  for (const Case& c : cases) {
    const std::size_t expected = c.text.find(pattern);
    EXPECT_EQ(FindText(c.text, pattern, 1), static_cast<TextPos>(expected) + 1) << c.what;
    // Starts one byte behind the first match. Where no second one exists, find() returns npos, and
    // npos + 1 wraps to 0, which is just what FindText() returns for none; the row with the match
    // at the very end relies on this.
    EXPECT_EQ(FindText(c.text, pattern, static_cast<TextPos>(expected) + 2),
              static_cast<TextPos>(c.text.find(pattern, expected + 1) + 1))
        << c.what;
    EXPECT_EQ(ReplaceText(c.text, pattern, "Z"), [&] {
      std::string r;
      std::size_t read = 0;
      for (std::size_t at = c.text.find(pattern); at != std::string::npos;
           at = c.text.find(pattern, read)) {
        r.append(c.text, read, at - read).append("Z");
        read = at + pattern.size();
      }
      return r.append(c.text, read);
    }()) << c.what;
  }
}

TEST(TextOps, RepeatedEditsOfOnePlot) {
  // The way the repair uses these: find, cut out, splice in, on one moved text.
  std::string plot = "LBREF -20.0  dBm\x03PU;LBLOG 10 dB\x03";
  const TextPos ref = FindText(plot, "REF", 1);
  const TextPos dbm = FindText(plot, "dBm", ref);
  // "REF" stands at 3 and "dBm" at 14, so the cut starts at 7, behind "REF" and its space, and
  // takes 14 - 3 - 4 = 7 bytes: the value and two spaces, which are then trimmed.
  const std::string value = TrimRight(MidText(plot, ref + 4, dbm - ref - 4));
  ASSERT_EQ(value, "-20.0");
  // Searching from `ref` spares an equal value further in front. The cut happens at 7, so `ref +
  // 4` still names the right place for the insertion.
  plot = RemoveText(std::move(plot), value, 0, ref, 1);
  plot = InsertText(std::move(plot), "-10.0", ref + 4);
  EXPECT_EQ(plot, "LBREF -10.0  dBm\x03PU;LBLOG 10 dB\x03");
  // A failed search gives 0, and what is computed from it still has a result.
  const TextPos none = FindText(plot, "MARKER", 1);
  EXPECT_EQ(none, 0);
  // With both searches failed this asks for -4 bytes from position 4, and a negative length gives
  // an empty text.
  EXPECT_EQ(MidText(plot, none + 4, FindText(plot, "Hz", none) - none - 4), "");
}

}  // namespace
}  // namespace kurvolin
