/*
 * Turns a connected caller into a Caller record, or into nullopt when the call is to end. Both
 * log-ins reduce the name with NormalName, look it up with FindRecord and build the result with
 * CallerOf; a new caller's record goes through NewRecord and AppendUser. Lookup and append each
 * open and lock the user base for themselves, so what a lookup found may be out of date by the
 * append, and AppendUser searches again. A user base that stays locked throws from the lookup but
 * is an ordinary refusal from the append.
 */
#include "node/caller_login.h"

#include <ctime>
#include <thread>

#include "board/user_base_editor.h"
#include "board/user_record_codec.h"
#include "common/text_rules.h"
#include "node/sysop_log.h"
#include "platform/host/local_time.h"

namespace hgnode {

namespace {

constexpr std::size_t kNameWidth = 31;
constexpr std::size_t kPasswordWidth = 21;
constexpr std::size_t kCityWidth = 31;
// What a line may hold as typed: room for a name or a password and a
// little more, the rest dropped.
constexpr std::size_t kTypedLength = 64;
constexpr std::size_t kShortestPassword = 4;
// Bounds the new caller's rounds and, separately, the wrong log-ins and the empty names of one
// telnet call.
constexpr int kTries = 3;
constexpr std::chrono::seconds kUserBasePatience{30};

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string Today(const char* format) {
  return platform::FormatLocalTime(std::time(nullptr), format);
}

// The security level comes from the settings by name, not from the user record. The full name
// keeps whatever the record holds, but the two split names go through NormalName, so a stored name
// with a byte above 0x7E leaves both of them empty. A log mark that is blank, a control or beyond
// 0x7E becomes 'N'.
Caller CallerOf(const hgears::UserRecord& user, std::int64_t number, const NodeSettings& settings) {
  Caller caller;
  caller.name = common::UpperCase(common::BlankControls(common::TrimNuls(user.name)));
  SplitName(NormalName(caller.name), caller.firstName, caller.lastName);
  caller.recordNumber = number;
  caller.security = settings.SecurityOf(NormalName(caller.name));
  caller.mark = user.logMark > 0x20 && user.logMark < 0x7F ? static_cast<char>(user.logMark) : 'N';
  return caller;
}

// The record of the name, read under the lookup's read lock.
std::optional<std::pair<std::int64_t, hgears::UserRecord>> FindRecord(const LoginContext& context,
                                                                      const std::string& name) {
  // No user base yet means nobody is known, not an error; the first new caller comes here too.
  if (!context.files.FileExists(context.userBasePath)) return std::nullopt;
  hgears::UserBaseEditor base(context.files, context.userBasePath, hgears::UserBaseEditor::Access::kRead);
  if (!base.Lock(kUserBasePatience)) throw std::runtime_error(context.userBasePath + " stayed locked");
  const std::vector<std::int64_t> found = base.FindName(name);
  // Should the name be there more than once, the first record found is the one used.
  if (found.empty()) return std::nullopt;
  const auto record = base.ReadRecord(found.front());
  if (!record) return std::nullopt;
  return std::make_pair(found.front(), hgears::DecodeUserRecord(record->data()));
}

// kTaken can still end well, with another name or with the record the other node made; kRefused
// ends the call.
enum class Added { kAdded, kTaken, kRefused };

// Appends the record under the user base's lock, unless the name was
// taken meanwhile (by another node) or the file ends in a torn record.
Added AppendUser(const LoginContext& context, const hgears::UserRecord& user, std::int64_t& number) {
  hgears::UserBaseEditor base(context.files, context.userBasePath, hgears::UserBaseEditor::Access::kWrite);
  if (!base.Lock(kUserBasePatience)) return Added::kRefused;
  // The search and the append are under one write lock, so two nodes taking the same new name
  // cannot both add it.
  if (!base.FindName(common::TrimNuls(user.name)).empty()) return Added::kTaken;
  if (base.TrailingBytes() != 0) {
    LogEvent(context.node, context.address, context.userBasePath + " ends in a torn record: no new caller added");
    return Added::kRefused;
  }
  // `number` is set on this path alone; callers use it only after kAdded.
  number = base.AppendRecord(hgears::EncodeUserRecord(user));
  return Added::kAdded;
}

hgears::UserRecord NewRecord(const std::string& name, const std::string& password, const std::string& city) {
  hgears::UserRecord user;
  user.name = name;
  user.password = password;
  user.city = city;
  user.extraText = user.lastCallDate = Today("%m-%d-%y");
  user.lastOnTime = Today("%H:%M");
  user.screenLength = 24;
  user.logMark = 'N';
  return user;
}

// False for a failed write, a pause that was too long, the end of the log-in time and a lost
// caller alike; every user of it then ends the call. The answer may be longer than the record's
// field, so each caller checks or cuts it.
bool Ask(CallerLine& line, const LoginContext& context, const std::string& prompt, std::string& answer,
         CallerLine::Echo echo = CallerLine::Echo::kShown) {
  return line.Write(prompt) &&
         line.ReadLine(answer, kTypedLength, echo, context.settings.loginWait, context.until) == CallerLine::Got::kKey;
}

// Every `continue` costs one of the three rounds and starts again at the name, even when only the
// passwords differed. After the third round the call ends.
std::optional<Caller> NewCaller(CallerLine& line, const LoginContext& context) {
  line.Write("\nNew caller: your first and last name, as you will log in by it.\n");
  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::string typed;
    if (!Ask(line, context, "First and last name: ", typed)) return std::nullopt;
    const std::string name = NormalName(typed);
    // NormalName has left single blanks only, so a second blank means a third word: "JOHN SMITH"
    // passes, "JOHN" and "JOHN VAN DYKE" do not.
    if (name.empty() || name.find(' ') == std::string::npos || name.find(' ', name.find(' ') + 1) != std::string::npos ||
        name.front() == '#' || name == "NEW") {
      line.Write("A name is a first and a last name of letters, at most 31 characters in all.\n");
      continue;
    }
    // Spares the caller the other questions; the check that decides is AppendUser's.
    if (FindRecord(context, name)) {
      line.Write("That name is taken; choose another.\n");
      continue;
    }
    std::string password, again, city;
    if (!Ask(line, context, "Password (4 to 21 characters): ", password, CallerLine::Echo::kHidden)) return std::nullopt;
    // Typed lines keep up to 64 characters, so a password of 22 is seen as too long here instead
    // of being cut without a word.
    if (password.size() < kShortestPassword || password.size() > kPasswordWidth) {
      line.Write("A password has 4 to 21 characters.\n");
      continue;
    }
    if (!Ask(line, context, "The same again: ", again, CallerLine::Echo::kHidden)) return std::nullopt;
    if (!SamePassword(again, password)) {
      line.Write("The two passwords differ.\n");
      continue;
    }
    if (!Ask(line, context, "Your city: ", city)) return std::nullopt;
    // A long city is shortened, not refused: of 40 characters the first 31 stay.
    if (city.size() > kCityWidth) city.resize(kCityWidth);
    std::int64_t number = 0;
    const hgears::UserRecord user = NewRecord(name, password, city);
    // `continue` inside this switch goes on with the next round of the loop around it.
    switch (AppendUser(context, user, number)) {
      case Added::kAdded:
        LogEvent(context.node, context.address, "new caller " + name + " (record #" + std::to_string(number) + ")");
        return CallerOf(user, number, context.settings);
      case Added::kTaken:
        line.Write("That name was taken a moment ago; choose another.\n");
        continue;
      case Added::kRefused:
        line.Write("The user base cannot take a new caller now; please call again later.\n");
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

// One byte outside 0x20 to 0x7E, a tab for instance, makes the whole name empty. The length is
// checked after the blanks are squeezed, so "  john   smith " counts as the 10 characters of "JOHN
// SMITH".
std::string NormalName(const std::string& typed) {
  std::string name;
  for (const char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) return {};
    if (c == ' ') {
      if (!name.empty() && name.back() != ' ') name.push_back(' ');
    } else {
      name.push_back(c);
    }
  }
  // The loop never adds two blanks in a row, so one is all there can be at the end.
  if (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > kNameWidth) return {};
  return common::UpperCase(name);
}

// Expects a name from NormalName; a leading blank would give an empty first word. "JOHN VAN DYKE"
// splits into "JOHN" and "VAN DYKE".
void SplitName(const std::string& name, std::string& first, std::string& last) {
  const std::size_t blank = name.find(' ');
  first = name.substr(0, blank);
  last = blank == std::string::npos ? std::string() : name.substr(blank + 1);
}

bool SamePassword(const std::string& typed, const std::string& stored) {
  // Both at the field's width: a longer typed password never matches, and
  // every byte is looked at whatever differs first.
  unsigned difference = typed.size() > kPasswordWidth ? 1U : 0U;
  const std::string field = common::TrimNuls(stored);
  // Typed "abc" against stored "abcd" differs here, 3 to 4, and again at the fourth byte. 25 typed
  // characters count as 21 here, which is why the excess was noted before.
  difference |= field.size() != std::min(typed.size(), kPasswordWidth) ? 1U : 0U;
  for (std::size_t i = 0; i < kPasswordWidth; ++i) {
    const unsigned char a = i < typed.size() ? static_cast<unsigned char>(typed[i]) : 0;
    const unsigned char b = i < field.size() ? static_cast<unsigned char>(field[i]) : 0;
    difference |= static_cast<unsigned>(a ^ b);
  }
  // A record without a password matches nothing, not even an empty answer.
  return difference == 0 && !field.empty();
}

std::optional<Caller> LogInByTelnet(CallerLine& line, const LoginContext& context) {
  const NodeSettings& settings = context.settings;
  const std::string prompt = settings.newCallers ? "Your first and last name (NEW for a new caller): "
                                                 : "Your first and last name: ";
  // Counted apart: the loop ends as soon as either reaches three, so two empty names do not use up
  // the password tries.
  int wrong = 0;
  int empty = 0;
  while (wrong < kTries && empty < kTries) {
    std::string typed;
    if (!Ask(line, context, prompt, typed)) return std::nullopt;
    const std::string name = NormalName(typed);
    if (name.empty()) {
      // An empty or unusable name asks for no password, is not logged and does not count against
      // the address.
      ++empty;
      continue;
    }
    // Where no new callers are taken, NEW is a name like any other and goes on to the password.
    if (name == "NEW" && settings.newCallers) return NewCaller(line, context);
    std::string password;
    // Asked before the lookup, so an unknown name gets the same questions as a known one.
    if (!Ask(line, context, "Password: ", password, CallerLine::Echo::kHidden)) return std::nullopt;
    const auto found = FindRecord(context, name);
    // The same comparison whether or not the name is there.
    const bool right = SamePassword(password, found ? found->second.password : std::string(kPasswordWidth, '\0'));
    if (found && right) return CallerOf(found->second, found->first, settings);
    ++wrong;
    LogEvent(context.node, context.address, "failed log-in as " + name);
    // Recorded before the pause; the pause then precedes both answers, the plain refusal and the
    // final one.
    const bool refused = context.failures.Record(context.address, Now());
    std::this_thread::sleep_for(settings.wrongPasswordWait);
    if (refused) {
      line.Write("Too many failed log-ins from your address; goodbye.\n");
      LogEvent(context.node, context.address, "refused: too many failed log-ins");
      return std::nullopt;
    }
    line.Write(settings.newCallers ? "Wrong name or password.\n"
                                   : "Wrong name or password. (This board takes no new callers.)\n");
  }
  // Three empty names end the loop as well, but without this text.
  if (wrong == kTries) line.Write("Three wrong tries; goodbye.\n");
  return std::nullopt;
}

std::optional<Caller> LogInByRlogin(CallerLine& line, const LoginContext& context, const std::string& typed) {
  // "john_smith" becomes "JOHN SMITH". One-word names are accepted here, unlike in NewCaller.
  std::string spaced = typed;
  for (char& c : spaced) {
    if (c == '_') c = ' ';
  }
  const std::string name = NormalName(spaced);
  if (name.empty()) {
    line.Write("Your board gave no name this door server can use; goodbye.\n");
    LogEvent(context.node, context.address, "refused: rlogin without a usable name");
    return std::nullopt;
  }
  if (const auto found = FindRecord(context, name)) return CallerOf(found->second, found->first, context.settings);
  if (!context.settings.newCallers) {
    line.Write(name + " is not known here, and this door server takes no new callers; goodbye.\n");
    LogEvent(context.node, context.address, "refused: rlogin caller " + name + " not in the user base");
    return std::nullopt;
  }
  // The board vouches for its caller: no password, so the record never logs in by telnet.
  std::int64_t number = 0;
  const hgears::UserRecord user = NewRecord(name, "", "");
  const Added added = AppendUser(context, user, number);
  // Another node added the name between the lookup and the append, so its record serves. If that
  // lookup finds nothing, the refusal below applies.
  if (added == Added::kTaken) {
    if (const auto found = FindRecord(context, name)) return CallerOf(found->second, found->first, context.settings);
  }
  if (added != Added::kAdded) {
    line.Write("The user base cannot take a new caller now; please call again later.\n");
    return std::nullopt;
  }
  LogEvent(context.node, context.address, "new rlogin caller " + name + " (record #" + std::to_string(number) + ")");
  return CallerOf(user, number, context.settings);
}

}  // namespace hgnode
