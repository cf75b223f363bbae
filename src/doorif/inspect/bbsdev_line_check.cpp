/*
 * Checks two rows of a decoded report against each other: the communications type decides whether
 * an empty or a given parameter is worth a finding.
 */
#include "doorif/inspect/bbsdev_line_check.h"

namespace hgears::inspect {

namespace {

// Rows marked missing are passed over, so a report that lacks either line gets no finding from
// CheckBbsdevLine.
FieldRow* Row(FileReport& report, std::string_view name) {
  for (FieldRow& row : report.rows) {
    if (!row.missing && row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

void CheckBbsdevLine(FileReport& report) {
  const FieldRow* type = Row(report, "communications type");
  FieldRow* parameter = Row(report, "communications parameter");
  if (type == nullptr || parameter == nullptr) return;
  const std::string& word = type->value.text;
  const bool given = !parameter->value.text.empty();
  // A type other than these three gets no finding here.
  if (word == "socket" && !given) {
    parameter->value.findings.push_back("is empty: a door on a socket takes its descriptor from here");
  } else if ((word == "stdio" || word == "local") && given) {
    parameter->value.findings.push_back(Note("is left unread: a door on " + word + " takes no parameter"));
  }
}

}  // namespace hgears::inspect
