#include "platform/host/glyph_output.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/host/cp437.h"

namespace platform {

namespace {

// A character set's name as a comparable key: lower case, without "-" and "_".
std::string NameKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return key;
}

bool IsUtf8(std::string_view codeset) {
  return NameKey(codeset) == "utf8";
}

// The locale that LC_CTYPE takes from the environment, by POSIX's order.
std::string CtypeLocaleName(const Environment& environment) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    auto value = environment.Get(variable);
    if (value && !value->empty()) return *value;
  }
  return "C";
}

}  // namespace

std::optional<Charset> CharsetNamed(std::string_view name) {
  const std::string key = NameKey(name);
  if (key == "cp437" || key == "437" || key == "ibm437") return Charset::kCp437;
  if (key == "utf8") return Charset::kUtf8;
  if (key == "ascii" || key == "usascii") return Charset::kAscii;
  return std::nullopt;
}

Charset LocaleCharset(const std::string& localeName) {
  if (localeName.empty() || localeName == "C" || localeName == "POSIX") return Charset::kAscii;
  // language_TERRITORY.CODESET@modifier: a name that gives its character set
  // is taken at its word, which also serves a locale the system lacks and
  // spares a door start the loading of the locale's definition.
  const std::size_t dot = localeName.find('.');
  if (dot != std::string::npos) {
    const std::size_t at = localeName.find('@', dot);
    const std::string_view codeset =
        std::string_view(localeName)
            .substr(dot + 1, at == std::string::npos ? std::string::npos : at - dot - 1);
    return IsUtf8(codeset) ? Charset::kUtf8 : Charset::kAscii;
  }
  // "en_US", "de_DE@euro": the system's definition says. A locale object of
  // its own leaves the process's locale alone: nothing else in the programs
  // changes with the sysop's locale.
  if (locale_t locale = newlocale(LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(0))) {
    const bool utf8 = IsUtf8(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return utf8 ? Charset::kUtf8 : Charset::kAscii;
  }
  return Charset::kAscii;  // a locale the system lacks falls back to C, as setlocale would
}

Charset CharsetOf(const Environment& environment) {
  if (auto chosen = environment.Get("HGEARS_CHARSET")) {
    if (auto charset = CharsetNamed(*chosen)) return *charset;
  }
  return LocaleCharset(CtypeLocaleName(environment));
}

Charset ProcessCharset() {
  static const Charset charset = CharsetOf(Environment::FromProcess());
  return charset;
}

void AppendGlyph(std::string& out, std::uint8_t byte, Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      AppendCp437Glyph(out, byte);
      return;
    case Charset::kCp437:
      // The control range and 127 would act on the terminal rather than show.
      if (byte >= 0x20 && byte != 0x7F) {
        out.push_back(static_cast<char>(byte));
        return;
      }
      break;
    case Charset::kAscii:
      break;
  }
  out.push_back(Cp437NearestAscii(byte));
}

std::string GlyphText(std::string_view cp437, Charset charset) {
  std::string out;
  out.reserve(cp437.size());
  for (char byte : cp437) AppendGlyph(out, static_cast<std::uint8_t>(byte), charset);
  return out;
}

}  // namespace platform
