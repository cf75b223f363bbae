// hgears-user: the sysop's tool for the host's user base USER.CTL, the file
// a node looks its callers up in: lists the users, adds one, sets a new
// password, changes fields and removes a user, each change under the lock a
// node's lookup takes (board/user_base_editor.h).
//
//   hgears-user list
//   hgears-user add 'JOHN DOE' city='ANYTOWN, USA'     (the password asked for)
//   hgears-user passwd 'JOHN DOE' < password-file

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/settings_record.h"
#include "board/user_base_editor.h"
#include "board/user_record_codec.h"
#include "common/gt_cnf_reader.h"
#include "common/program_info.h"
#include "common/text_rules.h"
#include "doorif/caller/user_base.h"
#include "platform/host/dos_path.h"
#include "platform/host/file_system.h"
#include "platform/host/glyph_output.h"
#include "platform/host/local_time.h"
#include "platform/host/no_file_reason.h"
#include "platform/host/run_ended.h"
#include "platform/host/unechoed_input.h"

namespace {

constexpr std::string_view kProgram = "hgears-user";
// As long as a node tries for the lock before it gives up.
constexpr std::chrono::seconds kLockPatience{30};
// The longest name NameValue lets through. List pads its name column to the same 31, as a number
// in its format string, so a change here needs one there too.
constexpr std::size_t kNameWidth = 31;
constexpr std::size_t kPasswordWidth = 21;

// Handed to AnswerInfoRequest as a function. The field names here repeat the chain in SetField,
// and the exit codes repeat the returns in main; nothing ties them together, so a new field or
// command has to be added here by hand.
std::string Help() {
  return "Usage: hgears-user [--file USER.CTL] COMMAND ...\n"
         "  list                        the users: record number, name, city, last call\n"
         "  add NAME [FIELD=VALUE]...   a new user at the end; the password is asked for\n"
         "  passwd NAME                 a new password for the user\n"
         "  set NAME FIELD=VALUE...     changes fields of the user's record\n"
         "  remove NAME                 clears the user's record where it stands\n"
         "       hgears-user --help | -h | --version\n"
         "\n"
         "NAME is the user's whole name (letters in any case), or #N for record N.\n"
         "A password is never taken from the command line: on a terminal it is asked\n"
         "for twice without echo, otherwise it is the first line of standard input.\n"
         "\n"
         "Fields: name, city, phone, first-call and last-call (MM-DD-YY), last-time\n"
         "(HH:MM), times-on, expert (on or off), log-mark (one character),\n"
         "screen-length, upload-kb, uploads, download-kb, downloads.\n"
         "\n"
         "Without --file the user base is the one hgears reads: USER.CTL in GTPATH, or\n"
         "in network mode (GT.CNF line LR and the setup menu's switch K) in the LR\n"
         "directory. Changes are made under the lock a node's lookup takes; records\n"
         "never move, and a removed user's record stays, cleared, in its place.\n"
         "\n"
         "Exit codes: 0 done, 1 refused or failed (nothing changed), 2 a wrong command\n"
         "line. See hgears-user(1).\n";
}

// A refusal: the message, and nothing has been changed.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A wrong command line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- Values from the command line -------------------------------------

// Printable ASCII only: the file is code page 437, and a control byte would
// reach the drop files and the sysop's screen.
std::string TextValue(std::string_view field, std::string_view value, std::size_t width) {
  // Bytes of 0x80 and above are refused whether char is signed or not: signed they are negative
  // and fall below 0x20, unsigned they lie above 0x7E.
  for (const char c : value) {
    if (c < 0x20 || c > 0x7E) throw Refusal(std::string(field) + " takes letters, digits and punctuation (ASCII) only");
  }
  // A value of exactly width characters still fits. An empty value passes as well, so callers that
  // need at least one character test for that themselves.
  if (value.size() > width) {
    throw Refusal(std::string(field) + " holds at most " + std::to_string(width) + " characters");
  }
  return std::string(value);
}

// A leading '#' is kept out of names because RecordOf reads it as the start of a record number: a
// user called "#12" could not be reached by name. The test for empty has to come first, since
// front() and back() need at least one character.
std::string NameValue(std::string_view value) {
  std::string name = TextValue("name", value, kNameWidth);
  if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '#') {
    throw Refusal("a name is not empty, does not start with '#' and neither starts nor ends with a blank");
  }
  return name;
}

