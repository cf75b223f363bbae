#pragma once
// A bulletin as a caller sees it: its ANSI sequences played on the PC's
// screen line by line, each line's cells as glyphs, with the colours
// as SGR sequences of our own making or without any. No byte of the file
// reaches the output as it stands.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/glyph_output.h"

namespace hgears::inspect {

// The lines of the bulletin, ending where its lines end (CR LF or LF) or
// where they wrap past column 80; a Ctrl-Z ends the bulletin.
// The glyphs are those of `charset`.
std::vector<std::string> BulletinLines(std::string_view bytes, bool colour,
                                       platform::Charset charset = platform::Charset::kUtf8);

}  // namespace hgears::inspect
