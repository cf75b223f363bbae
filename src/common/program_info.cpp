#include "common/program_info.h"

#include "common/product.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/dos_error.h"
#include "platform/host/run_ended.h"

namespace common {

InfoRequest InfoRequestOf(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return InfoRequest::kNone;
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return InfoRequest::kHelp;
  if (first == "--version") return InfoRequest::kVersion;
  return InfoRequest::kNone;
}

std::string VersionText(std::string_view program) {
  return std::string(program).append(" (").append(kProductName).append(") ").append(kVersion).append("\n");
}

std::string EnvironmentHelp(std::string_view programLines) {
  return std::string(
             "  GTPATH           the host directory (GT.CNF): C:\\GT or /srv/gt; required\n"
             "  HGEARS_DRIVE_x   host directory of DOS drive x: HGEARS_DRIVE_C=/srv/bbs/c\n")
      .append(programLines)
      .append("  TERM, NO_COLOR   TERM=dumb or empty: plain lines; NO_COLOR set: no colours\n"
              "  LANG, LC_ALL     the locale's character set: UTF-8 glyphs, else ASCII ones\n"
              "  HGEARS_CHARSET   cp437: code page 437 as it is; utf-8, ascii: those sets\n");
}

int PrintProgramInfo(std::string_view text) {
  const int hostError = platform::WriteAllTo(platform::kStandardOutput, text);
  if (hostError == 0) return 0;
  const int dosError = platform::dos::FromErrno(hostError, platform::dos::Access::kWrite);
  const platform::IoFailure failure(dosError, "write", "standard output");
  platform::WriteAllTo(platform::kStandardError, failure.Message() + "\n");
  return dosError;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string (*help)()) {
  switch (InfoRequestOf(argc, argv)) {
    case InfoRequest::kHelp:
      return PrintProgramInfo(help());
    case InfoRequest::kVersion:
      return PrintProgramInfo(VersionText(program));
    case InfoRequest::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace common
