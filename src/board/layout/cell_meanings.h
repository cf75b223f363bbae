#pragma once
// The meanings of the plain cells every record layout is made of, the host's
// own records as much as the doors': a text, the records' number types, a
// byte and a flag byte.

#include <cstdint>
#include <limits>

#include "board/layout/layout.h"

namespace hgears::layout {

inline constexpr long long kInt16Low = std::numeric_limits<std::int16_t>::min();
inline constexpr long long kInt16High = std::numeric_limits<std::int16_t>::max();
inline constexpr long long kInt32Low = std::numeric_limits<std::int32_t>::min();
inline constexpr long long kInt32High = std::numeric_limits<std::int32_t>::max();

inline constexpr Meaning kText{};
inline constexpr Meaning kInt16{Kind::kNumber, kInt16Low, kInt16High};
inline constexpr Meaning kInt32{Kind::kNumber, kInt32Low, kInt32High};

// A flag byte: 0 false, anything else true.
inline constexpr Name kFlagByteNames[] = {{"0", "no"}, {"1", "yes"}};
inline constexpr Meaning kFlagByte{Kind::kNumber, 0, 255, kFlagByteNames};
inline constexpr Meaning kByte{Kind::kNumber, 0, 255};

}  // namespace hgears::layout
