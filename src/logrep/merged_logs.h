#pragma once
// Several door logs read as one, in time order: each node's or machine's
// log, rotated ones and compressed ones. A record that two logs both hold
// (a log copied rather than rotated) counts once. Besides the door totals
// the bulletins take, the minutes and sessions of each day.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "logrep/door_table.h"
#include "logrep/log_source.h"

namespace hgearlog {

struct DayFigures {
  long long minutes = 0;
  long long sessions = 0;
};

struct LogFigures {
  // Doors 1 to kMaxDoors; entry 0 is not used.
  std::array<std::uint64_t, kMaxDoors + 1> minutes{}, opens{};
  // Per day (year * 10000 + month * 100 + day) of the logouts of doors 1 to
  // kMaxDoors that carry a real date.
  std::map<std::int32_t, DayFigures> days;
  long long lineCount = 0;  // of all the logs
  // The date text of the merged log's first line ("Mar 16, 1991"), empty
  // when no log has a line; and that line's date as numbers (0 when it has
  // none).
  std::string fromDate;
  std::int32_t fromYear = 0, fromMonth = 0, fromDay = 0;
  long long repeated = 0;  // logout records that more than one log held, counted once
};

// Reads every log to its end. The logs' records are merged by the time
// they carry; each log is taken to be in time order, as it is written.
LogFigures MergeDoorLogs(std::vector<LogSource>& logs, std::size_t blockSize = 256 * 1024);

// The same figures, at the speed of reading each log alone where no two
// logs hold a record of the same time and text: a log whose span meets no
// other's (a rotated one) read alone, the others the quick way side by
// side. Where two of those may hold the same record, or one's records go
// back in time, they are merged record by record.
LogFigures ReadDoorLogFigures(std::vector<LogSource>& logs, std::size_t blockSize = 256 * 1024);

// The same door totals, start date and line count (no days) at the speed of
// reading each log alone: each is read the quick way, and only logs whose
// times overlap another's (each node's log, a copy) are read again, side by
// side as ReadDoorLogFigures reads them. A log's times are those of its first and last lines; one
// without (a first line that is no record, a Ctrl-Z) overlaps every other.
LogFigures ReadDoorLogTotals(std::vector<LogSource>& logs, std::size_t blockSize = 256 * 1024);

// Puts the door totals into the table, capped at the largest number its
// fields hold.
void PutIntoTable(const LogFigures& figures, DoorTable& table);

// year * 10000 + month * 100 + day of a real date, else 0.
std::int32_t DayKey(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace hgearlog