// Checks the shape and not the calendar: 02-31-99 passes, 2-3-99 does not. The separator may be
// '-' or '/', but the same in both places, so 01/02/99 passes and 01-02/99 is refused. The text is
// kept as typed. The size is tested first, so digit() never indexes past the end.
std::string DateValue(std::string_view field, std::string_view value) {
  const auto digit = [&](std::size_t i) { return value[i] >= '0' && value[i] <= '9'; };
  const bool form = value.size() == 8 && digit(0) && digit(1) && digit(3) && digit(4) && digit(6) && digit(7) &&
                    (value[2] == '-' || value[2] == '/') && value[5] == value[2];
  if (!form) throw Refusal(std::string(field) + " is a date MM-DD-YY");
  return std::string(value);
}

// Like DateValue a test of shape alone, with the size first to keep the indexing in range: 7:05 is
// refused and has to be typed as 07:05.
std::string TimeValue(std::string_view value) {
  const auto digit = [&](std::size_t i) { return value[i] >= '0' && value[i] <= '9'; };
  if (value.size() != 5 || !digit(0) || !digit(1) || value[2] != ':' || !digit(3) || !digit(4)) {
    throw Refusal("last-time is a time HH:MM");
  }
  return std::string(value);
}

std::int16_t NumberValue(std::string_view field, std::string_view value) {
  long number = 0;
  // At most five digits are let in, so the sum below cannot pass 99999 and cannot overflow a long,
  // even one of 32 bits. Leading zeros count toward the five: 00007 gives 7, 000007 is refused.
  if (value.empty() || value.size() > 5) throw Refusal(std::string(field) + " is a number from 0 to 32767");
  for (const char c : value) {
    // A sign is no digit, so "-1" and "+5" are both refused here.
    if (c < '0' || c > '9') throw Refusal(std::string(field) + " is a number from 0 to 32767");
    number = number * 10 + (c - '0');
  }
  // Keeps the cast below exact: 32767 is the largest value an int16_t holds, and 32768 is refused,
  // not wrapped to a negative number.
  if (number > 32767) throw Refusal(std::string(field) + " is a number from 0 to 32767");
  return static_cast<std::int16_t>(number);
}

// FIELD=VALUE into the record.
void SetField(hgears::UserRecord& user, std::string_view assignment) {
  // Splits at the first '=', so a value may itself contain one: "city=A=B" sets the city to "A=B".
  // A missing '=' or an unknown field is a UsageError and ends in exit code 2, while a bad value
  // for a known field is a Refusal and ends in 1.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) throw UsageError("\"" + std::string(assignment) + "\" is no FIELD=VALUE");
  const std::string_view field = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  if (field == "name") {
    user.name = NameValue(value);
  } else if (field == "city") {
    user.city = TextValue(field, value, 31);
  } else if (field == "phone") {
    user.phone = TextValue(field, value, 11);
  } else if (field == "first-call") {
    // The date of the first call is held in the record's extraText; Add fills the same member with
    // today's date.
    user.extraText = DateValue(field, value);
  } else if (field == "last-call") {
    user.lastCallDate = DateValue(field, value);
  } else if (field == "last-time") {
    user.lastOnTime = TimeValue(value);
  } else if (field == "times-on") {
    user.timesOn = NumberValue(field, value);
  } else if (field == "expert") {
    if (value != "on" && value != "off") throw Refusal("expert is on or off");
    user.expert = value == "on" ? 1 : 0;
  } else if (field == "log-mark") {
    // TextValue has already refused anything longer than one character, so the size test that
    // follows catches the empty value of a bare "log-mark=".
    const std::string mark = TextValue(field, value, 1);
    if (mark.size() != 1) throw Refusal("log-mark is one character");
    user.logMark = static_cast<std::uint8_t>(mark[0]);
  } else if (field == "screen-length") {
    user.screenLength = NumberValue(field, value);
  } else if (field == "upload-kb") {
    user.uploadKb = NumberValue(field, value);
  } else if (field == "uploads") {
    user.uploads = NumberValue(field, value);
  } else if (field == "download-kb") {
    user.downloadKb = NumberValue(field, value);
  } else if (field == "downloads") {
    user.downloads = NumberValue(field, value);
  } else if (field == "password") {
    // Has its own branch so that the message points to passwd; without it the word would be
    // reported as an unknown field.
    throw UsageError("a password is never given on the command line: use passwd");
  } else {
    throw UsageError("no field \"" + std::string(field) + "\" (see --help)");
  }
}

