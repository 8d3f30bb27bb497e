#include "render/hpgl/scanner.hpp"

namespace kurvolin::hpgl {
namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Between commands and between numbers, as loose as real plots are.
bool IsSeparator(unsigned char c) {
  return c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A sign, a decimal point or a digit: where a number may begin.
bool IsNumberStart(unsigned char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }

// The numbers of an escape and what stands between them.
bool IsParameterByte(unsigned char c) {
  return IsNumberStart(c) || c == ';' || c == ',' || c == ' ';
}

}  // namespace

bool NextMnemonic(Scanner& scan, int& name) {
  const std::string_view in = scan.in;
  while (scan.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[scan.at]);
    if (IsSeparator(c)) {
      ++scan.at;
      continue;
    }
    if (c == kEscape) {
      SkipEscape(scan);
      continue;
    }
    if (!IsLetter(c)) {
      while (scan.at < in.size() && !IsSeparator(static_cast<unsigned char>(in[scan.at])) &&
             !IsLetter(static_cast<unsigned char>(in[scan.at])) &&
             static_cast<unsigned char>(in[scan.at]) != kEscape) {
        ++scan.at;
      }
      ++scan.skipped;
      continue;
    }
    if (scan.at + 1 >= in.size() || !IsLetter(static_cast<unsigned char>(in[scan.at + 1]))) {
      ++scan.at;
      ++scan.skipped;
      continue;
    }
    name = Mnemonic(static_cast<char>(Upper(c)),
                    static_cast<char>(Upper(static_cast<unsigned char>(in[scan.at + 1]))));
    scan.at += 2;
    return true;
  }
  return false;
}

// Malformed numbers and junk between numbers are passed over and counted. No locale is
// involved: "." is the only decimal point.
bool NextNumber(Scanner& scan, double& value) {
  const std::string_view in = scan.in;
  std::size_t& at = scan.at;
  while (at < in.size()) {
    const auto c = static_cast<unsigned char>(in[at]);
    if (c == ';' || c == kEscape || IsLetter(c)) return false;
    if (IsSeparator(c)) {
      ++at;
      continue;
    }
    if (IsNumberStart(c)) {
      double sign = 1;
      if (c == '+' || c == '-') {
        sign = c == '-' ? -1 : 1;
        ++at;
      }
      double mantissa = 0;
      std::int64_t exponent = 0;
      bool digits = false;
      while (at < in.size() && IsDigit(static_cast<unsigned char>(in[at]))) {
        if (mantissa < 1e17) {
          mantissa = mantissa * 10 + (in[at] - '0');
        } else {
          ++exponent;
        }
        digits = true;
        ++at;
      }
      if (at < in.size() && in[at] == '.') {
        ++at;
        while (at < in.size() && IsDigit(static_cast<unsigned char>(in[at]))) {
          if (mantissa < 1e17) {
            mantissa = mantissa * 10 + (in[at] - '0');
            --exponent;
          }
          digits = true;
          ++at;
        }
      }
      if (!digits) {
        ++scan.skipped;
        continue;
      }
      const double scale =
          std::pow(10.0, static_cast<double>(std::clamp<std::int64_t>(exponent, -400, 400)));
      value = Clamp(sign * mantissa * scale);
      return true;
    }
    // Junk: one count for the whole run of it.
    while (at < in.size()) {
      const auto j = static_cast<unsigned char>(in[at]);
      if (IsSeparator(j) || IsLetter(j) || IsNumberStart(j) || j == kEscape) break;
      ++at;
    }
    ++scan.skipped;
  }
  return false;
}

int ReadNumbers(Scanner& scan, double* values, int wanted) {
  int count = 0;
  double value = 0;
  while (NextNumber(scan, value)) {
    if (count < wanted) {
      values[count++] = value;
    } else {
      ++scan.skipped;
    }
  }
  return count;
}

void SkipNumbers(Scanner& scan) {
  double value = 0;
  while (NextNumber(scan, value)) {
  }
}

// Little-endian digits, the last one a terminator; the lowest bit of the whole is its sign.
// Base 64: digits 63 to 126, terminators 191 to 254. The 7-bit base 32: digits 63 to 94,
// terminators 95 to 126. Other bytes between digits are passed over.
bool NextEncodedNumber(Scanner& scan, bool seven_bit, double& value) {
  const std::string_view in = scan.in;
  std::uint64_t number = 0;
  int shift = 0;
  bool overflow = false;
  while (scan.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[scan.at]);
    if (c == ';' || c == kEscape) return false;
    ++scan.at;
    std::uint64_t digit = 0;
    bool last = false;
    if (seven_bit && c >= 63 && c <= 126) {
      last = c >= 95;
      digit = last ? c - 95u : c - 63u;
    } else if (!seven_bit && c >= 63 && c <= 126) {
      digit = c - 63u;
    } else if (!seven_bit && c >= 191 && c <= 254) {
      last = true;
      digit = c - 191u;
    } else {
      continue;
    }
    if (shift <= 56) {
      number |= digit << shift;
    } else if (digit != 0) {
      overflow = true;
    }
    shift += seven_bit ? 5 : 6;
    if (last) {
      if (overflow) ++scan.skipped;
      const double magnitude = static_cast<double>(number >> 1);
      value = (number & 1) != 0 ? -magnitude : magnitude;
      return true;
    }
  }
  return false;
}

// ESC . and a letter with its numbers and the ":" that may close them; ESC % with a number
// and a letter (into and out of HP-GL/2); ESC E; PCL's parameterised sequences, their data
// included. What follows is the plot again.
void SkipEscape(Scanner& scan) {
  const std::string_view in = scan.in;
  std::size_t& at = scan.at;
  ++at;
  if (at >= in.size()) return;
  const auto kind = static_cast<unsigned char>(in[at++]);
  if (kind == '.') {
    if (at < in.size()) ++at;
    while (at < in.size() && IsParameterByte(static_cast<unsigned char>(in[at]))) ++at;
    if (at < in.size() && in[at] == ':') ++at;
    return;
  }
  if (kind == '%') {
    while (at < in.size() &&
           (IsDigit(static_cast<unsigned char>(in[at])) || in[at] == '-' || in[at] == '+'))
      ++at;
    if (at < in.size() && IsLetter(static_cast<unsigned char>(in[at]))) ++at;
    return;
  }
  if (kind < '!' || kind > '/') return;  // ESC E and the other two-byte ones
  // ESC, a group byte, then values each closed by a letter: lower case goes on, upper case
  // ends. A "W" carries as many bytes of data as its value says.
  if (at < in.size()) ++at;
  while (at < in.size()) {
    double value = 0;
    bool negative = false;
    while (at < in.size() && (IsParameterByte(static_cast<unsigned char>(in[at])))) {
      const char c = in[at++];
      if (c == '-') negative = true;
      if (IsDigit(static_cast<unsigned char>(c)) && value < 1e15) value = value * 10 + (c - '0');
    }
    if (at >= in.size()) return;
    const auto letter = static_cast<unsigned char>(in[at++]);
    if ((letter == 'W' || letter == 'w') && !negative) {
      at += static_cast<std::size_t>(std::min(value, static_cast<double>(in.size() - at)));
    }
    if (!(letter >= 0x60 && letter <= 0x7e)) return;
  }
}

}  // namespace kurvolin::hpgl
