/*
 * Appends one record to the door log for a door start or a logout, and nothing when keepLog is 0.
 * A logout record already fixed in run.logout goes through AppendLineOnce; other records are built
 * from the clock and the run and appended directly.
 */
#include "doorif/doorlog/door_log_writer.h"

#include "board/board_file_names.h"
#include "board/door_log_record.h"
#include "doorif/doorlog/append_once.h"
#include "doorif/run.h"
#include "platform/host/file_system.h"

namespace hgears {

std::string DoorLogPath(const Run& run) { return run.host.hostDirectory + std::string(board::file_name::kDoorLog); }

void AppendDoorLog(Run& run, char kind) {
  if (run.settings.keepLog == 0) return;
  const bool logout = kind == 'O' || kind == 'o';
  if (logout && !run.logout.doorLogRecord.empty()) {
    // The fixed record has no line end, which AppendLineOnce adds. Only a resumed logout passes
    // the noted size; a fresh one is appended without a search.
    AppendLineOnce(run.Files(), DoorLogPath(run), run.logout.doorLogRecord,
                   run.logout.resumed ? std::optional(run.logout.doorLogSize) : std::nullopt);
    return;
  }
  std::string record;
  const platform::DateTime now = run.Clock().Now();
  if (kind == 'I' || kind == 'i') {
    record = board::DoorStartRecord(now, run.call.callerName, static_cast<char>(run.user.logMark));
  } else if (logout) {
    record = board::LogoutRecord(now, run.invocation.doorNumber, run.doorMinutesText,
                               run.call.callerName, run.call.callerMark);
  } else {
    return;
  }
  // Created without truncation when missing, so that a node creating the log
  // never wipes a line another node appended a moment before.
  run.Files().AppendToFile(DoorLogPath(run), record, platform::OpenMode::kAppendOrCreate);
}

}  // namespace hgears