// ---- The password -----------------------------------------------------

std::string WithoutCarriageReturn(std::string line) {
  // getline takes off the line feed only. A password file with CR LF line ends would leave a '\r'
  // on the password, which TextValue would then refuse as a control byte.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Gives nullopt only when nothing could be read. A last line without a line feed still counts, and
// an empty line comes back as an empty string, so ReadPassword can tell "no input" from "empty
// password".
std::optional<std::string> ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  return WithoutCarriageReturn(std::move(line));
}

std::string AskWithoutEcho(const std::string& prompt) {
  // Prompts go to standard error, which keeps them out of a redirected standard output.
  std::cerr << prompt << std::flush;
  std::optional<std::string> line = platform::ReadUnechoedLine(std::cin);
  // The Enter key is not echoed either, so the cursor is moved on here. This comes before the test
  // for a missing line, so that the refusal starts on a line of its own.
  std::cerr << "\n";
  if (!line) throw Refusal("no password typed");
  return WithoutCarriageReturn(std::move(*line));
}

// On a terminal: asked twice without echo; otherwise the first line of
// standard input. Never echoed, never shown.
std::string ReadPassword(const std::string& name) {
  std::string password;
  if (platform::PrepareUnechoedInput()) {
    password = AskWithoutEcho("Password for " + name + ": ");
    if (AskWithoutEcho("The same again: ") != password) throw Refusal("the two passwords differ");
  } else {
    const std::optional<std::string> line = ReadLine(std::cin);
    if (!line) throw Refusal("no password on standard input (its first line is the password)");
    password = *line;
  }
  // Needed on both paths: on a terminal, Enter pressed twice gives two equal empty passwords, and
  // TextValue would let an empty one through.
  if (password.empty()) throw Refusal("the password is empty");
  // TextValue's messages name the field and the width, never the value, so a refused password does
  // not show up on the screen.
  return TextValue("a password", password, kPasswordWidth);
}

// ---- The user base ----------------------------------------------------

struct Options {
  std::string file;  // --file, else the one hgears reads
  std::string command;
  // All that follows the command: for add, passwd, set and remove first NAME, then any FIELD=VALUE
  // items.
  std::vector<std::string> arguments;
};

// USER.CTL as a node with this GTPATH finds it (see hgears(1), FILES).
std::string NodeUserBase(const platform::FileSystem& files, const platform::Environment& environment) {
  const std::optional<std::string> gtPath = environment.Get("GTPATH");
  if (!gtPath || gtPath->empty()) throw Refusal("GTPATH is not set: set it to the host directory, or use --file");
  const std::string hostDirectory = platform::WithSeparator(*gtPath);
  const std::string cnfPath = hostDirectory + "gt.cnf";
  std::optional<platform::File> cnf = files.OpenIfExists(cnfPath);
  if (!cnf) {
    std::string message = "cannot access " + cnfPath;
    if (auto reason = platform::NoFileReason(files, cnfPath)) message += "\n" + *reason;
    throw Refusal(message);
  }
  // Stays empty when GT.CNF has no LR line. UserBasePath is given both directories and the network
  // switch and makes the choice.
  std::string userBaseDirectory;
  common::ReadGtCnf(*cnf, [&](std::string_view key, std::string_view value) {
    if (key == "LR") userBaseDirectory = value;
  });
  cnf->Close();
  hgears::SysopSettings settings = hgears::DefaultSettings();
  if (std::optional<platform::File> file = files.OpenIfExists(hostDirectory + "hgears.cnf")) {
    std::array<std::uint8_t, hgears::kSettingsRecordSize> record{};
    // Only a file of exactly the record's size is decoded. If hgears.cnf is missing, shorter or
    // longer, the default settings stand and no message is given.
    if (file->Size() == record.size()) {
      file->ReadExact(record.data(), record.size());
      settings = hgears::DecodeSettings(record);
    }
    file->Close();
  }
  return hgears::UserBasePath(hostDirectory, platform::WithSeparator(userBaseDirectory),
                              settings.recognizeNetwork != 0);
}

