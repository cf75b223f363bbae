#pragma once
// What the inspector says about a value or a file, and how much it matters:
// a fault where a door will read something else than the writer meant (a
// shifted line, a missing colon, seconds where minutes belong), a note for
// what door kits take in their stride (LF line ends, another board's form).

#include <ostream>
#include <string>
#include <utility>

namespace hgears::inspect {

enum class Severity { kFault, kNote };

struct Finding {
  Finding(std::string said, Severity how = Severity::kFault) : text(std::move(said)), severity(how) {}
  Finding(const char* said, Severity how = Severity::kFault) : text(said), severity(how) {}

  std::string text;
  Severity severity;

  bool IsFault() const { return severity == Severity::kFault; }
  // What it says, for a reader that takes texts alone.
  operator const std::string&() const { return text; }
  friend bool operator==(const Finding&, const Finding&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Finding& finding) { return out << finding.text; }

inline Finding Note(std::string text) { return Finding(std::move(text), Severity::kNote); }

inline const char* SeverityName(Severity severity) { return severity == Severity::kFault ? "fault" : "note"; }

}  // namespace hgears::inspect
