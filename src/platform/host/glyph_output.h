#pragma once
// The one way the programs' text (code page 437 bytes) reaches a reader: a
// terminal, a log, a pipe. Each byte goes out as its glyph in the character
// set the reader shows, never as a control character.
//
// That character set is the locale's, as setlocale finds it (LC_ALL, else
// LC_CTYPE, else LANG): UTF-8 glyphs when the locale's set is UTF-8, otherwise
// the nearest ASCII (box lines as "+ - |", blocks as "#", other glyphs as
// "*"), which every terminal and editor shows. HGEARS_CHARSET overrides it:
// "cp437" writes the bytes as they are, for a terminal set to code page 437
// (the pictures of the control range and 127 still as ASCII, so that no byte
// acts on the terminal); "utf-8" and "ascii" choose those sets. Any other value
// leaves the choice to the locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/environment.h"

namespace platform {

enum class Charset { kUtf8, kAscii, kCp437 };

// The character set of an environment: HGEARS_CHARSET, else its locale's.
Charset CharsetOf(const Environment& environment);
// The process's, found at the first call and kept for the run.
Charset ProcessCharset();
// A locale's: the character set its name gives ("en_US.UTF-8", also for a
// locale the system lacks), else the one the system's definition of the
// locale gives ("en_US"). "C", "POSIX", an empty name and an unknown locale
// without a character set in its name are ASCII.
Charset LocaleCharset(const std::string& localeName);
// The set an HGEARS_CHARSET value names, in any case and with or without
// "-": cp437 (437, ibm437), utf-8, ascii; nullopt for anything else.
std::optional<Charset> CharsetNamed(std::string_view name);

// Appends the glyph of a code page 437 byte.
void AppendGlyph(std::string& out, std::uint8_t byte, Charset charset);
// The glyphs of a code page 437 text, one per byte.
std::string GlyphText(std::string_view cp437, Charset charset);

}  // namespace platform
