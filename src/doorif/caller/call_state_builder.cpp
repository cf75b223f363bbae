#include "doorif/caller/call_state_builder.h"

#include "common/ansi_colours.h"
#include "common/integer_rule.h"
#include "doorif/run.h"

namespace hgears {

namespace {

constexpr int kMinutesPerDay = 1440;

std::int16_t Low16(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// Hour on a 12-hour clock, blank-padded to two places; minute with two digits.
std::string HourText12(int hour) {
  int shown = hour > 12 ? hour - 12 : hour;
  return std::string(shown < 10 ? " " : "").append(std::to_string(shown));
}

std::string MinuteText(int minute) { return std::string(minute < 10 ? "0" : "").append(std::to_string(minute)); }

std::string Time12(int hour, int minute) {
  return HourText12(hour) + "." + MinuteText(minute) + (hour > 12 ? " pm" : " am");
}

// A speed of the caller file, kept whole (the integer rule takes magnitudes
// below 2^31). A negative number is no speed; it keeps the low 16 bits it
// had when speeds were 16-bit words, so such a file gives what it always did.
std::uint32_t SpeedOf(std::string_view text) {
  const std::int32_t number = common::IntegerOf(text);
  return number >= 0 ? static_cast<std::uint32_t>(number) : common::Unsigned16Of(text);
}

void SetSpeeds(CallState& call, const std::string& baudField) {
  if (baudField == "LOCAL") {
    call.callerBaud = 0;
    call.portBaud = 0;
    return;
  }
  auto comma = baudField.find(',');
  if (comma == std::string::npos) {
    call.callerBaud = call.portBaud = SpeedOf(baudField);
  } else {
    call.callerBaud = SpeedOf(std::string_view(baudField).substr(0, comma));
    call.portBaud = SpeedOf(std::string_view(baudField).substr(comma + 1));
  }
}

std::string LogonTimeText(std::string text) {
  if (text.substr(0, 2) == "24") text = "00:" + text.substr(std::min<std::size_t>(3, text.size()), 2);
  if (text.size() >= 2 && text[1] == ':') text = "0" + text;
  return text;
}

}  // namespace

void BuildCallState(Run& run) {
  ReadCallerFile(run);
  auto& call = run.call;
  const auto& fields = run.callerFields.field;
  const auto& settings = run.settings;

  SetSpeeds(call, fields[5]);

  call.ansi = fields[6] == "ANSI";
  for (int colour = 1; colour <= 15; ++colour) {
    call.ansiColour[static_cast<std::size_t>(colour)] =
        call.ansi ? std::string(common::AnsiColour(colour)) : std::string();
  }

  call.timeLimit = common::Integer16Of(fields[8]);
  call.minutesToEvent = common::Integer16Of(fields[9]);
  call.minutesAllowed =
      call.timeLimit <= call.minutesToEvent ? call.timeLimit : Low16(call.minutesToEvent - 5);

  const std::string& logon = fields[10];
  auto colon = logon.find(':');
  int logonHour = 0;
  int logonMinute = 0;
  if (colon == std::string::npos) {
    logonMinute = common::Integer16Of(logon);
  } else {
    logonHour = common::Integer16Of(std::string_view(logon).substr(0, colon));
    logonMinute = common::Integer16Of(std::string_view(logon).substr(colon + 1));
  }
  if (logonHour == 24) logonHour = 0;

  const auto now = run.Clock().Now();
  int logonOfDay = Low16(logonHour * 60 + logonMinute);
  int nowOfDay = now.hour * 60 + now.minute;
  // A call that began before midnight and reaches the door after it: the
  // current time counts as on the logon's day.
  if (nowOfDay < logonOfDay) nowOfDay += kMinutesPerDay;
  int elapsed = nowOfDay - logonOfDay;

  int left = call.minutesAllowed - elapsed;
  if (call.minutesToEvent < call.timeLimit) left -= settings.eventPendingMinutes;
  call.minutesLeft = Low16(left);
  if (call.minutesLeft <= 1) call.minutesLeft = settings.minimumDoorMinutes;

  call.logonMinute = Low16(logonOfDay);
  call.minutesUsed = Low16(nowOfDay - logonOfDay);
  call.logonTime = LogonTimeText(logon);
  call.logonTime12 = Time12(logonHour, logonMinute);
  call.clockTime12 = Time12(now.hour, now.minute);
  call.clockTime = HourText12(now.hour) + ":" + MinuteText(now.minute);
}

}  // namespace hgears
