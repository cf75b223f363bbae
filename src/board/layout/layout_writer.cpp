#include "board/layout/layout_writer.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "board/layout/real48.h"
#include "board/layout/record_builder.h"

namespace hgears::layout {

namespace {

// The text as a line holds it: control bytes blanked where it is appended.
void AppendBlanked(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte < 0x20 || byte == 0x7F) out[i] = ' ';
  }
}

void AppendDecimal(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

[[noreturn]] void NoSource(const char* name) {
  throw std::logic_error(std::string("the layout gives \"") + name + "\" no value to write");
}

void AppendValue(std::string& out, const LineField& line, const Sources& s) {
  const Source& source = line.source;
  switch (source.of) {
    case Source::Of::kFixedText: out.append(source.fixedText); return;
    case Source::Of::kFixedNumber: AppendDecimal(out, source.fixedNumber); return;
    case Source::Of::kView: AppendBlanked(out, source.view(s)); return;
    case Source::Of::kText: AppendBlanked(out, source.text(s)); return;
    case Source::Of::kNumber: AppendDecimal(out, source.number(s)); return;
    case Source::Of::kFlag: out.append(line.meaning.names[source.flag(s) ? 0 : 1].word); return;
    case Source::Of::kNothing: break;
  }
  NoSource(line.name);
}

// A text cell's value; `held` keeps a formed text alive while it is written.
std::string_view TextOf(const RecordField& field, const Sources& s, std::string& held) {
  switch (field.source.of) {
    case Source::Of::kFixedText: return field.source.fixedText;
    case Source::Of::kView: return field.source.view(s);
    case Source::Of::kText: held = field.source.text(s); return held;
    case Source::Of::kFlag: return field.meaning.names[field.source.flag(s) ? 0 : 1].word;
    default: NoSource(field.name);
  }
}

long long NumberOf(const RecordField& field, const Sources& s) {
  switch (field.source.of) {
    case Source::Of::kFixedNumber: return field.source.fixedNumber;
    case Source::Of::kNumber: return field.source.number(s);
    default: NoSource(field.name);
  }
}

// A fixed zero or empty text over a record of zeros: its bytes are there already.
bool HeldByTheFill(const RecordField& field, char fill) {
  if (fill != '\0') return false;
  if (field.source.of == Source::Of::kFixedNumber) return field.source.fixedNumber == 0 && field.cell != Cell::kText;
  return field.source.of == Source::Of::kFixedText && field.source.fixedText.empty() && field.cell == Cell::kString;
}

// Every cell of the field: its value is formed once, for all of a run.
void WriteField(RecordBuilder& r, const RecordField& field, const Sources& s, std::string& held, char fill) {
  const std::size_t width = field.width / field.count;
  const std::size_t end = field.offset + field.width;
  switch (field.cell) {
    case Cell::kByte: {
      const auto value = static_cast<std::uint8_t>(NumberOf(field, s) & 0xFF);
      for (std::size_t at = field.offset; at < end; at += width) r.Byte(at, value);
      return;
    }
    case Cell::kInt16:
    case Cell::kUint16: {
      const auto value = static_cast<std::uint16_t>(StoredNumber(field.cell, NumberOf(field, s)));
      for (std::size_t at = field.offset; at < end; at += width) r.Word(at, value);
      return;
    }
    case Cell::kInt32: {
      const auto value = static_cast<std::uint32_t>(NumberOf(field, s));
      for (std::size_t at = field.offset; at < end; at += width) r.Long(at, value);
      return;
    }
    case Cell::kInt64: {
      const long long value = NumberOf(field, s);
      for (std::size_t at = field.offset; at < end; at += width) r.Int64(at, value);
      return;
    }
    case Cell::kMbf: {
      const auto value = static_cast<std::int32_t>(NumberOf(field, s));
      for (std::size_t at = field.offset; at < end; at += width) r.Mbf(at, value);
      return;
    }
    case Cell::kString: {
      const std::string_view text = TextOf(field, s, held);
      for (std::size_t at = field.offset; at < end; at += width) r.LengthPrefixed(at, width - 1, text, fill);
      return;
    }
    case Cell::kZeroText: {
      const std::string_view text = TextOf(field, s, held);
      for (std::size_t at = field.offset; at < end; at += width) r.Text(at, width, text, '\0');
      return;
    }
    case Cell::kReal48: {
      const std::array<std::uint8_t, 6> real = EncodeReal48(static_cast<double>(NumberOf(field, s)) / 100.0);
      for (std::size_t at = field.offset; at < end; at += width) {
        for (std::size_t i = 0; i < real.size(); ++i) r.Byte(at + i, real[i]);
      }
      return;
    }
    case Cell::kText: {
      const std::string_view text = TextOf(field, s, held);
      for (std::size_t at = field.offset; at < end; at += width) r.Text(at, width, text);
      return;
    }
    case Cell::kFlagPair: {
      if (field.source.of != Source::Of::kFlag) NoSource(field.name);
      const bool on = field.source.flag(s);
      for (std::size_t at = field.offset; at < end; at += width) r.FlagPair(at, on);
      return;
    }
    case Cell::kFill: return;
  }
}

}  // namespace

std::string WriteLines(const TextLayout& layout, const Sources& sources) {
  std::string bytes;
  for (const LineField& line : layout.lines) {
    for (std::uint16_t i = 0; i < line.count; ++i) {
      if (!line.prefix.empty()) bytes.append(line.prefix);
      AppendValue(bytes, line, sources);
      if (!line.suffix.empty()) bytes.append(line.suffix);
      bytes.append("\r\n", 2);
    }
  }
  return bytes;
}

std::string WriteRecord(const RecordLayout& layout, const Sources& sources) {
  RecordBuilder r(layout.size, layout.fill);
  std::string held;
  for (const RecordField& field : layout.fields) {
    if (field.cell == Cell::kFill || field.source.of == Source::Of::kNothing) continue;
    if (HeldByTheFill(field, layout.fill)) continue;
    WriteField(r, field, sources, held, layout.fill);
  }
  return r.TakeBytes();
}

long long StoredNumber(Cell cell, long long value) {
  switch (cell) {
    case Cell::kByte: return value & 0xFF;
    case Cell::kInt16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    case Cell::kUint16: return value > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(value);
    case Cell::kInt32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    default: return value;
  }
}

}  // namespace hgears::layout
