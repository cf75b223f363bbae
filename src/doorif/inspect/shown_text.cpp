#include "doorif/inspect/shown_text.h"

#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/host/cp437.h"

namespace hgears::inspect {

namespace {

void AppendHexEscape(std::string& out, const char* form, unsigned byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, form, byte);
  out += escape;
}

}  // namespace

bool IsC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

namespace {

bool NeedsHexEscape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || IsC1(byte) || byte == 0xFF; }

}  // namespace

void AppendGlyph(std::string& out, unsigned char byte) {
  platform::AppendGlyph(out, byte, platform::Charset::kUtf8);
}

std::string InCharset(std::string_view utf8, platform::Charset charset) {
  if (charset == platform::Charset::kUtf8) return std::string(utf8);
  // Each glyph's code page 437 byte; of two bytes with one glyph, the lower.
  static const std::map<char32_t, std::uint8_t> bytes = [] {
    std::map<char32_t, std::uint8_t> glyphs;
    for (int byte = 255; byte >= 0; --byte) {
      glyphs[platform::Cp437CodePoint(static_cast<std::uint8_t>(byte))] = static_cast<std::uint8_t>(byte);
    }
    return glyphs;
  }();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++at;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t code = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    at += length;
    const auto found = bytes.find(code);
    if (found == bytes.end()) {
      out += '?';
    } else if (charset == platform::Charset::kCp437 && IsC1(found->second)) {
      // A glyph of a path or a file name: never a C1 byte on the terminal.
      platform::AppendGlyph(out, found->second, platform::Charset::kAscii);
    } else {
      platform::AppendGlyph(out, found->second, charset);
    }
  }
  return out;
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    const auto byte = static_cast<unsigned char>(c);
    // A DOS path shows as a sysop types it; a backslash is doubled only
    // where it would run into an escape: before an "x", a quote or a byte
    // written as \xNN.
    const bool escapeLike = byte == '\\' && at + 1 < bytes.size() &&
                            (bytes[at + 1] == 'x' || bytes[at + 1] == '"' ||
                             NeedsHexEscape(static_cast<unsigned char>(bytes[at + 1])));
    if (byte == '"' || escapeLike) {
      out += '\\';
      out += c;
    } else if (NeedsHexEscape(byte)) {
      // 0x80 to 0x9F are glyphs in code page 437 but C1 controls to a
      // terminal that takes 8-bit controls (0x9B opens a sequence, as ESC [
      // does), so a field's byte among them is written out, in every set.
      AppendHexEscape(out, "\\x%02X", byte);
    } else if (byte < 0x80) {
      out += c;
    } else {
      AppendGlyph(out, byte);
    }
  }
  return out;
}

std::string Quoted(std::string_view bytes) {
  return "\"" + Escaped(bytes) + "\"";
}

std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
  if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4) return 0;  // a continuation byte, an overlong form, past U+10FFFF
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  if (length == 3) {
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second >= 0xA0) return 0;  // a surrogate
  }
  if (length == 4) {
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) return 0;
  }
  return length;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

namespace {

// A character that reaches a terminal as a control: C0, DEL, C1 (U+0080 to U+009F).
bool IsControlSequence(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead < 0x20 || lead == 0x7F;
  return length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

// UTF-8 as it stands; a control character and a byte that is no UTF-8 as
// \xNN, each of its bytes; `quote` escapes `"` and a backslash that would
// read as an escape.
std::string ShownUtf8(std::string_view text, bool quote) {
  std::string out;
  std::size_t at = 0;
  auto escaped = [&text](std::size_t from) {
    if (from >= text.size()) return false;
    const std::size_t length = Utf8Length(text, from);
    return length == 0 || IsControlSequence(text, from, length);
  };
  while (at < text.size()) {
    const std::size_t length = Utf8Length(text, at);
    if (length == 0 || IsControlSequence(text, at, length)) {
      const std::size_t count = length == 0 ? 1 : length;
      for (std::size_t i = 0; i < count; ++i)
        AppendHexEscape(out, "\\x%02X", static_cast<unsigned char>(text[at + i]));
      at += count;
      continue;
    }
    const char c = text[at];
    if (quote && (c == '"' || (c == '\\' && at + 1 < text.size() &&
                               (text[at + 1] == 'x' || text[at + 1] == '"' || escaped(at + 1))))) {
      out += '\\';
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace

std::string HostText(std::string_view name) { return ShownUtf8(name, false); }

std::string EscapedUtf8(std::string_view text) { return ShownUtf8(text, true); }

namespace {

// Without `glyphs`, bytes from 0x80 on are copied one by one, which keeps UTF-8 sequences whole;
// turning each into a glyph would garble them.
std::string Json(std::string_view bytes, bool glyphs) {
  std::string out = "\"";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendHexEscape(out, "\\u%04x", byte);
    } else if (byte < 0x80 || !glyphs) {
      out += c;
    } else {
      AppendGlyph(out, byte);
    }
  }
  return out + "\"";
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  return Json(bytes, true);
}

std::string JsonUtf8(std::string_view text) {
  return Json(text, false);
}

std::string JsonOfUtf8File(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Length(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      out += "\\ufffd";  // what a UTF-8 reader makes of a byte that is none
      ++at;
    } else if (IsControlSequence(text, at, length)) {
      AppendHexEscape(out, "\\u%04x", length == 1 ? lead : static_cast<unsigned char>(text[at + 1]));
      at += length;
    } else {
      if (lead == '"' || lead == '\\') out += '\\';
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out + "\"";
}

}  // namespace hgears::inspect
