/*
 * Turns raw file bytes and host names into printable text, one left-to-right pass per call with no
 * state kept between calls. Report text and JSON use different escapes, but both hand 8-bit file
 * bytes to the code page 437 table. Host names are instead measured as UTF-8 sequences and copied
 * or escaped a sequence at a time.
 */
#include "doorif/inspect/shown_text.h"

#include <cstdio>

#include "platform/cp437.h"

namespace hgears::inspect {

namespace {

void AppendHexEscape(std::string& out, const char* form, unsigned byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, form, byte);
  out += escape;
}

}  // namespace

void AppendGlyph(std::string& out, unsigned char byte) {
  platform::AppendCp437Glyph(out, byte);
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 on would compare as negative and be taken for a
    // control byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F || byte == 0xFF) {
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

std::string HostText(std::string_view name) {
  std::string out;
  std::size_t at = 0;
  while (at < name.size()) {
    const auto lead = static_cast<unsigned char>(name[at]);
    // The length of the UTF-8 sequence that starts here, 0 if none does.
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4)
      length = 0;  // a continuation byte, an overlong form, past U+10FFFF
    // A cut or broken sequence sets the length to 0, which also ends this loop. Only the lead byte
    // is then escaped and the scan resumes right after it: C3 41 gives \xC3 followed by A.
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i >= name.size() || (static_cast<unsigned char>(name[at + i]) & 0xC0) != 0x80)
        length = 0;
    }
    // C2 80 to C2 9F are well formed but encode control characters, so both bytes are escaped: C2
    // 9B becomes \xC2\x9B.
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0;
    if (length == 0 || c1 || lead < 0x20 || lead == 0x7F) {
      const std::size_t count = c1 ? 2 : 1;
      for (std::size_t i = 0; i < count; ++i)
        AppendHexEscape(out, "\\x%02X", static_cast<unsigned char>(name[at + i]));
      at += count;
    } else {
      out.append(name.substr(at, length));
      at += length;
    }
  }
  return out;
}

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

}  // namespace hgears::inspect
