#pragma once
// Bytes from a file as text a terminal or a script can take: nothing of a
// file reaches the output raw. Control bytes become escapes, the PC's 8-bit
// characters their code page 437 glyphs.

#include <string>
#include <string_view>

#include "platform/host/glyph_output.h"

namespace hgears::inspect {

// For the report: printable ASCII as it is (a DOS path's backslashes too),
// `"` escaped, and `\` before an "x" doubled (it would read as an escape), control
// bytes (0 to 31, 127), 128 to 159 (C1 controls to an 8-bit terminal) and
// 255 (an invisible blank) as \xNN, the other bytes from 160 on as their glyphs.
std::string Escaped(std::string_view bytes);
// The same in double quotes.
std::string Quoted(std::string_view bytes);

// A host's path or file name for the report: UTF-8 as it stands, control
// characters (C0, DEL, C1) and bytes that are no UTF-8 as \xNN.
std::string HostText(std::string_view name);

// A text of a UTF-8 file (BBSDEV.DRP) for the report: as HostText, with `"`
// escaped and `\` doubled where it would read as an escape, as Escaped does.
std::string EscapedUtf8(std::string_view text);

// The length of the UTF-8 sequence at `at` (1 to 4), 0 when the byte there
// starts none: a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF, a sequence cut short.
std::size_t Utf8Length(std::string_view text, std::size_t at);
bool IsUtf8(std::string_view text);

// A JSON string, quotes included: the glyphs of the 8-bit bytes in UTF-8,
// control bytes as \u00NN.
std::string JsonString(std::string_view bytes);

// A JSON string of a text that is UTF-8 already (the report's own texts).
std::string JsonUtf8(std::string_view text);

// A JSON string of a UTF-8 file's text: a byte that is no UTF-8 as U+FFFD,
// control characters (C1 too) as \u00NN.
std::string JsonOfUtf8File(std::string_view text);

// 128 to 159: C1 controls to a terminal that takes 8-bit controls.
bool IsC1(unsigned char byte);

// The glyph of a code page 437 byte in UTF-8, as the report is made.
void AppendGlyph(std::string& out, unsigned char byte);

// The report's UTF-8 text in the character set the reader shows, as the
// console writes its own: the glyphs of code page 437 as the set has them
// (UTF-8 as it is, the nearest ASCII, the PC's own bytes, but those of 128
// to 159 as their nearest ASCII), any other character that the set lacks as "?".
std::string InCharset(std::string_view utf8, platform::Charset charset);

}  // namespace hgears::inspect
