#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tw::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input cut at each form feed: the texts of several files, or of one file read again.
inline std::vector<std::string_view> parts(std::string_view input, std::size_t most) {
  std::vector<std::string_view> result;
  while (result.size() + 1 < most) {
    const std::size_t cut = input.find('\f');
    if (cut == std::string_view::npos) break;
    result.push_back(input.substr(0, cut));
    input.remove_prefix(cut + 1);
  }
  result.push_back(input);
  return result;
}

}  // namespace tw::fuzz
