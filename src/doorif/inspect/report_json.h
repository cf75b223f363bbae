#pragma once
// The report for scripts: one JSON object per file, on one line.
//   {"path": ..., "format": ..., "findings": [...],
//    "fields": [{"line": 1 | "offset": 0, "width": 2[, "record": 1],
//                "name": ..., "value": number | text, "shown": ..., "findings": [...]}]}
// A bulletin has "lines" (its text without colours) in place of "fields";
// a file that could not be read has "error".

#include <string>

#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

std::string JsonReport(const FileReport& report);

}  // namespace hgears::inspect
