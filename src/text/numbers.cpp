// Conversions between number texts and numbers.
//
// std::from_chars and std::to_chars are used because they are the only standard
// conversions that ignore the locale. They know neither leading white space nor a "+"
// sign, so ParseReal() passes over those itself; the rest of strtod()'s behaviour at the
// edges (infinities beyond the range, a signed zero below it) is rebuilt by hand.
#include "text/numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "text/characters.hpp"

namespace kurvolin {

namespace {

constexpr char kHexadecimalPrefix = '$';
constexpr char kBinaryPrefix = '%';

constexpr std::string_view kPositiveInfinity = "+Infinity";
constexpr std::string_view kNegativeInfinity = "-Infinity";
constexpr std::string_view kNotANumber = "NaN";

// FormatReal()'s decimal counts: -1 is the default of ten, and more than 512 are cut.
constexpr std::int32_t kDefaultDecimals = 10;
constexpr std::int32_t kMostDecimals = 512;

// The longest FormatReal() result: a sign, the 39 integer digits of the largest single
// precision value, the point and the decimals.
constexpr std::size_t kLongestReal = 1 + 39 + 1 + kMostDecimals;

// Half an ulp above the largest single-precision value. Anything from here on rounds to
// infinity: the largest value has an odd significand, so the tie goes up as well.
constexpr double kSingleOverflow = 0x1.ffffffp+127;

// Where counting the digits of an exponent may stop: far beyond what a double can reach,
// and small enough that neither one more digit nor the number's own digit count, which
// no text can make larger than 2^62, overflows.
constexpr std::int64_t kExponentCeiling = 1'000'000'000'000'000;

// The value of `digit` in `base`, or -1 when it is no digit of that base.
int DigitValue(char digit, unsigned base) {
  int value = -1;
  if (digit >= '0' && digit <= '9') {
    value = digit - '0';
  } else if (digit >= 'a' && digit <= 'f') {
    value = digit - 'a' + 10;
  } else if (digit >= 'A' && digit <= 'F') {
    value = digit - 'A' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// The white space that strtod() passes over in the "C" locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the decimal number in [first, last), which from_chars() found out of range,
// lies above the range rather than below it. Both ends are hundreds of decades away from
// 1, so the decimal exponent of its leading digit decides.
bool AboveRange(const char* first, const char* last) {
  std::int64_t integer_digits = 0;  // from the first non-zero digit on
  std::int64_t leading_zeros = 0;   // between the point and the first non-zero digit
  bool significant = false;
  const char* at = first;
  for (; at != last && IsAsciiDigit(*at); ++at) {
    if (*at != '0') significant = true;
    if (significant) ++integer_digits;
  }
  if (at != last && *at == '.') {
    for (++at; at != last && IsAsciiDigit(*at); ++at) {
      if (*at != '0') significant = true;
      if (!significant) ++leading_zeros;
    }
  }
  std::int64_t exponent = 0;
  if (at != last && (*at == 'e' || *at == 'E')) {
    ++at;
    const bool negative = at != last && *at == '-';
    if (at != last && (*at == '-' || *at == '+')) ++at;
    for (; at != last && IsAsciiDigit(*at); ++at) {
      if (exponent < kExponentCeiling) exponent = exponent * 10 + (*at - '0');
    }
    if (negative) exponent = -exponent;
  }
  const std::int64_t decade = integer_digits > 0 ? integer_digits : -leading_zeros;
  return decade + exponent > 0;
}

// Rounds to the nearest single-precision value, ties to even, without the undefined
// behaviour that converting a double beyond the float range would have.
float RoundToSingle(double value) {
  if (std::fabs(value) >= kSingleOverflow) {
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
  }
  return static_cast<float>(value);
}

}  // namespace

std::int64_t ParseInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  unsigned base = 10;
  if (at < text.size() && text[at] == kHexadecimalPrefix) {
    base = 16;
    ++at;
  } else if (at < text.size() && text[at] == kBinaryPrefix) {
    base = 2;
    ++at;
  }
  // Unsigned, so that a number too long for 64 bits wraps around instead of overflowing.
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    value = value * base + static_cast<unsigned>(digit);
  }
  if (negative) value = 0 - value;
  return static_cast<std::int64_t>(value);
}

float ParseReal(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end && IsSpace(*at)) ++at;
  bool negative = false;
  if (at != end && (*at == '-' || *at == '+')) {
    negative = *at == '-';
    ++at;
  }
  // Only plain decimals are numbers here. from_chars() would also take a second sign
  // and the words "inf" and "nan"; a field holding "inf" would then turn every corrected
  // level of the plot into "+Infinity".
  const bool digit_follows =
      at != end && (IsAsciiDigit(*at) || (*at == '.' && at + 1 != end && IsAsciiDigit(at[1])));
  if (!digit_follows) return 0.0f;

  double magnitude = 0.0;
  const auto [next, error] = std::from_chars(at, end, magnitude, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // from_chars() leaves the value alone there; strtod() gives an infinity above the
    // range and a zero below it.
    magnitude = AboveRange(at, next) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    return 0.0f;
  }
  return RoundToSingle(negative ? -magnitude : magnitude);
}

std::string FormatReal(float value, std::int32_t decimals) {
  // Every not-a-number reads the same. Which pattern the sum of two opposite infinities
  // has depends on the processor (x86 gives 0xFFC00000, not all ones), and none of them
  // says more than another.
  if (std::isnan(value)) return std::string(kNotANumber);
  if (std::isinf(value)) return std::string(value > 0 ? kPositiveInfinity : kNegativeInfinity);
  if (decimals == -1) {
    decimals = kDefaultDecimals;
  } else if (decimals < 0) {
    decimals = 0;
  } else if (decimals > kMostDecimals) {
    decimals = kMostDecimals;
  }
  // An exact zero never shows a sign, but a negative value that rounds to zero does.
  if (value == 0.0f) value = 0.0f;

  char buffer[kLongestReal];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string FormatInteger(std::int64_t value) {
  char buffer[std::numeric_limits<std::int64_t>::digits10 + 2];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace kurvolin
