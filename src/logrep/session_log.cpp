/*
 * Turns a log of JSON lines into counts of how door sessions ended. ReadSessionLog takes the lines
 * one by one, has ParseSessionLine check and convert each, then filters by door and start date
 * before counting. A line that fails the check adds to the skipped count and reading goes on. The
 * keyword table serves both ways, from text to SessionEnd and back.
 */
#include "logrep/session_log.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace hgearlog {
namespace {

// Both tables are indexed by the value of SessionEnd, so their order must stay that of the enum.
constexpr std::string_view kKeywords[kSessionEnds] = {"exited", "hangup", "timeup", "stopped", "crashed"};
constexpr std::string_view kTexts[kSessionEnds] = {"exited", "hung up", "time up", "stopped by the board",
                                                   "crashed"};

bool Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// "YYYY-MM-DDThh:mm:ss" with an optional fraction, then "Z" or "+hh:mm" /
// "-hh:mm".
bool IsIsoTimeWithOffset(std::string_view text) {
  // The size test comes before the fixed positions are read and also makes text[19], the first
  // character after the seconds, readable below.
  if (!(Digits(text, 0, 4) && text.size() > 19 && text[4] == '-' && Digits(text, 5, 2) && text[7] == '-' &&
        Digits(text, 8, 2) && text[10] == 'T' && Digits(text, 11, 2) && text[13] == ':' &&
        Digits(text, 14, 2) && text[16] == ':' && Digits(text, 17, 2)))
    return false;
  std::size_t i = 19;
  if (text[i] == '.') {
    ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A point must have at least one digit after it.
    if (i == digits) return false;
  }
  if (i < text.size() && text[i] == 'Z') return i + 1 == text.size();
  // The length is compared first, so text[i] exists when it is read: with "+02:00" right after the
  // seconds, i is 19 and the size must be 25.
  return i + 6 == text.size() && (text[i] == '+' || text[i] == '-') && Digits(text, i + 1, 2) &&
         text[i + 3] == ':' && Digits(text, i + 4, 2);
}

bool IsWholeNumber(const nlohmann::json& value) {
  return value.is_number_integer() || value.is_number_unsigned();
}

}  // namespace

std::string_view SessionEndKeyword(SessionEnd end) { return kKeywords[static_cast<std::size_t>(end)]; }
std::string_view SessionEndText(SessionEnd end) { return kTexts[static_cast<std::size_t>(end)]; }

bool ParseSessionLine(std::string_view line, SessionRecord& record) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxSessionLine) return false;
  // Without exceptions: a line that is no JSON gives a discarded value. The
  // parser keeps its own stack, so deep nesting costs no recursion; values
  // nested below the object's members are not kept.
  const nlohmann::json object = nlohmann::json::parse(
      line.begin(), line.end(), [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= 2; },
      false);
  if (!object.is_object()) return false;
  // A null pointer means the member is absent, which keeps it apart from a member whose value is
  // JSON null.
  auto member = [&object](const char* name) -> const nlohmann::json* {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
  };
  const nlohmann::json *node = member("node"), *caller = member("caller"), *door = member("door"),
                       *type = member("type"), *start = member("start"), *end = member("end"),
                       *minutes = member("minutes"), *ended = member("ended"), *status = member("status"),
                       *signal = member("signal");
  // status and signal may be null but must be present. These type checks must precede the get_ref
  // and get calls below, which throw on a wrong type.
  if (!node || !node->is_number() || !caller || !caller->is_string() || !door || !IsWholeNumber(*door) ||
      !type || !type->is_string() || !start || !start->is_string() || !end || !end->is_string() ||
      !minutes || !minutes->is_number() || !ended || !ended->is_string() || !status ||
      !(status->is_null() || IsWholeNumber(*status)) || !signal || !(signal->is_null() || signal->is_string()))
    return false;
  const std::string& startText = start->get_ref<const std::string&>();
  if (!IsIsoTimeWithOffset(startText) || !IsIsoTimeWithOffset(end->get_ref<const std::string&>())) return false;
  const std::string& endedText = ended->get_ref<const std::string&>();
  std::size_t which = 0;
  while (which < kSessionEnds && kKeywords[which] != endedText) ++which;
  if (which == kSessionEnds) return false;
  // An unsigned number too large for int64 is held at INT64_MAX instead of wrapping to a negative
  // one.
  record.door = door->is_number_unsigned() && door->get<std::uint64_t>() > INT64_MAX
                    ? INT64_MAX
                    : door->get<std::int64_t>();
  record.startDate = startText.substr(0, 10);
  record.ended = static_cast<SessionEnd>(which);
  return true;
}

void ReadSessionLog(platform::File& file, const std::string& fromDate, SessionLogFigures& figures) {
  figures.found = true;
  platform::LineReader reader(file, kMaxSessionLine + 2);
  std::string line;
  while (reader.Next(line)) {
    if (line.empty() || line == "\r") continue;  // an empty line is no line
    SessionRecord record;
    if (!ParseSessionLine(line, record)) {
      ++figures.skipped;
      continue;
    }
    // A well-formed record outside these doors or before fromDate counts neither as a session nor
    // as skipped.
    if (record.door < 1 || record.door > 999) continue;
    // Dates as "YYYY-MM-DD" sort as text in time order; a session on fromDate itself is counted.
    if (!fromDate.empty() && record.startDate < fromDate) continue;
    ++figures.sessions;
    // The first session of a door creates its entry with all counts zero.
    ++figures.perDoor[static_cast<int>(record.door)][static_cast<std::size_t>(record.ended)];
  }
}

}  // namespace hgearlog