// Waits up to kLockPatience and then refuses. Callers write only after this has returned. Nothing
// here unlocks: base is a local of Run, so it lives until Run returns or throws.
void TakeLock(hgears::UserBaseEditor& base) {
  if (!base.Lock(kLockPatience)) {
    throw Refusal(base.PathText() + " stayed locked for " + std::to_string(kLockPatience.count()) +
                  " seconds (a node looking a caller up, or another hgears-user); nothing was changed");
  }
}

// The one record NAME (or #N) names.
std::int64_t RecordOf(hgears::UserBaseEditor& base, const std::string& name) {
  if (!name.empty() && name.front() == '#') {
    const std::string digits = name.substr(1);
    std::int64_t number = 0;
    for (const char c : digits) {
      // The bound is tested before each multiplication. A number of up to 100,000,000 may take one
      // more digit, so the largest result is 1,000,000,009, far inside an int64_t. "#12x" is a
      // UsageError, while a well-formed number without a user is a Refusal.
      if (c < '0' || c > '9' || number > 100'000'000) throw UsageError("\"" + name + "\" is no record number");
      number = number * 10 + (c - '0');
    }
    // A bare "#" has no digits and would otherwise be looked up as record 0; it gets no record and
    // is refused below.
    const auto record = digits.empty() ? std::nullopt : base.ReadRecord(number);
    // A removed record counts as no user, so passwd and set cannot write into a cleared record by
    // its number, and a second remove is refused.
    if (!record || hgears::IsRemovedRecord(record->data())) throw Refusal("there is no user at record " + digits);
    return number;
  }
  const std::vector<std::int64_t> found = base.FindName(name);
  if (found.empty()) throw Refusal("no user " + name + " in " + base.PathText());
  // With several matches no record is picked on the caller's behalf. For records 3 and 7 the
  // message lists "#3, #7", in the form the command line accepts.
  if (found.size() > 1) {
    std::string numbers;
    for (const std::int64_t number : found) numbers += (numbers.empty() ? "#" : ", #") + std::to_string(number);
    throw Refusal(name + " is in " + base.PathText() + " more than once (records " + numbers +
                  "): name the record as #N");
  }
  return found.front();
}

// Change passes the record being renamed as except. Its own entry then does not count as taken,
// for instance when only the case of the letters changes. Add has no record yet and leaves the
// default.
void RefuseNameTaken(hgears::UserBaseEditor& base, const std::string& name, std::int64_t except = 0) {
  for (const std::int64_t number : base.FindName(name)) {
    if (number != except) {
      throw Refusal(name + " is in " + base.PathText() + " already (record #" + std::to_string(number) + ")");
    }
  }
}

std::string Shown(std::string_view field) {
  // The order matters: the NULs are trimmed before BlankControls sees the text, and the conversion
  // to the process's character set comes last, on text already cleared of control bytes.
  return platform::GlyphText(common::BlankControls(common::TrimNuls(field)), platform::ProcessCharset());
}

int List(hgears::UserBaseEditor& base) {
  // The whole table is gathered first and written in one go, so a read that fails halfway leaves
  // no partial list on standard output.
  std::string out = "Record  Name                             City                             Last on\n";
  base.ForEachRecord([&](std::int64_t number, const std::uint8_t* bytes) {
    // Leaves only this record out; the walk goes on. The numbers shown are record numbers and not
    // a running count, so with record 2 removed the list goes from 1 to 3 and each number can
    // still be used as #N.
    if (hgears::IsRemovedRecord(bytes)) return;
    const hgears::UserRecord user = hgears::DecodeUserRecord(bytes);
    char line[160];
    std::snprintf(line, sizeof line, "%6lld  %-31s  %-31s  ", static_cast<long long>(number),
                  Shown(user.name).c_str(), Shown(user.city).c_str());
    out += line + Shown(hgears::LastOnDate(user.lastCallDate)) + "\n";
  });
  std::cout << out << std::flush;
  // The stream is tested after the flush, so a list that could not be written out ends in exit
  // code 1.
  return std::cout ? 0 : 1;
}

