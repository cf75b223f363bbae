#pragma once
// One description of each file's layout, a door's drop file or one of the
// host's own records, read in both directions: the writer walks it to form
// the file's bytes, the inspector (hgears --show) walks the same entries to
// decode a file, so the two cannot disagree about a line's place, a field's
// offset and width, or what its value means.
//
// A text layout is a list of lines; a record layout is a list of fields at
// offsets that tile the record. Every entry names the field as door authors
// know it, says how its value reads (its Meaning) and where the writer takes
// the value from (its Source). An entry without a source is one hgears never
// writes: a line that other boards add, read by the inspector alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"
#include "platform/host/clock.h"

namespace hgears::layout {

// What a writer forms its values from. A writer that reads fewer records
// leaves the others at their empty forms (NoHost(), NoSettings(), NoUser()).
struct Sources {
  const CallState& call;
  const HostConfig& host;
  const SysopSettings& settings;
  const UserRecord& user;
  std::string_view doorDirectory = {};
  platform::DateTime now = {};          // the clock as the writer read it once
  platform::Clock* clock = nullptr;     // read again for each line that says so (SFDOORS.DAT)
  std::optional<int> callerSocket = {};  // DOOR32.SYS: the socket behind the caller's line
  int record = 0;                       // the record of a file of several (USERS: 0 sysop, 1 caller)
};

const CallState& NoCall();
const HostConfig& NoHost();
const SysopSettings& NoSettings();
const UserRecord& NoUser();

// How a value reads.
enum class Kind : std::uint8_t {
  kText,         // any text; with `low` 1, never empty nor blanks alone
  kNumber,       // a whole number from `low` to `high`
  kWord,         // exactly one of the `names`' words
  kDate,         // MM/DD/YY
  kShortDate,    // M/D/YY: month and day without leading zeros
  kYymmdd,       // YYMMDD
  kTime,         // HH:MM on a 24-hour clock
  kClockTime,    // H:MM on a 12-hour clock, the hour blank-padded to two places
  kSecondOfDay,  // seconds after midnight, 0 to 86399
  kMinuteOfDay,  // minutes after midnight, 0 to 1439
  kSeconds,      // a length of time in seconds, from `low` to `high`
  kBits,         // a byte of flags; `names` name the bits, bit 0 first
  kSwitches,     // QuickBBS's start switches: "-L", or "-B<speed> -T<minutes>"
  kVersion,      // MAJOR.MINOR, a format's version; `low` and `high` the one hgears writes
  kUtcTime,      // an RFC 3339 instant in UTC: YYYY-MM-DDTHH:MM:SSZ
};

// A word of a kWord value and what it stands for; for a number or a text, a
// particular value with a name ("0" local), or a word that stands in for a
// number ("KB" for a local caller's speed).
struct Name {
  std::string_view word;
  std::string_view meaning;
};

struct Meaning {
  Kind kind = Kind::kText;
  long long low = 0;
  long long high = 0;
  std::span<const Name> names = {};
  // Minutes or seconds the door may run: none left is worth a warning.
  bool timeLeft = false;
};

// Where the writer takes a value from.
struct Source {
  enum class Of : std::uint8_t { kNothing, kFixedText, kFixedNumber, kView, kText, kNumber, kFlag };
  Of of = Of::kNothing;
  std::string_view fixedText = {};
  long long fixedNumber = 0;
  std::string_view (*view)(const Sources&) = nullptr;
  std::string (*text)(const Sources&) = nullptr;
  long long (*number)(const Sources&) = nullptr;
  // A flag written as the meaning's first word when true, its second when false.
  bool (*flag)(const Sources&) = nullptr;
};

constexpr Source Fixed(std::string_view text) { return {.of = Source::Of::kFixedText, .fixedText = text}; }
constexpr Source FixedNumber(long long number) {
  return {.of = Source::Of::kFixedNumber, .fixedNumber = number};
}
constexpr Source From(std::string_view (*view)(const Sources&)) {
  return {.of = Source::Of::kView, .view = view};
}
constexpr Source From(std::string (*text)(const Sources&)) {
  return {.of = Source::Of::kText, .text = text};
}
constexpr Source From(long long (*number)(const Sources&)) {
  return {.of = Source::Of::kNumber, .number = number};
}
constexpr Source FlagFrom(bool (*flag)(const Sources&)) {
  return {.of = Source::Of::kFlag, .flag = flag};
}

// One line of a text file (or `count` lines of the same constant, as
// PCBOARD.DAT's runs are). `prefix` and `suffix` are fixed texts around the
// value: the "COM" and ":" of "COM2:".
struct LineField {
  const char* name;
  Meaning meaning;
  Source source = {};
  std::uint16_t count = 1;
  std::string_view prefix = {};
  std::string_view suffix = {};
};

struct TextLayout {
  std::span<const LineField> lines;
  // Lines other boards write after these, which hgears does not (the 52-line
  // DOOR.SYS, the 13th line of DORINFOn.DEF).
  std::span<const LineField> more = {};
  // The file may end anywhere among the `more` lines: boards write the
  // longer forms in several lengths (SFDOORS.DAT in 29 to 39 lines).
  bool moreOptional = false;
  // A UTF-8 file whose first line is its version (BBSDEV.DRP): a reader
  // refuses a byte-order mark, bytes that are no UTF-8, a CR alone and a
  // newer major version; a newer minor version only adds lines at the end.
  // A Ctrl-Z ends nothing in it.
  bool utf8Versioned = false;
};

// How a field of a binary record holds its value. Numbers are little-endian.
enum class Cell : std::uint8_t {
  kByte,      // 8 bits, unsigned: the low 8 bits of the value
  kInt16,     // 16 bits, two's complement
  kUint16,    // 16 bits, unsigned; a larger value (a speed past 65535) holds 65535
  kInt32,     // 32 bits, two's complement
  kInt64,     // 64 bits, two's complement
  kMbf,       // Microsoft binary format, single precision
  kString,    // string[N]: a length byte, then N positions (width N + 1), the record's fill behind the text
  kText,      // a text left-justified, blank-padded, cut to the width
  kZeroText,  // a text left-justified, padded with zero bytes, cut to the width (USER.CTL)
  kReal48,    // Turbo Pascal's 6-byte real, its value given in hundredths (the settings' host version)
  kFlagPair,  // "-1" on, " 0" off
  kFill,      // bytes left as the record's fill (blanks or zeros)
};

// A field of a record. With `count` above 1 the field is a run of `count`
// cells of width / count bytes each, all of one value (a busy count per hour).
struct RecordField {
  std::uint16_t offset;
  std::uint16_t width;
  const char* name;
  Cell cell;
  Meaning meaning = {};
  Source source = {};
  std::uint16_t count = 1;
};

struct RecordLayout {
  std::size_t size;
  char fill;  // every byte starts as this: ' ' or '\0'
  std::span<const RecordField> fields;
};

}  // namespace hgears::layout
