#pragma once
// The meanings that many drop-file layouts share: speeds, the words doors
// take for yes and no, dates and times. The plain cells' meanings, which the
// host's own records use as well, come from the layout engine's.

#include "board/layout/cell_meanings.h"
#include "board/layout/layout.h"

namespace hgears::layout {

// A security level: a 16-bit number, which some boards keep unsigned (up to 65535).
inline constexpr Meaning kSecurityLevel{Kind::kNumber, kInt16Low, 65535};
inline constexpr Meaning kMinutesLeft{Kind::kNumber, kInt16Low, kInt16High, {}, true};
inline constexpr Meaning kSecondsLeft{Kind::kSeconds, kInt32Low, kInt32High, {}, true};
inline constexpr Meaning kSeconds{Kind::kSeconds, kInt32Low, kInt32High};
inline constexpr Meaning kDataBits{Kind::kNumber, 5, 8};
// A COM port's number; CM of GT.CNF names it.
inline constexpr Meaning kPortNumber{Kind::kNumber, 0, 255};
inline constexpr Meaning kNodeNumber{Kind::kNumber, 0, 65535};

inline constexpr Name kLocalSpeed[] = {{"0", "local caller"}};
// The caller's speed in bits per second, whole; 0 for a local caller.
inline constexpr Meaning kSpeed{Kind::kNumber, 0, kInt32High, kLocalSpeed};

inline constexpr Name kYesNoWords[] = {{"Y", "yes"}, {"N", "no"}};
inline constexpr Meaning kYesNo{Kind::kWord, 0, 0, kYesNoWords};
inline constexpr Name kTrueFalseWords[] = {{"TRUE", "yes"}, {"FALSE", "no"}};
inline constexpr Meaning kTrueFalse{Kind::kWord, 0, 0, kTrueFalseWords};
inline constexpr Name kOneZeroWords[] = {{"1", "yes"}, {"0", "no"}};
inline constexpr Meaning kOneZero{Kind::kWord, 0, 0, kOneZeroWords};
// BASIC's truth: -1 true, 0 false (PCBoard).
inline constexpr Name kMinusOneZeroWords[] = {{"-1", "yes"}, {"0", "no"}};
inline constexpr Meaning kMinusOneZero{Kind::kWord, 0, 0, kMinusOneZeroWords};

inline constexpr Meaning kDate{Kind::kDate};
inline constexpr Meaning kShortDate{Kind::kShortDate};
inline constexpr Meaning kYymmdd{Kind::kYymmdd};
inline constexpr Meaning kTime{Kind::kTime};
inline constexpr Meaning kClockTime{Kind::kClockTime};
inline constexpr Meaning kSecondOfDay{Kind::kSecondOfDay, 0, 86399};
inline constexpr Meaning kMinuteOfDay{Kind::kMinuteOfDay, 0, 1439};

}  // namespace hgears::layout
