#pragma once
// Several door logs read the quick way at once, a block of one and then of
// another, always of the log whose records have got least far in time. The
// quick reading gives each record's time; the records of the times the logs
// have just passed are kept in a table, so that a record two logs both hold
// is found where it lies; when there is none, every record counts and the
// totals of the quick reading are the merge's own.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "logrep/log_records.h"
#include "logrep/log_source.h"
#include "logrep/merged_logs.h"

namespace hgearlog {

// The times of a log's first and last lines, between which its records are
// taken to lie when the log is read without the others.
struct TimeSpan {
  RecordTime first, last;
};

struct SideBySideReading {
  // The door totals, the line count and, when asked for, the days; neither
  // the start date nor repeated records.
  LogFigures figures;
  // Each log's first line as it is looked at; none for a log without lines.
  std::vector<std::optional<std::string>> firstLines;
  bool outsideSpan = false;  // a log has a record outside the span it was given
  // The span of the records of a log read alone or given a span, by their
  // times whatever their order; none for another log, a log without
  // records, or one with a time outside the usual ranges.
  std::vector<std::optional<TimeSpan>> recordSpans;
};

// Reads the logs from where they stand to their ends. False, with the logs
// partly read, when the figures need the record-by-record merge: of two logs
// or more, one whose records go back in time or carry a time outside the
// usual ranges, or a record of the same time and text in two logs.
// `spans`, when given, one for each log: a record outside its log's span
// sets outsideSpan.
bool ReadSideBySide(const std::vector<LogSource*>& logs, std::size_t blockSize, bool withDays,
                    SideBySideReading& reading, const std::vector<std::optional<TimeSpan>>& spans = {});

}  // namespace hgearlog