// The formats Add passes give the same MM-DD-YY and HH:MM shapes that DateValue and TimeValue ask
// for.
std::string Today(const char* format) {
  return platform::FormatLocalTime(std::time(nullptr), format);
}

int Add(hgears::UserBaseEditor& base, const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("add takes the new user's name");
  hgears::UserRecord user;
  user.name = NameValue(arguments[0]);
  // The defaults are set before the FIELD=VALUE loop, so an item such as last-call=01-02-99
  // replaces them.
  user.extraText = user.lastCallDate = Today("%m-%d-%y");
  user.lastOnTime = Today("%H:%M");
  user.screenLength = 24;
  user.logMark = 'N';
  // A name= item replaces the name given as NAME, and for a field given twice the last one holds.
  // That is why the steps below use user.name and not arguments[0].
  for (std::size_t i = 1; i < arguments.size(); ++i) SetField(user, arguments[i]);
  RefuseNameTaken(base, user.name);  // before a password is asked for in vain; again under the lock
  user.password = ReadPassword(user.name);  // before the lock: a node never waits for the sysop's typing

  TakeLock(base);
  // While the password was being typed, another hgears-user may have added the same name; only the
  // check under the lock settles it.
  RefuseNameTaken(base, user.name);
  // Tested under the lock, just before the append. Records are found by their number, so one
  // written behind a partial record would not start where its number says.
  if (const std::uint64_t torn = base.TrailingBytes(); torn != 0) {
    throw Refusal(base.PathText() + " ends in " + std::to_string(torn) +
                  " bytes of a torn record; a new one would be glued to them: nothing was changed");
  }
  const std::int64_t number = base.AppendRecord(hgears::EncodeUserRecord(user));
  std::cout << kProgram << ": added " << user.name << " as record #" << number << "\n" << std::flush;
  return std::cout ? 0 : 1;
}

// Shared by passwd, set and remove: check the arguments, take the lock, find and read the record,
// build its new bytes, and write them back to the same place.
int Change(hgears::UserBaseEditor& base, const std::string& command, const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError(command + " takes the user's name");
  if (command == "set" && arguments.size() < 2) throw UsageError("set takes FIELD=VALUE after the name");
  if (command != "set" && arguments.size() > 1) throw UsageError(command + " takes the user's name alone");
  // Everything from the command line is checked before the lock is taken.
  hgears::UserRecord changes;
  bool renames = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    // This pass is for its exceptions alone: changes is thrown away, and a bad third item stops
    // the command before the lock is taken.
    SetField(changes, arguments[i]);
    // rfind from position 0 tests only the start of the item, so "name=JANE DOE" counts as a
    // rename and "city=name=X" does not.
    renames = renames || arguments[i].rfind("name=", 0) == 0;
  }
  std::string password;
  if (command == "passwd") {
    RecordOf(base, arguments[0]);  // before a password is asked for in vain; again under the lock
    password = ReadPassword(arguments[0]);
  }

  TakeLock(base);
  // Looked up afresh, since the user may have been removed while the password was typed; the
  // number found before the lock is not kept.
  const std::int64_t number = RecordOf(base, arguments[0]);
  const auto original = base.ReadRecord(number);
  if (!original) throw Refusal("record #" + std::to_string(number) + " is gone");
  hgears::UserRecord user = hgears::DecodeUserRecord(original->data());
  std::array<std::uint8_t, hgears::kUserRecordSize> record{};  // remove: every byte 0
  // There is no branch for remove: it writes the zeroed record as it stands. A new command that
  // Run sends here therefore needs a branch of its own, or it would clear the user's record.
  if (command == "passwd") {
    user.password = password;
    record = hgears::EncodeUserRecordOver(user, original->data());
  } else if (command == "set") {
    // The same items again, now onto the user's real values. None can fail here, as SetField's
    // checks do not depend on the record and all of them passed on changes.
    for (std::size_t i = 1; i < arguments.size(); ++i) SetField(user, arguments[i]);
    // Checked only for a rename. A user whose name is in the base twice can thus still have other
    // fields changed through #N.
    if (renames) RefuseNameTaken(base, common::TrimNuls(user.name), number);
    record = hgears::EncodeUserRecordOver(user, original->data());
  }
  base.WriteRecord(number, record);
  const std::string done = command == "remove" ? "removed" : command == "passwd" ? "new password for" : "changed";
  // The name comes from the bytes read before the change, so after a rename the message shows the
  // old name, and after a remove it still has one to show.
  std::cout << kProgram << ": " << done << " " << common::TrimNuls(hgears::DecodeUserRecord(original->data()).name)
            << " (record #" << number << ")\n"
            << std::flush;
  return std::cout ? 0 : 1;
}

