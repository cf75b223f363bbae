/*
 * Turns a finished report into JSON text by appending to one string. JsonReport writes what
 * concerns the whole file and stops early for a file with an error or a bulletin; otherwise Field
 * writes each row, and the List overloads write the arrays for both.
 */
#include "doorif/inspect/report_json.h"

#include "doorif/inspect/bulletin_view.h"
#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

std::string List(const std::vector<std::string>& texts) {
  std::string list = "[";
  // The comma goes before an element, not after it, so an empty vector gives [].
  for (std::size_t i = 0; i < texts.size(); ++i) list += (i == 0 ? "" : ",") + JsonUtf8(texts[i]);
  return list + "]";
}

// Each finding with its severity: {"severity":"fault","text":"..."}.
std::string List(const std::vector<Finding>& findings) {
  std::string list = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    // The std::string is needed: two character pointers cannot be added.
    list += std::string(i == 0 ? "" : ",") + "{\"severity\":\"" + SeverityName(findings[i].severity) +
            "\",\"text\":" + JsonUtf8(findings[i].text) + "}";
  }
  return list + "]";
}

std::string Field(const FieldRow& row, bool utf8) {
  std::string field = "{";
  // A line of 0 marks a field of a binary record, placed by offset and width instead.
  if (row.at.line != 0) {
    field += "\"line\":" + std::to_string(row.at.line);
  } else {
    field += "\"offset\":" + std::to_string(row.at.offset) +
             ",\"width\":" + std::to_string(row.at.width);
    if (row.at.record != 0) field += ",\"record\":" + std::to_string(row.at.record);
  }
  field += ",\"name\":" + JsonUtf8(row.name);
  // A missing row ends here, without "value", "shown" or "findings".
  if (row.missing) return field + ",\"missing\":true}";
  if (row.value.number) {
    field += ",\"value\":" + std::to_string(*row.value.number);
  } else {
    field += ",\"value\":" + (utf8 ? JsonOfUtf8File(row.value.text) : JsonString(row.value.text));
  }
  return field + ",\"shown\":" + JsonUtf8(row.value.shown) +
         ",\"findings\":" + List(row.value.findings) + "}";
}

}  // namespace

std::string JsonReport(const FileReport& report) {
  std::string out = "{\"path\":" + JsonUtf8(report.path);
  if (!report.error.empty()) return out + ",\"error\":" + JsonUtf8(report.error) + "}\n";
  out += ",\"format\":" + JsonUtf8(report.format);
  // With no summary a file still gets "summary":[]; a bulletin lacks the key.
  if (!report.bulletin) out += ",\"summary\":" + List(report.summary);
  out += ",\"findings\":" + List(report.findings);
  if (report.bulletin)
    return out + ",\"lines\":" + List(BulletinLines(report.bulletinBytes, false)) + "}\n";
  out += ",\"fields\":[";
  for (std::size_t i = 0; i < report.rows.size(); ++i)
    out += (i == 0 ? "" : ",") + Field(report.rows[i], report.utf8);
  return out + "]}\n";
}

}  // namespace hgears::inspect
