/*
 * Carries out the --show command. ShowFiles reads the arguments, opens the file system and hands
 * each path in turn to one Shower, which resolves it, reads the file or the directory's known
 * files, has them decoded and writes each report as text or JSON. A path that fails is told on the
 * error stream and the next one follows. What went wrong on the way is kept in two flags, from
 * which the exit code is made at the end.
 */
#include "doorif/inspect/show_command.h"

#include <array>
#include <cstring>
#include <optional>

#include "board/board_file_names.h"
#include "board/gt_cnf.h"
#include "board/settings_record.h"
#include "doorif/inspect/directory_checks.h"
#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/host_file_decoder.h"
#include "doorif/inspect/lookup_explanation.h"
#include "doorif/inspect/report_json.h"
#include "doorif/inspect/report_text.h"
#include "doorif/inspect/shown_text.h"
#include "platform/host/directory_listing.h"
#include "platform/host/dos_path.h"
#include "platform/host/file_system.h"
#include "platform/host/host_names.h"
#include "platform/host/run_ended.h"
#include "platform/pc/video_bios_model.h"

namespace hgears {

namespace {

using inspect::FileReport;
using inspect::Quoted;

// The exit codes of the command; when several apply, the highest is returned.
constexpr int kClean = 0;
constexpr int kFlagged = 1;
constexpr int kNotRead = 2;

// No drop file or bulletin comes near this; a larger file is not read.
constexpr std::size_t kLargestFile = 1 << 20;
// The user base and the door log grow with the board.
constexpr std::size_t kLargestHostFile = std::size_t{1} << 28;
// Used for terminal output whatever the terminal's real width; other output is not wrapped.
constexpr std::size_t kTerminalWidth = 80;

struct Options {
  bool json = false;
  std::vector<std::string> paths;
};

std::string BaseName(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// "gt/USERS" gives "gt", a bare "USERS" gives ".", and "/USERS" gives "/", where cutting at the
// slash would leave an empty name.
std::string DirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// A name in a directory given as `directory`, in the form it was given.
std::string Within(const std::string& directory, const std::string& name) {
  // A backslash anywhere or a colon in second place makes it a DOS path. "C:\GT" and "USERS" give
  // "C:\GT\USERS", but "C:" gives "C:USERS": a separator there would name the drive's root instead
  // of its current directory.
  const bool dos = directory.find('\\') != std::string::npos || (directory.size() >= 2 && directory[1] == ':');
  const char separator = dos ? '\\' : '/';
  if (!directory.empty() && (directory.back() == separator || (dos && directory.back() == ':'))) {
    return directory + name;
  }
  return directory + separator + name;
}

// The DOS meaning comes first; the host's own error text follows in parentheses only if the
// failure carries a host error number.
std::string Reason(const platform::IoFailure& failure) {
  std::string reason = platform::dos::Meaning(failure.DosError());
  if (failure.hostError != 0) reason += std::string(" (") + std::strerror(failure.hostError) + ")";
  return reason;
}

// Shows paths one after another. It holds references to the streams and the file system, which
// must outlive it, and one object has to serve the whole run: the exit flags and the blank line
// between reports carry over from path to path.
class Shower {
 public:
  Shower(const platform::Environment& environment, platform::OutputStream& out, platform::OutputStream& errors,
         const platform::FileSystem& files, bool json)
      : out_(out), errors_(errors), files_(files), json_(json) {
    const auto term = environment.Get("TERM");
    const auto noColor = environment.Get("NO_COLOR");
    // Colour takes both a terminal and an environment that does not rule it out. An unset variable
    // is passed as a null pointer.
    style_.colour = out.IsTerminal() &&
                    !platform::TerminalHasNoColours(term ? term->c_str() : nullptr, noColor ? noColor->c_str() : nullptr);
    style_.width = out.IsTerminal() ? kTerminalWidth : 0;
    style_.charset = platform::CharsetOf(environment);
  }

  // Resolves the path as the user gave it, then works on the host path by its kind. The given form
  // is kept alongside, since messages and report headings show that one.
  void Show(const std::string& path) {
    const platform::FileSystem::Resolution resolution = files_.Resolve(path);
    if (resolution.dosError != 0) {
      // An explanation of the drive, where there is one, takes the place of the general DOS error
      // text.
      const auto problem = files_.DriveProblem(path);
      Fail(path, problem ? *problem : "cannot be found (" + platform::dos::Meaning(resolution.dosError) + ")");
      return;
    }
    int error = 0;
    const auto info = platform::InfoOf(resolution.hostPath, &error);
    if (!info) {
      Fail(path, std::string("cannot be found (") + std::strerror(error) + ")");
    } else if (info->kind == platform::PathInfo::Kind::kDirectory) {
      ShowDirectory(path, resolution.hostPath);
    } else if (info->kind == platform::PathInfo::Kind::kRegular) {
      // Even a single file needs its directory's listing: the directory findings and the PCBoard
      // version come from the files beside it. If the listing fails, the file is still shown,
      // judged against an empty one.
      const auto listed = platform::ListDirectory(DirectoryOf(resolution.hostPath));
      const std::vector<platform::DirectoryEntry> entries = listed ? *listed : std::vector<platform::DirectoryEntry>{};
      ShowFile(path, resolution.hostPath, entries, inspect::DirectoryIndex(entries));
    } else {
      // Opening a FIFO could wait without end for a writer.
      Fail(path, "is not a regular file (a device or a FIFO), so it is not read");
    }
  }

  // An unread path outranks a fault: a run with both returns 2, not 1.
  int ExitCode() const { return notRead_ ? kNotRead : flagged_ ? kFlagged : kClean; }

 private:
  // Shows the regular files whose names are recognized, in the order of the listing, and passes
  // over the rest without a word. Subdirectories are not entered.
  void ShowDirectory(const std::string& path, const std::string& hostPath) {
    int error = 0;
    const auto entries = platform::ListDirectory(hostPath, &error);
    if (!entries) {
      Fail(path, std::string("cannot be read (") + std::strerror(error) + ")");
      return;
    }
    bool any = false;
    // Built once from the full listing and shared by the files shown from it.
    const inspect::DirectoryIndex index(*entries);
    for (const platform::DirectoryEntry& entry : *entries) {
      if (entry.info.kind != platform::PathInfo::Kind::kRegular) continue;
      if (!inspect::IsDropFileName(entry.name) && !inspect::IsBulletinName(entry.name) &&
          !inspect::IsHostFileName(entry.name)) {
        continue;
      }
      any = true;
      ShowFile(Within(path, entry.name), platform::host::Join(hostPath, entry.name), *entries, index);
    }
    // Counts as a failure, so a directory without known files makes the exit code 2.
    if (!any) Fail(path, "holds no drop file, bulletin or file of the host");
    // This must follow the loop: the lookup returns silently when a file beside it cannot be read,
    // relying on ShowFile to have reported that already.
    ExplainLookupIn(path, hostPath, *entries);
  }

  // In a host directory (GTUSER.BBS there, and USER.CTL where a door start
  // opens it), the lookup a door start would make there.
  void ExplainLookupIn(const std::string& path, const std::string& hostPath,
                       const std::vector<platform::DirectoryEntry>& entries) {
    // Finds a regular file by name without regard to case; of several that match, the first in the
    // listing wins. The pointer refers into `entries` and is null when there is none.
    auto named = [&entries](std::string_view name) -> const platform::DirectoryEntry* {
      for (const platform::DirectoryEntry& entry : entries) {
        if (entry.info.kind == platform::PathInfo::Kind::kRegular && platform::host::SameIgnoringCase(entry.name, name))
          return &entry;
      }
      return nullptr;
    };
    const platform::DirectoryEntry* callerFile = named(board::file_name::kCallerFile);
    if (callerFile == nullptr) return;
    std::string failure;
    const auto caller = Read(platform::host::Join(hostPath, callerFile->name), failure);
    if (!caller) return;  // said with the file itself
    const std::optional<UserBasePlace> place = UserBasePlaceIn(hostPath, named);
    if (!place) return;  // GT.CNF or hgears.cnf cannot be read: said with the file itself
    std::optional<std::string> users;
    std::string missing;
    // An empty directory stands for the host directory. Without a user base there, no lookup is
    // explained.
    if (place->directory.empty()) {
      const platform::DirectoryEntry* userBase = named(board::file_name::kUserBase);
      if (userBase == nullptr) return;
      users = Read(platform::host::Join(hostPath, userBase->name), failure, kLargestHostFile);
      if (!users) return;  // said with the file itself
    } else {
      // The directory already ends in its separator, so the name is simply appended.
      const std::string userBasePath = place->directory + std::string(board::file_name::kUserBaseOpened);
      users = ReadElsewhere(userBasePath, failure);
      // Unlike the host directory's files, this one was not shown before, so the reason is put
      // into the report instead of returning silently.
      if (!users) {
        missing = "USER.CTL in " + Quoted(place->directory) + " " + failure +
                  ": the door start cannot read the user base and stops with a runtime error";
      }
    }
    // Stays empty when there is no index or it cannot be read; the lookup is explained either way.
    std::optional<std::string> index;
    if (const platform::DirectoryEntry* ndx = named(board::file_name::kNameIndex)) {
      index = Read(platform::host::Join(hostPath, ndx->name), failure);
    }
    // The views refer to `caller`, `users` and `index`, which must stay alive during the call.
    FileReport report = inspect::ExplainLookup(
        *caller, users ? std::optional<std::string_view>(*users) : std::nullopt,
        index ? std::optional<std::string_view>(*index) : std::nullopt, place->note, missing);
    report.path = inspect::HostText(path) + ": the caller lookup";
    // A fault in the lookup counts towards the exit code like one in a file.
    flagged_ = flagged_ || report.Faulty();
    Write(report);
  }

  // Where a door start opens USER.CTL: in GT.CNF's user-base directory (LR)
  // when there is one and the settings recognize a network, else in the
  // host directory. nullopt when GT.CNF or hgears.cnf cannot be read.
  struct UserBasePlace {
    std::string directory;  // GT.CNF's, with its separator; empty for the host directory
    std::string note;       // said when GT.CNF names a directory
  };
  // A template because `named` is a lambda, whose type has no name to write here. The result has
  // three forms: nullopt when a file cannot be read, an empty directory for the host's own, or the
  // directory that GT.CNF gives.
  template <class Named>
  std::optional<UserBasePlace> UserBasePlaceIn(const std::string& hostPath, const Named& named) const {
    std::string userBaseDirectory;
    if (const platform::DirectoryEntry* cnf = named(board::file_name::kGtCnf)) {
      try {
        std::optional<platform::File> file = files_.OpenIfExists(platform::host::Join(hostPath, cnf->name));
        // The file was in the listing but is gone now, which is treated like one that cannot be
        // read.
        if (!file) return std::nullopt;
        userBaseDirectory = platform::WithSeparator(board::ReadGtCnfValues(*file).userBaseDirectory);
        file->Close();
      } catch (const platform::IoFailure&) {
        return std::nullopt;
      }
    }
    // Without a directory from GT.CNF the settings make no difference, so they are not read.
    if (userBaseDirectory.empty()) return UserBasePlace{};
    SysopSettings settings = DefaultSettings();  // what a door start makes of a missing or short file
    if (const platform::DirectoryEntry* entry = named(board::file_name::kSettings)) {
      std::string failure;
      const auto bytes = Read(platform::host::Join(hostPath, entry->name), failure);
      if (!bytes) return std::nullopt;
      // A shorter file leaves the defaults in place as a whole; of a longer one only the first
      // kSettingsRecordSize bytes are decoded.
      if (bytes->size() >= kSettingsRecordSize) {
        std::array<std::uint8_t, kSettingsRecordSize> record{};
        std::memcpy(record.data(), bytes->data(), record.size());
        settings = DecodeSettings(record);
      }
    }
    const std::string shown = Quoted(userBaseDirectory);
    // The directory is left empty although GT.CNF names one, so the caller reads the host
    // directory's user base, while the note tells why the LR line has no effect.
    if (settings.recognizeNetwork == 0) {
      return UserBasePlace{{}, "GT.CNF's LR line names the user base " + shown +
                                   ", but the settings do not recognize a network: the door start reads the "
                                   "USER.CTL beside GTUSER.BBS."};
    }
    return UserBasePlace{userBaseDirectory, "GT.CNF's LR line puts the user base in " + shown +
                                                ": the door start reads the USER.CTL there, under its lock."};
  }

  // A file named by a path of the host's files (DOS or host form).
  std::optional<std::string> ReadElsewhere(const std::string& path, std::string& failure) const {
    try {
      const platform::FileSystem::Resolution resolution = files_.Resolve(path);
      if (resolution.dosError != 0) {
        const auto problem = files_.DriveProblem(path);
        failure = problem ? *problem : "cannot be found (" + platform::dos::Meaning(resolution.dosError) + ")";
        return std::nullopt;
      }
      if (!files_.OpenIfExists(path)) {
        failure = "is not there";
        return std::nullopt;
      }
    } catch (const platform::IoFailure& io) {
      failure = "cannot be read: " + Reason(io);
      return std::nullopt;
    }
    return Read(path, failure, kLargestHostFile);
  }

  // Reads, decodes and writes one file. A failed read and an error from the decoder both end in
  // Fail, so such a file counts as not read, not as flagged.
  void ShowFile(const std::string& path, const std::string& hostPath,
                const std::vector<platform::DirectoryEntry>& entries, const inspect::DirectoryIndex& index) {
    std::string failure;
    const std::string name = BaseName(hostPath);
    // The name alone chooses the limit: 256 MiB for the host's growing files, 1 MiB for the
    // others.
    const auto bytes = Read(hostPath, failure, inspect::IsLargeHostFile(name) ? kLargestHostFile : kLargestFile);
    if (!bytes) {
      Fail(path, failure);
      return;
    }
    // Only PCBoard's files share their names between versions.
    const bool pcboard = platform::host::SameIgnoringCase(name, "PCBOARD.SYS") ||
                         platform::host::SameIgnoringCase(name, "USERS");
    FileReport report = inspect::InspectFile(
        name, *bytes, pcboard ? NeighboursIn(DirectoryOf(hostPath), entries) : inspect::Neighbours{});
    report.path = inspect::HostText(path);
    if (!report.error.empty()) {
      Fail(path, report.error);
      return;
    }
    // Added before Faulty and Write, so that the report is complete when it is judged and written.
    for (inspect::Finding& finding : index.FindingsFor(name)) report.findings.push_back(std::move(finding));
    flagged_ = flagged_ || report.Faulty();
    Write(report);
  }

  // Returns the whole content, or nullopt with the reason in `failure`, worded to follow the path
  // in a message. On success `failure` is left as it was. An empty file gives an empty string, not
  // nullopt.
  std::optional<std::string> Read(const std::string& hostPath, std::string& failure,
                                  std::size_t largest = kLargestFile) const {
    try {
      std::optional<platform::File> file = files_.OpenIfExists(hostPath);
      if (!file) {
        failure = "is no longer a regular file there";
        return std::nullopt;
      }
      std::string bytes;
      char block[64 * 1024];
      // The <= makes the loop read once more at exactly the limit, which tells a file of that size
      // from a larger one. With full blocks, 1 MiB is reached after 16 reads; the 17th either gets
      // 0 bytes and the file is accepted, or gets more and it is refused. At most one block beyond
      // the limit is held.
      while (bytes.size() <= largest) {
        const std::size_t got = file->Read(block, sizeof block);
        if (got == 0) break;
        bytes.append(block, got);
      }
      file->Close();
      if (bytes.size() > largest) {
        // The limit itself chooses the wording, so a caller with a third limit would get the 256
        // MiB text.
        failure = largest == kLargestFile
                      ? "is larger than 1 MiB, more than any drop file or bulletin holds, so it is not read"
                      : "is larger than 256 MiB, so it is not read";
        return std::nullopt;
      }
      return bytes;
    } catch (const platform::IoFailure& io) {
      failure = "cannot be read: " + Reason(io);
      return std::nullopt;
    }
  }

  // The PCBoard version the PCBOARD.DAT or USERS beside a file is in.
  inspect::Neighbours NeighboursIn(const std::string& directory,
                                   const std::vector<platform::DirectoryEntry>& entries) const {
    // Two passes give PCBOARD.DAT the last word wherever it stands in the listing: its content
    // overrides the version judged from the size of USERS. A version of 0 means undecided and
    // changes nothing.
    inspect::Neighbours neighbours;
    for (const platform::DirectoryEntry& entry : entries) {
      if (entry.info.kind != platform::PathInfo::Kind::kRegular) continue;
      if (platform::host::SameIgnoringCase(entry.name, "USERS")) {
        if (const int version = PcboardVersionOfSize("USERS", entry.info.size)) neighbours.pcboardVersion = version;
      }
    }
    for (const platform::DirectoryEntry& entry : entries) {
      if (entry.info.kind != platform::PathInfo::Kind::kRegular ||
          !platform::host::SameIgnoringCase(entry.name, "PCBOARD.DAT")) {
        continue;
      }
      std::string failure;
      // If PCBOARD.DAT cannot be read, the reason is dropped here and the version from USERS, if
      // there is one, stands.
      if (const auto bytes = Read(platform::host::Join(directory, entry.name), failure)) {
        if (const int version = inspect::PcboardDatVersion(*bytes)) neighbours.pcboardVersion = version;
      }
    }
    return neighbours;
  }

  // Reports a path that could not be shown and marks the run as not read. The message goes to the
  // error stream in both modes; with --json an object with "error" also goes to the output, so a
  // script finds an entry for the failed path too. `why` must read on from the path, as in "cannot
  // be found".
  void Fail(const std::string& path, const std::string& why) {
    notRead_ = true;
    const std::string shownPath = inspect::HostText(path);
    errors_.Write("hgears --show: " + shownPath + " " + why + "\n");
    if (json_) {
      FileReport report;
      report.path = shownPath;
      report.error = why;
      out_.Write(inspect::JsonReport(report));
    }
  }

  void Write(const FileReport& report) {
    if (json_) {
      out_.Write(inspect::JsonReport(report));
      return;
    }
    // A blank line separates text reports. It goes before each one but the first, so the output
    // does not end in one.
    out_.Write((shownAny_ ? "\n" : "") + inspect::TextReport(report, style_));
    shownAny_ = true;
  }

  platform::OutputStream& out_;
  platform::OutputStream& errors_;
  const platform::FileSystem& files_;
  bool json_;
  inspect::TextStyle style_;
  // Set by text reports only; the JSON objects have no blank line between them.
  bool shownAny_ = false;
  bool flagged_ = false;
  bool notRead_ = false;
};

// Returns nullopt after writing the reason and the usage to `errors`. GTPATH is used only if no
// path was given; a path on the command line replaces it.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, const std::optional<std::string>& gtpath,
                                    platform::OutputStream& errors) {
  Options options;
  // After "--" an argument is taken as a path even if it begins with a dash, so a file named
  // "--json" can be shown. A second "--" is a path as well.
  bool optionsEnd = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnd && argument == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && argument == "--json") {
      options.json = true;
    } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
      errors.Write("hgears --show: unknown option " + inspect::HostText(argument) +
                   "; usage: hgears --show [--json] PATH...\n");
      return std::nullopt;
    } else {
      // A lone "-" also comes here: it is too short to count as an option.
      options.paths.push_back(argument);
    }
  }
  if (options.paths.empty() && gtpath) {
    options.paths.push_back(*gtpath);  // the host directory
  } else if (options.paths.empty()) {
    errors.Write(
        "hgears --show: name a drop file, a bulletin or a directory, or set GTPATH; usage: hgears --show [--json] "
        "PATH...\n");
    return std::nullopt;
  }
  return options;
}

}  // namespace

int ShowFiles(const std::vector<std::string>& arguments, const platform::Environment& environment,
              platform::OutputStream& out, platform::OutputStream& errors) {
  const auto gtpath = environment.Get("GTPATH");
  const std::optional<Options> options =
      ParseOptions(arguments, gtpath ? std::optional<std::string>(*gtpath) : std::nullopt, errors);
  // Wrong usage shares its exit code with a path that could not be read.
  if (!options) return kNotRead;
  // The optional lets the file system be made inside the try block and still live after it, as the
  // Shower keeps a reference to it.
  std::optional<platform::FileSystem> files;
  try {
    files.emplace(platform::FileSystem::FromProcess(environment));
  } catch (const platform::IoFailure& failure) {
    errors.Write("hgears --show: the current directory cannot be read: " + Reason(failure) + "\n");
    return kNotRead;
  }
  Shower shower(environment, out, errors, *files, options->json);
  // The loop does not stop at a failure; the exit code covers the paths together.
  for (const std::string& path : options->paths) shower.Show(path);
  return shower.ExitCode();
}

}  // namespace hgears
