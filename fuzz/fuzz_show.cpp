// hgears --show on any bytes under any name: the inspector reads every file
// without crashing or hanging, and its reports, for a terminal or for
// scripts, are valid UTF-8 (or ASCII, or the PC's bytes, as the reader's
// character set asks) without a byte of the file sent raw: no control byte
// but the line end, and no escape sequence but the colours it makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/lookup_explanation.h"
#include "doorif/inspect/report_json.h"
#include "doorif/inspect/report_text.h"

namespace {

constexpr const char* kNames[] = {"DOOR.SYS",     "door.sys",     "DORINFO1.DEF", "DORINFO12.DEF", "EXITINFO.BBS",
                                  "CALLINFO.BBS", "USERINFO.TXT", "GENERIC.SYS",  "BBSINFO.OO",    "CHAIN.TXT",
                                  "SFDOORS.DAT",  "DOOR32.SYS",   "PCBOARD.SYS",  "USERS",         "PCBOARD.DAT",
                                  "GT-WWIV.BAT",  "GT-QBBS.BAT",  "100",          "100.CBS",       "USER.CTL",
                                  "hgears.cnf",   "hgears.ndx",   "GTUSER.BBS",   "hgeardor.tim",  "hgeardor.log",
                                  "GT.CNF",       "GTDDIR.BBS",   "BBSDEV.DRP"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

bool ValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead <= 0xF4             ? 4
                                                                          : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

// Nothing but text and line ends; with colours, ESC only to start "ESC [ digits ; m".
void CheckOutput(std::string_view out, bool colour) {
  if (!ValidUtf8(out)) std::abort();
  for (std::size_t at = 0; at < out.size(); ++at) {
    const auto byte = static_cast<unsigned char>(out[at]);
    if (byte == '\n') continue;
    if (byte == 0x1B) {
      if (!colour || at + 1 >= out.size() || out[at + 1] != '[') std::abort();
      std::size_t end = at + 2;
      while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
      if (end >= out.size() || out[end] != 'm') std::abort();
      at = end;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string name;
  const std::size_t choice = data[0] % (kNameCount + 1);
  if (choice < kNameCount) {
    name = kNames[choice];
  } else {
    // A name of the file's own first bytes.
    if (!bytes.empty()) {
      const std::size_t length = std::min<std::size_t>(bytes[0] & 0x0F, bytes.size() - 1);
      name = std::string(bytes.substr(1, length));
      bytes.remove_prefix(length + 1);
    }
  }
  hgears::inspect::Neighbours neighbours;
  neighbours.pcboardVersion = (data[0] & 0x40) != 0 ? 12 : (data[0] & 0x80) != 0 ? 14 : 0;

  hgears::inspect::FileReport report = hgears::inspect::InspectFile(name, bytes, neighbours);
  report.path = "fuzz";
  const std::string coloured = hgears::inspect::TextReport(report, {true, 80});
  CheckOutput(coloured, true);
  CheckOutput(hgears::inspect::TextReport(report, {false, 0}), false);
  // In the other character sets: ASCII alone, or the PC's bytes without a control byte.
  const std::string ascii = hgears::inspect::TextReport(report, {true, 80, platform::Charset::kAscii});
  for (char c : ascii) {
    if ((c & 0x80) != 0) std::abort();
  }
  CheckOutput(ascii, true);
  const std::string pc = hgears::inspect::TextReport(report, {false, 0, platform::Charset::kCp437});
  for (char c : pc) {
    const auto byte = static_cast<unsigned char>(c);
    // No C1 control either: an 8-bit terminal takes 0x9B for ESC [.
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) std::abort();
  }
  // The caller lookup over the same bytes, cut into a caller file, a user base and an index.
  const std::size_t cut = bytes.size() / 3;
  hgears::inspect::FileReport lookup = hgears::inspect::ExplainLookup(
      bytes.substr(0, cut), bytes.substr(cut, bytes.size() - 2 * cut),
      (data[0] & 0x20) != 0 ? std::optional<std::string_view>(bytes.substr(bytes.size() - cut)) : std::nullopt);
  lookup.path = "fuzz";
  CheckOutput(hgears::inspect::TextReport(lookup, {true, 80}), true);
  CheckOutput(hgears::inspect::JsonReport(lookup), false);
  const std::string json = hgears::inspect::JsonReport(report);
  CheckOutput(json, false);
  if (json.find('\n') != json.size() - 1) std::abort();
  return 0;
}
