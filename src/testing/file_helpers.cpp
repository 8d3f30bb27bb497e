/*
 * Goes to the disk through the standard library alone; failed writes, reads and listings are
 * reported with ADD_FAILURE, which marks the test failed but lets it run on with whatever is
 * returned.
 */
#include "testing/file_helpers.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

namespace kurvolin {

void WriteWholeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes first, so the check below also sees a write that fails only
  // then.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << name;
}

std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << name;
    return std::string();
  }
  // At once, not byte by byte: some tests read plots of megabytes many times over.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives the end iterator: the loop makes no pass and the set
  // stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  if (error) ADD_FAILURE() << "cannot list " << folder << ": " << error.message();
  return names;
}

unsigned ModeOf(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
  if (error || !std::filesystem::exists(status)) return ~0u;
  return static_cast<unsigned>(status.permissions()) & 07777u;
}

std::string AllByteValues(std::size_t size) {
  std::string bytes(size, '\0');
  // The odd step of 7 meets all 256 values in each full block of 256, and i / 256 shifts each
  // block by one: byte 1 is 7, byte 256 is 1792 + 1, kept as 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

std::string Utf16(std::u16string_view units) {
  std::string bytes;
  for (const char16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Utf16(std::string_view latin1) {
  std::string bytes;
  for (const char c : latin1) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

}  // namespace kurvolin
