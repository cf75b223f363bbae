#include "doorif/doorlog/door_timer.h"

#include "common/integer_rule.h"
#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/run.h"
#include "platform/file_system.h"
#include "platform/run_ended.h"

namespace hgears {

namespace {

constexpr std::string_view kTimerFile = "hgeardor.tim";
constexpr std::size_t kHostLogWidth = 80;

std::string BlankPadded(int value) { return std::string(value < 10 ? " " : "").append(std::to_string(value)); }
std::string ZeroPadded(int value) { return std::string(value < 10 ? "0" : "").append(std::to_string(value)); }

}  // namespace

DoorStart ReadDoorTimer(platform::File& file) {
  platform::LineReader lines(file, 3);
  std::string hourText, minuteText;
  if (lines.Next(hourText)) lines.Next(minuteText);
  return {common::IntegerOf(hourText), common::IntegerOf(minuteText)};
}

std::uint16_t DoorMinutes(DoorStart start, int hour, int minute) {
  if (start.hour == 23 && hour == 0) hour = 24;
  long long minutes = (hour * 60LL + minute) - (start.hour * 60LL + start.minute);
  if (minutes < 0) minutes += 24 * 60;
  // A damaged timer file can still give a difference out of range; it is kept
  // as the 16-bit number the log readers expect (at most five digits).
  return static_cast<std::uint16_t>(minutes);
}

std::string DoorMinutesText(std::uint16_t minutes) {
  return minutes == 0 ? std::string("1") : std::to_string(minutes);
}

std::string LogDateText(const platform::DateTime& now) {
  return BlankPadded(now.month) + "-" + ZeroPadded(now.day);
}

std::string LogTimeText(const platform::DateTime& now) {
  return BlankPadded(now.hour == 0 ? 24 : now.hour) + ":" + ZeroPadded(now.minute);
}

std::string BuildHostLogLine(std::string_view dateText, std::string_view timeText,
                             std::int16_t doorNumber, std::string_view doorMinutesText) {
  return std::string(dateText) + " " + std::string(timeText) + "   ; [" +
         std::string(common::kProductName) + "]:  Door #" + std::to_string(doorNumber) + ", " +
         std::string(doorMinutesText) + " min";
}

void StartDoorTimer(Run& run) {
  const platform::DateTime now = run.Clock().Now();
  run.Files().WriteNewFile(run.host.hostDirectory + std::string(kTimerFile),
                           std::to_string(now.hour) + "\r\n" + std::to_string(now.minute) + "\r\n");
}

std::string LogoutDoor(Run& run, std::int16_t doorNumber) {
  const platform::DateTime now = run.Clock().Now();
  const std::string dateText = LogDateText(now);
  const std::string timeText = LogTimeText(now);
  auto& console = run.Console();

  const std::string timerPath = run.host.hostDirectory + std::string(kTimerFile);
  int error = 0;
  std::optional<platform::File> file =
      run.Files().TryOpen(timerPath, platform::OpenMode::kRead, &error);
  if (!file) {
    console.WriteLine();
    console.StartLineBelowScreen();  // not over the rule of row 19
    console.MarkFatalMessage();
    console.WriteLine("    Unable to find " + timerPath + "; unable to log out door " +
                      std::to_string(doorNumber));
    if (auto problem = run.Files().DriveProblem(timerPath)) console.WriteLine(platform::AsSentence(*problem));
    throw platform::RunEnded{1};
  }
  const DoorStart start = ReadDoorTimer(*file);
  file->Close();

  run.doorMinutesText = DoorMinutesText(DoorMinutes(start, now.hour, now.minute));
  console.WriteLine();
  console.TextColor(run.host.colourHF);
  // The name is the caller file's: as a blank, a control byte in it can
  // neither break the sysop's log of the console into two lines nor move the
  // cursor on the screen.
  console.WriteLine("    " + common::BlankControls(run.call.callerName) + ": " + dateText + " " +
                    timeText + " - Door #" + std::to_string(doorNumber) + ", " +
                    run.doorMinutesText + " minutes");
  return BuildHostLogLine(dateText, timeText, doorNumber, run.doorMinutesText);
}

void EndDoorTimer(Run& run) { run.Files().Delete(run.host.hostDirectory + std::string(kTimerFile)); }

void AppendHostLog(Run& run, std::string_view hostLogLine) {
  const std::string& directory = run.host.hostLogDirectory.empty() ? run.host.hostDirectory
                                                                   : run.host.hostLogDirectory;
  run.Files().AppendToFile(directory + "GT.LOG",
                           std::string(common::Left(hostLogLine, kHostLogWidth)) + "\r\n");
}

}  // namespace hgears
