#pragma once
// What the inspector found in one file: its format, a row per line or field,
// and what is wrong with the file as a whole.

#include <cstddef>
#include <string>
#include <vector>

#include "doorif/inspect/field_decoder.h"

namespace hgears::inspect {

struct Position {
  std::size_t line = 0;    // a text file's line, from 1; 0 in a record file
  std::size_t offset = 0;  // a record file's byte offset and the field's width
  std::size_t width = 0;
  std::size_t record = 0;  // which record, from 1, in a file of several; else 0
};

struct FieldRow {
  Position at;
  std::string name;
  Value value;
  bool missing = false;  // the file ends before the line or field
  bool leftOut = false;  // missing: a line of the file seems left out here
};

struct FileReport {
  std::string path;    // as the report names the file
  std::string format;  // what it was read as
  std::vector<std::string> summary;  // what a door will read, in plain words
  std::vector<FieldRow> rows;
  std::vector<Finding> findings;  // about the file as a whole
  bool utf8 = false;  // the file's texts are UTF-8 (BBSDEV.DRP), else code page 437
  bool bulletin = false;
  std::string bulletinBytes;  // a bulletin's bytes, drawn when the report is written
  std::string error;          // why the file could not be read or was not recognised

  // True when anything at all is said, a note or a fault.
  bool Flagged() const { return Any([](const Finding&) { return true; }); }
  // True when a door will read something else than the writer meant.
  bool Faulty() const { return Any([](const Finding& finding) { return finding.IsFault(); }); }

 private:
  template <typename Test>
  bool Any(Test test) const {
    for (const Finding& finding : findings) {
      if (test(finding)) return true;
    }
    for (const FieldRow& row : rows) {
      for (const Finding& finding : row.value.findings) {
        if (test(finding)) return true;
      }
    }
    return false;
  }
};

}  // namespace hgears::inspect
