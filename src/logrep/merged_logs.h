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
// they carry. A log is mostly in time order, as it is written; where its
// clock was set back, each stretch in time order is merged as a log of its
// own, so that a record counts once exactly when another log holds it too.
LogFigures MergeDoorLogs(std::vector<LogSource>& logs, std::size_t blockSize = 256 * 1024);

// The same figures, at the speed of reading each log alone where no two
// logs hold a record of the same time and text: a log whose span meets no
// other's (a rotated one) read alone, the others the quick way side by
// side. A plain log's span is that of the records at its ends, a
// compressed one's that of all its records, found by reading it through
// first. Where two logs may hold the same record, one's records go back in
// time, or a log read alone has a record outside its span, they are merged
// record by record.
LogFigures ReadDoorLogFigures(std::vector<LogSource>& logs, std::size_t blockSize = 256 * 1024);

// The same without the days, for the bulletins.
LogFigures ReadDoorLogTotals(std::vector<LogSource>& logs, std::size_t blockSize = 256 * 1024);

// Puts the door totals into the table, capped at the largest number its
// fields hold.
void PutIntoTable(const LogFigures& figures, DoorTable& table);

// year * 10000 + month * 100 + day of a real date, else 0.
std::int32_t DayKey(std::int32_t year, std::int32_t month, std::int32_t day);

}  // namespace hgearlog
