#pragma once
// Writing bytes to an open descriptor of the process (its standard output or
// error) when there is no console or file around it yet: the answers to
// --help and --version.

#include <string_view>

namespace platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Writes all of the bytes, again after a short write or an interruption;
// 0, or the host's error number (errno) of the write the descriptor refused.
int WriteAllTo(int descriptor, std::string_view bytes);

}  // namespace platform
