// The plot's bytes as HP-GL spells them: two-letter mnemonics, the numbers after them (plain
// and PE's encoded ones), and device-control escapes, which are read to their end. Nothing
// here draws: what cannot be read is passed over and counted in `skipped`.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "render/hpgl_reader.hpp"

namespace kurvolin::hpgl {

inline constexpr unsigned char kEtx = 3;
inline constexpr unsigned char kEscape = 27;

// A coordinate held to kCoordinateLimit either way; NaN comes to 0.
inline double Clamp(double value) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// The whole part of `value`, held to low..high.
inline int ToInt(double value, int low, int high) {
  return static_cast<int>(
      std::clamp(std::trunc(value), static_cast<double>(low), static_cast<double>(high)));
}

constexpr int Mnemonic(char a, char b) { return (a << 8) | b; }

struct Scanner {
  std::string_view in;
  std::size_t at = 0;
  std::int64_t skipped = 0;
};

inline bool AtEnd(const Scanner& scan) { return scan.at >= scan.in.size(); }
// The byte at the read position; only when not AtEnd.
inline unsigned char Peek(const Scanner& scan) {
  return static_cast<unsigned char>(scan.in[scan.at]);
}

// The next command's mnemonic, upper case, with the read position behind it; false at the
// plot's end. Separators are passed over, escapes read to their end; junk and a lone
// letter are passed over and counted.
bool NextMnemonic(Scanner& scan, int& name);

// The next number of the current command's parameters; false at its end (";", the next
// command's letters, an escape or the end of the plot).
bool NextNumber(Scanner& scan, double& value);
// Up to `wanted` numbers into `values`, how many were read; the rest of the parameters are
// passed over and counted.
int ReadNumbers(Scanner& scan, double* values, int wanted);
void SkipNumbers(Scanner& scan);

// One number of PE, in base 64 or (seven_bit) base 32; false at ";", an escape or the end
// of the plot before its terminating digit.
bool NextEncodedNumber(Scanner& scan, bool seven_bit, double& value);

// The escape at the read position, read to its end.
void SkipEscape(Scanner& scan);

}  // namespace kurvolin::hpgl
