/*
 * Breaks an instant into local calendar fields and hands them on as a DateTime or as strftime
 * text.
 */
#include "platform/host/local_time.h"

#include <time.h>

namespace platform {

namespace {

std::tm LocalFields(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

}  // namespace

DateTime LocalTimeOf(std::time_t when) {
  const std::tm local = LocalFields(when);
  DateTime result;
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.dayOfWeek = local.tm_wday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is not a DOS time
  result.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
  return result;
}

std::string FormatLocalTime(std::time_t when, const char* format) {
  const std::tm local = LocalFields(when);
  char text[64];
  const std::size_t size = std::strftime(text, sizeof text, format, &local);
  // strftime returns 0 when text and NUL do not fit, which makes the string empty.
  return std::string(text, size);
}

}  // namespace platform
