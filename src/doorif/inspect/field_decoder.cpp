/*
 * Turns one field, held as text or as a binary number, into a value with a shown form, a number
 * where there is one, and findings. The text decoder branches on the kind of the meaning: dates,
 * times, words, versions and switches are finished in their own branch, while the numeric kinds
 * leave the switch and share one ending. That ending and the binary decoder use the same range
 * check and the same wording of meanings. A bad value is still shown, with the trouble added as a
 * finding, so a caller can go on to the next field.
 */
#include "doorif/inspect/field_decoder.h"

#include <array>
#include <cstdio>

#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

using layout::Kind;
using layout::Meaning;

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool HasControlBytes(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// Digits only, all of the text: its value.
std::optional<int> Digits(std::string_view text) {
  // Four digits are enough for a year, and the limit keeps the sum far from overflowing an int.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Two-digit years, as a reader takes them: 30 to 99 are 1930 to 1999 (the
// birthdates and the dates of the boards' own time), 00 to 29 are 2000 to 2029.
int FullYear(int year) { return year < 30 ? 2000 + year : 1900 + year; }

// The month must be 1 to 12, as it indexes the table; callers check it first.
int DaysIn(int month, int year) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Centuries are leap years only when divisible by 400: 2000 has a 29 February, 1900 has none.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// "20 Dec 1991", or nullopt when the parts are no date.
std::optional<std::string> DateText(std::optional<int> month, std::optional<int> day,
                                    std::optional<int> year) {
  // The month is checked before it reaches the two tables indexed by it below.
  if (!month || !day || !year || *month < 1 || *month > 12) return std::nullopt;
  const int fullYear = FullYear(*year);
  if (*day < 1 || *day > DaysIn(*month, fullYear)) return std::nullopt;
  return std::to_string(*day) + " " + kMonths[static_cast<std::size_t>(*month - 1)] + " " +
         std::to_string(fullYear);
}

std::optional<std::string> DateOf(std::string_view text, Kind kind) {
  if (kind == Kind::kYymmdd) {
    if (text.size() != 6) return std::nullopt;
    // "911220" splits into year 91, month 12 and day 20, and is shown as "20 Dec 1991".
    return DateText(Digits(text.substr(2, 2)), Digits(text.substr(4, 2)),
                    Digits(text.substr(0, 2)));
  }
  // Some boards write MM-DD-YY; door kits take the dashes for the slashes.
  const char separator = text.find('-') != std::string_view::npos ? '-' : '/';
  const std::size_t first = text.find(separator);
  // A missing first separator is passed on as npos. Searching from npos + 1 would wrap to 0 and
  // start again at the front.
  const std::size_t second = first == std::string_view::npos ? first : text.find(separator, first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view month = text.substr(0, first);
  const std::string_view day = text.substr(first + 1, second - first - 1);
  const std::string_view year = text.substr(second + 1);
  if (year.size() != 2) return std::nullopt;
  // The long form needs both digits, so "1/4/91" is a date only as the short kind. An empty month
  // or day gets past the size test for the short kind, and Digits refuses it.
  if (kind == Kind::kDate && (month.size() != 2 || day.size() != 2)) return std::nullopt;
  if (kind == Kind::kShortDate && (month.size() > 2 || day.size() > 2)) return std::nullopt;
  return DateText(Digits(month), Digits(day), Digits(year));
}

bool IsTime(std::string_view text, Kind kind) {
  // Exactly five characters with the colon in the third place: an unpadded "2:05" is no time for
  // either kind.
  if (text.size() != 5 || text[2] != ':') return false;
  const auto minute = Digits(text.substr(3, 2));
  if (!minute || *minute > 59) return false;
  if (kind == Kind::kTime) {
    const auto hour = Digits(text.substr(0, 2));
    return hour && *hour <= 23;
  }
  // A 12-hour clock's hour, blank-padded: " 2", "12", " 0" (just past
  // midnight); boards that keep a 24-hour clock write "14:05" there, and
  // door kits read that alike.
  const auto hour = text[0] == ' ' ? Digits(text.substr(1, 1)) : Digits(text.substr(0, 2));
  return hour && *hour <= (text[0] == ' ' ? 12 : 23);
}

// Blanks before it, a decimal fraction after it: how WWIV writes its
// numbers ("    100.00"), which door kits read as the whole number before
// the point. The whole number, or nullopt for anything else.
std::optional<long long> LenientWhole(std::string_view text, bool* decimal) {
  // Runs after the strict parse has failed. "    100.00" loses its blanks, the fraction "00" is
  // checked to be digits, and "100" is parsed to 100. Blanks after the number are not taken off,
  // so the final parse refuses them.
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  const std::size_t point = text.find('.');
  *decimal = point != std::string_view::npos;
  if (*decimal) {
    const std::string_view fraction = text.substr(point + 1);
    for (char c : fraction) {
      if (!IsDigit(c)) return std::nullopt;
    }
    // ".50" and "-.50" have no whole part to read. "5." passes, since an empty fraction holds
    // nothing that is not a digit.
    if (point == 0 || (point == 1 && text[0] == '-')) return std::nullopt;
    // The fraction is cut off and not rounded: "12.99" reads as 12.
    text = text.substr(0, point);
  }
  return ParseWhole(text);
}

std::string TwoDigits(long long value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02lld", value);
  return text;
}

std::string Plural(long long count, const char* unit) {
  return std::to_string(count) + " " + unit + (count == 1 || count == -1 ? "" : "s");
}

// What a number means beyond its digits, or empty.
std::string NumberMeaning(long long value, const Meaning& meaning) {
  // A named number wins over the formatting by kind below. Words are compared by value, so a name
  // "05" would match 5, and a name that is no number matches nothing. Bit fields skip this, as
  // their names go by position.
  for (const layout::Name& name : meaning.names) {
    if (meaning.kind != Kind::kBits && ParseWhole(name.word) == value)
      return std::string(name.meaning);
  }
  switch (meaning.kind) {
    case Kind::kSecondOfDay:
      // 86399 is 23:59:59, the last second of a day. As an example, 45296 gives "12:34:56".
      // Outside the range there is no meaning, and the range check is left to CheckNumber.
      if (value < 0 || value > 86399) return {};
      return TwoDigits(value / 3600) + ":" + TwoDigits(value / 60 % 60) + ":" +
             TwoDigits(value % 60);
    case Kind::kMinuteOfDay:
      if (value < 0 || value > 1439) return {};
      return TwoDigits(value / 60) + ":" + TwoDigits(value % 60);
    case Kind::kSeconds: {
      const long long minutes = value / 60;
      // The rest is dropped when it is zero: 120 gives "2 minutes", 90 gives "1 minute 30
      // seconds".
      const long long seconds = value % 60;
      return seconds == 0 ? Plural(minutes, "minute")
                          : Plural(minutes, "minute") + " " + Plural(seconds, "second");
    }
    case Kind::kBits: {
      std::string set;
      // The place of a name in the list is its bit number, so a value of 5 lists the first and the
      // third name. Set bits beyond the list or above bit 7 are left out.
      for (std::size_t bit = 0; bit < meaning.names.size() && bit < 8; ++bit) {
        if ((value >> bit) & 1)
          set += (set.empty() ? "" : ", ") + std::string(meaning.names[bit].meaning);
      }
      return set.empty() ? "no bit set" : set;
    }
    default:
      return {};
  }
}

std::string WordList(const Meaning& meaning) {
  std::string words;
  for (std::size_t i = 0; i < meaning.names.size(); ++i) {
    // The last word is joined with "or" and the earlier ones with commas, as in "A", "B" or "C".
    words += (i == 0                          ? ""
              : i + 1 == meaning.names.size() ? " or "
                                              : ", ") +
             Quoted(meaning.names[i].word);
  }
  return words;
}

// Minutes in a day: a door's minutes left beyond it are seconds written
// where minutes belong (as one board does on DOOR32.SYS). The largest 16-bit
// number stands for no limit.
constexpr long long kMinutesInADay = 1440;
constexpr long long kNoLimit = 32767;

void CheckNumber(Value& value, long long number, const Meaning& meaning) {
  // The number is kept even when it is out of range, so later users of the value still see what
  // the file holds.
  value.number = number;
  if (number < meaning.low || number > meaning.high) {
    value.findings.push_back("out of range: " + std::to_string(meaning.low) + " to " +
                             std::to_string(meaning.high));
  }
  if (meaning.timeLeft && number <= 0) value.findings.push_back(Note("no minutes left"));
  // Only plain numbers are judged, since a field whose kind is already seconds may well go beyond
  // 1440. 1440 itself passes, 7200 gets the finding, and 32767 is let through as no limit.
  if (meaning.timeLeft && meaning.kind == Kind::kNumber && number > kMinutesInADay && number != kNoLimit) {
    value.findings.push_back("is more than a day's 1440 minutes: seconds written where minutes belong? A door "
                             "gives the caller " +
                             std::to_string(number) + " minutes");
  }
}

std::string WithMeaning(std::string shown, const std::string& meaning) {
  return meaning.empty() ? shown : shown + " (" + meaning + ")";
}

// How a text value is shown: bare when it is a plain word, quoted when a
// blank at either end or an escape would otherwise be lost.
std::string Shown(std::string_view raw, bool utf8 = false) {
  const std::string escaped = utf8 ? EscapedUtf8(raw) : Escaped(raw);
  // An empty value is not plain either, so it shows as a pair of quotes and not as nothing.
  const bool plain = !raw.empty() && raw.front() != ' ' && raw.back() != ' ' && escaped == raw;
  return plain ? escaped : "\"" + escaped + "\"";
}

std::string QuotedIn(std::string_view raw, bool utf8) { return utf8 ? "\"" + EscapedUtf8(raw) + "\"" : Quoted(raw); }

// A format's version: a newer major one is a file its readers refuse; a
// newer minor one only adds lines at the end.
void DecodeVersion(Value& value, std::string_view raw, const Meaning& meaning, bool utf8) {
  value.shown = Shown(raw, utf8);
  const auto version = ParseVersion(raw);
  // For a version the two limits are no range: low holds the known major number and high the known
  // minor one.
  const std::string known = std::to_string(meaning.low) + "." + std::to_string(meaning.high);
  if (!version) {
    value.findings.push_back("is not a version (MAJOR.MINOR, as " + known + ")");
    return;
  }
  const auto [major, minor] = *version;
  // The minor number counts only when the major ones are equal. With 1.0 known, "2.0" is a newer
  // major version, "0.9" is older and "1.3" gets the note. The parts are whole numbers, so "1.10"
  // is newer than "1.9".
  if (major > meaning.low) {
    value.findings.push_back("is a newer major version than " + known + ": a reader of version " +
                             std::to_string(meaning.low) + " refuses the file");
  } else if (major < meaning.low) {
    value.findings.push_back("is older than " + known + ", the first version of this format");
  } else if (minor > meaning.high) {
    value.findings.push_back(
        Note("is a newer minor version than " + known + ": it may only add lines at the end, which readers of " +
             known + " leave unread"));
  }
}

// YYYY-MM-DDTHH:MM:SS, a fraction of a second or not, then Z: "4 Jan 2027
// 06:23:00 UTC", or nullopt.
std::optional<std::string> UtcTimeText(std::string_view text) {
  // The size is tested first, so that the fixed places below exist. "2027-01-04T06:23:00Z" has
  // exactly 20 characters.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text.back() != 'Z') {
    return std::nullopt;
  }
  // What lies between the seconds and the final Z: empty at 20 characters, ".25" in
  // "06:23:00.25Z". A point without a digit after it is refused below.
  const std::string_view fraction = text.substr(19, text.size() - 20);
  if (!fraction.empty() && (fraction.size() < 2 || fraction[0] != '.' ||
                            fraction.find_first_not_of("0123456789", 1) != std::string_view::npos)) {
    return std::nullopt;
  }
  const auto year = Digits(text.substr(0, 4));
  const auto hour = Digits(text.substr(11, 2));
  const auto minute = Digits(text.substr(14, 2));
  const auto second = Digits(text.substr(17, 2));
  // 60 is let through as a second because UTC has leap seconds.
  if (!year || !hour || *hour > 23 || !minute || *minute > 59 || !second || *second > 60) {
    return std::nullopt;
  }
  const auto month = Digits(text.substr(5, 2));
  const auto day = Digits(text.substr(8, 2));
  // The year has four digits here and is used as it stands, without the two-digit rule. The month
  // is tested before DaysIn uses it as an index.
  if (!month || *month < 1 || *month > 12 || !day || *day < 1 || *day > DaysIn(*month, *year)) return std::nullopt;
  // The clock is copied from the text without its fraction, so the shown time is cut to whole
  // seconds.
  return std::to_string(*day) + " " + kMonths[static_cast<std::size_t>(*month - 1)] + " " + std::to_string(*year) +
         " " + std::string(text.substr(11, 8)) + " UTC";
}

// QuickBBS's switches: "-L", or "-B<speed> -T<minutes>".
void DecodeSwitches(Value& value, std::string_view raw) {
  value.shown = Shown(raw);
  if (raw == "-L") {
    value.shown += " (local caller)";
    return;
  }
  // Only the first blank splits the text. "-B2400 -T45" gives a speed of 2400 and 45 minutes,
  // while a second blank between the two leaves the minutes part without its "-T" in front and is
  // refused.
  const std::size_t blank = raw.find(' ');
  const std::string_view speedPart = raw.substr(0, blank);
  const std::string_view minutesPart =
      blank == std::string_view::npos ? std::string_view() : raw.substr(blank + 1);
  const auto speed =
      speedPart.substr(0, 2) == "-B" ? ParseWhole(speedPart.substr(2)) : std::nullopt;
  const auto minutes =
      minutesPart.substr(0, 2) == "-T" ? ParseWhole(minutesPart.substr(2)) : std::nullopt;
  if (!speed.has_value() || !minutes.has_value()) {
    value.findings.push_back("is neither -L nor -B<speed> -T<minutes>");
    return;
  }
  const long long baud = speed.value_or(0);
  const long long left = minutes.value_or(0);
  // The value's number is the speed; the minutes appear only in the shown text and in the note
  // below.
  value.number = baud;
  value.shown += " (" + std::to_string(baud) + " baud, " + Plural(left, "minute") + " left)";
  if (left <= 0) value.findings.push_back(Note("no minutes left"));
}

}  // namespace

std::optional<std::pair<long long, long long>> ParseVersion(std::string_view text) {
  const std::size_t point = text.find('.');
  // Both sides of the point need at least one character, which also makes the look at their first
  // characters below valid.
  if (point == std::string_view::npos || point == 0 || point + 1 == text.size()) return std::nullopt;
  const std::string_view major = text.substr(0, point);
  const std::string_view minor = text.substr(point + 1);
  // ParseWhole takes a minus sign, which a version may not have.
  if (major[0] == '-' || minor[0] == '-') return std::nullopt;
  // A second point lands in the minor part, so "1.2.3" fails there as no whole number.
  const auto majorNumber = ParseWhole(major);
  const auto minorNumber = ParseWhole(minor);
  if (!majorNumber || !minorNumber) return std::nullopt;
  return std::pair{*majorNumber, *minorNumber};
}

std::optional<long long> ParseWhole(std::string_view text) {
  std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  // The first test refuses both an empty text and a lone minus sign. Eighteen digits fit a long
  // long whatever they are, so the loop cannot overflow; leading zeros count towards the limit.
  if (at == text.size() || text.size() - at > 18) return std::nullopt;
  long long value = 0;
  for (; at < text.size(); ++at) {
    if (!IsDigit(text[at])) return std::nullopt;
    value = value * 10 + (text[at] - '0');
  }
  return text[0] == '-' ? -value : value;
}

Value DecodeText(std::string_view raw, const Meaning& meaning, bool utf8) {
  Value value;
  value.text = std::string(raw);
  if (HasControlBytes(raw)) value.findings.push_back("holds control bytes");
  const layout::Name* named = nullptr;
  // Names match the raw bytes exactly, case and blanks included. If two names held the same word,
  // the later one would count.
  for (const layout::Name& name : meaning.names) {
    if (name.word == raw) named = &name;
  }
  switch (meaning.kind) {
    case Kind::kText:
      value.shown = WithMeaning(QuotedIn(raw, utf8), named ? std::string(named->meaning) : std::string());
      // For text a low limit above 0 means that the field must not be empty; blanks alone count as
      // empty too.
      if (meaning.low > 0 && raw.find_first_not_of(' ') == std::string_view::npos) {
        value.findings.push_back(raw.empty() ? "is empty; a door takes it never to be" : "holds blanks alone; a door takes it never to be empty");
      }
      return value;
    case Kind::kVersion:
      DecodeVersion(value, raw, meaning, utf8);
      return value;
    case Kind::kUtcTime: {
      // A named word is taken before the time is parsed, so a word that stands for no time gets no
      // finding.
      if (named) {
        value.shown = WithMeaning(QuotedIn(raw, utf8), std::string(named->meaning));
        return value;
      }
      const auto time = UtcTimeText(raw);
      value.shown = WithMeaning(Shown(raw, utf8), time.value_or(""));
      if (!time) value.findings.push_back("is not a time in UTC (RFC 3339: YYYY-MM-DDTHH:MM:SSZ)");
      return value;
    }
    case Kind::kWord:
      value.shown = WithMeaning(Shown(raw, utf8), named ? std::string(named->meaning) : std::string());
      if (!named) value.findings.push_back("is not " + WordList(meaning));
      // A word that is also a number keeps its value, named or not, for users that look for the
      // number.
      if (auto number = ParseWhole(raw)) value.number = number;
      return value;
    case Kind::kDate:
    case Kind::kShortDate:
    case Kind::kYymmdd: {
      if (named) {  // a word that stands for no date: an empty one
        value.shown = WithMeaning(Shown(raw), std::string(named->meaning));
        return value;
      }
      const auto date = DateOf(raw, meaning.kind);
      value.shown = WithMeaning(Shown(raw, utf8), date.value_or(""));
      if (date && meaning.kind != Kind::kYymmdd && raw.find('-') != std::string_view::npos) {
        value.findings.push_back(Note("is written with dashes, as some boards do; door kits read it alike"));
      }
      if (!date) {
        value.findings.push_back(meaning.kind == Kind::kDate        ? "is not a date (MM/DD/YY)"
                                 : meaning.kind == Kind::kShortDate ? "is not a date (M/D/YY)"
                                                                    : "is not a date (YYMMDD)");
      }
      return value;
    }
    case Kind::kTime:
    case Kind::kClockTime: {
      if (named) {  // a word that stands for no time: "none"
        value.shown = WithMeaning(Shown(raw, utf8), std::string(named->meaning));
        return value;
      }
      // A time followed by a date ("14:05 12/21/91"), as some boards write it.
      const std::string_view time = raw.size() > 6 && raw[5] == ' ' ? raw.substr(0, 5) : raw;
      const auto date = time.size() < raw.size() ? DateOf(raw.substr(6), Kind::kDate) : std::nullopt;
      value.shown = WithMeaning(Shown(raw, utf8), date.value_or(""));
      // A bad date is reported in place of the time check, so the field gets one finding and not
      // two.
      if (time.size() < raw.size() && !date) {
        value.findings.push_back("is a time followed by something that is no date (MM/DD/YY)");
      } else if (!IsTime(time, meaning.kind)) {
        value.findings.push_back(meaning.kind == Kind::kTime ? "is not a time (HH:MM, 24-hour)"
                                                             : "is not a time (H:MM, 12-hour)");
      }
      return value;
    }
    case Kind::kSwitches:
      DecodeSwitches(value, raw);
      return value;
    // These kinds share the code after the switch, where the kind matters only for the wording and
    // the checks.
    case Kind::kNumber:
    case Kind::kSecondOfDay:
    case Kind::kMinuteOfDay:
    case Kind::kSeconds:
    case Kind::kBits:
      break;
  }
  // A number, or a word that stands in for one ("KB", "LOCAL").
  const auto number = ParseWhole(raw);
  // The strict parse comes first, so a number in plain digits gets no note about its form. The
  // lenient one is tried only for text that is not a named word.
  if (!number) {
    bool decimal = false;
    if (const auto whole = named ? std::nullopt : LenientWhole(raw, &decimal)) {
      value.shown = WithMeaning(Shown(raw, utf8), NumberMeaning(*whole, meaning));
      value.findings.push_back(Note(std::string(decimal ? "is a decimal, as WWIV writes its numbers"
                                                        : "has blanks before it") +
                                    "; door kits read " + std::to_string(*whole)));
      // A leniently read number goes through the same checks, so it can have a range finding
      // beside the note on its form.
      CheckNumber(value, *whole, meaning);
      return value;
    }
    value.shown = WithMeaning(Shown(raw, utf8), named ? std::string(named->meaning) : std::string());
    if (!named) value.findings.push_back("is not a number");
    return value;
  }
  // The raw digits are shown and not the parsed number, so leading zeros stay visible: "007" shows
  // as 007 with a value of 7.
  value.shown = WithMeaning(std::string(raw), NumberMeaning(*number, meaning));
  CheckNumber(value, *number, meaning);
  return value;
}

Value DecodeNumber(long long number, const Meaning& meaning) {
  Value value;
  value.shown = WithMeaning(std::to_string(number), NumberMeaning(number, meaning));
  // A word kind is defined by its names and not by a range, so the limits are not applied to it. A
  // number without a name shows bare and gets no finding here.
  if (meaning.kind == Kind::kWord) {
    value.number = number;
    return value;
  }
  CheckNumber(value, number, meaning);
  return value;
}

}  // namespace hgears::inspect
