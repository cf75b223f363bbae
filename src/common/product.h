#pragma once
// The product's own texts.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace common {

inline constexpr std::string_view kProductName = "Hatchgear";
inline constexpr std::string_view kVersion = "v2.10";
inline constexpr std::string_view kReleaseDate = "3/18/1991";
inline constexpr std::string_view kReporterName = "Hatchgear Log Reporter";

// Fixed texts kept out of plain sight in the binary are stored with every
// character shifted by this amount and restored just before use.
inline constexpr int kTextShift = 7;

// The stored (shifted) form of a literal, made at compile time so that only the
// shifted bytes reach the binary: `constexpr auto kNote = Shifted("...");`.
template <std::size_t N>
consteval std::array<char, N - 1> Shifted(const char (&text)[N]) {
  std::array<char, N - 1> stored{};
  for (std::size_t i = 0; i + 1 < N; ++i) stored[i] = static_cast<char>(text[i] + kTextShift);
  return stored;
}

// Restores a shifted text just before use.
template <std::size_t N>
std::string Unshift(const std::array<char, N>& stored) {
  std::string text(N, ' ');
  for (std::size_t i = 0; i < N; ++i) text[i] = static_cast<char>(stored[i] - kTextShift);
  return text;
}

}  // namespace common