int Run(const Options& options) {
  const platform::Environment environment = platform::Environment::FromProcess();
  const platform::FileSystem files = platform::FileSystem::FromProcess(environment);
  // With --file neither GTPATH nor GT.CNF is looked at, so the tool also works on a user base
  // outside a configured host.
  const std::string path = options.file.empty() ? NodeUserBase(files, environment) : options.file;
  if (options.command == "list") {
    if (!options.arguments.empty()) throw UsageError("list takes nothing more");
    hgears::UserBaseEditor base(files, path, hgears::UserBaseEditor::Access::kRead);
    // list takes the lock too, though it only reads, so it can also be refused after the wait.
    TakeLock(base);
    return List(base);
  }
  hgears::UserBaseEditor base(files, path, hgears::UserBaseEditor::Access::kWrite);
  if (options.command == "add") return Add(base, options.arguments);
  // ParseCommandLine lets five commands through; with list and add handled above, this is passwd,
  // set or remove.
  return Change(base, options.command, options.arguments);
}

Options ParseCommandLine(int argc, char** argv) {
  Options options;
  int next = 1;
  // --file is recognised only ahead of the command. Further on it would be taken as one of the
  // command's arguments.
  if (next < argc && std::string_view(argv[next]) == "--file") {
    if (next + 1 >= argc || argv[next + 1][0] == '\0') throw UsageError("--file takes the path of USER.CTL");
    options.file = argv[next + 1];
    next += 2;
  }
  if (next >= argc) throw UsageError("no command given");
  options.command = argv[next++];
  static const std::vector<std::string_view> kCommands = {"list", "add", "passwd", "set", "remove"};
  if (std::find(kCommands.begin(), kCommands.end(), options.command) == kCommands.end()) {
    throw UsageError("unknown command \"" + options.command + "\"");
  }
  // When nothing follows the command both pointers are equal and the list is empty; List, Add and
  // Change rely on that for their argument checks.
  options.arguments.assign(argv + next, argv + argc);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the command line is parsed, so --help and --version need neither a command nor
  // a user base.
  if (const auto answered = common::AnswerInfoRequest(argc, argv, kProgram, Help)) return *answered;
  try {
    return Run(ParseCommandLine(argc, argv));
  } catch (const UsageError& error) {
    // What the command line gave is shown with its control bytes as blanks.
    std::cerr << kProgram << ": " << common::BlankControls(error.what()) << "\nUsage: hgears-user [--file USER.CTL] list | add | passwd | "
              << "set | remove ...   (hgears-user --help for more)\n";
    return 2;
  } catch (const Refusal& refusal) {
    std::cerr << kProgram << ": " << common::BlankControls(refusal.what()) << "\n";
    return 1;
  } catch (const platform::IoFailure& failure) {
    std::cerr << kProgram << ": " << common::BlankControls(failure.Message()) << "\n"
              << common::BlankControls(failure.Explanation() + platform::FailureCause(failure)) << "\n";
    return 1;
  }
}
