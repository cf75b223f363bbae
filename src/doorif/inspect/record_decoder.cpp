/*
 * Turns the bytes of fixed-size records into report rows, a row for each field of each record
 * shown. DecodeRecords walks the layout and cuts out each field, DecodeField splits a field that
 * repeats a cell, and DecodeCell reads one cell by its type. Whole numbers and texts then go to
 * DecodeNumber or DecodeText along with the field's meaning. Fields that run past the end of the
 * bytes are marked missing before any decoding, so the functions below DecodeRecords can rely on
 * having the full width.
 */
#include "doorif/inspect/record_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "board/layout/real48.h"
#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

using layout::Cell;

// Past this many records a file is no drop file a door start wrote; the
// rest is summed up, not listed.
constexpr std::size_t kMostRecords = 64;

// Takes the highest byte first, so 34 12 gives 0x1234. The width may be 8 at most. The result is
// unsigned and the caller's cast gives the sign: FF FF is 65535 here and -1 as an int16.
std::uint64_t LittleEndian(const unsigned char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

std::string Hex(std::string_view bytes, std::size_t most) {
  std::string hex;
  for (std::size_t i = 0; i < bytes.size() && i < most; ++i) {
    char byte[4];
    // The cast to unsigned char matters: where char is signed, a byte of FF would otherwise widen
    // to a negative int and print more than two digits.
    std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned char>(bytes[i]));
    hex += (i == 0 ? "" : " ") + std::string(byte);
  }
  return bytes.size() > most ? hex + " ..." : hex;
}

// Filler is described, not judged: bytes that differ from the fill are counted and shown in hex,
// but no finding is made.
Value DecodeFill(std::string_view cell, char fill) {
  Value value;
  std::size_t others = 0;
  for (char c : cell) others += c != fill ? 1 : 0;
  const std::string what = fill == ' ' ? (cell.size() == 1 ? "blank" : "blanks")
                                       : (cell.size() == 1 ? "zero byte" : "zero bytes");
  if (others == 0) {
    value.shown = std::to_string(cell.size()) + " " + what;
  } else {
    value.shown = std::to_string(others) + " of " + std::to_string(cell.size()) +
                  " bytes are not " + (fill == ' ' ? "blanks" : "zero") + ": " + Hex(cell, 16);
  }
  value.text = std::string(cell);
  return value;
}

std::string_view WithoutPadding(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The cell must be as wide as its type, since the bytes are read without a check here; a kString
// cell needs at least its length byte.
Value DecodeCell(std::string_view cell, const layout::RecordField& field, char fill) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(cell.data());
  switch (field.cell) {
    case Cell::kByte:
      return DecodeNumber(bytes[0], field.meaning);
    case Cell::kInt16:
      return DecodeNumber(static_cast<std::int16_t>(LittleEndian(bytes, 2)), field.meaning);
    case Cell::kUint16:
      return DecodeNumber(static_cast<std::uint16_t>(LittleEndian(bytes, 2)), field.meaning);
    case Cell::kInt32:
      return DecodeNumber(static_cast<std::int32_t>(LittleEndian(bytes, 4)), field.meaning);
    case Cell::kInt64:
      return DecodeNumber(static_cast<std::int64_t>(LittleEndian(bytes, 8)), field.meaning);
    case Cell::kMbf: {
      const double number = MbfValue(bytes);
      // Below 9e15 a double still holds whole numbers exactly and the cast to long long cannot
      // overflow. A value such as 2.5 skips this and is shown with a finding, without a number.
      if (number == std::floor(number) && std::fabs(number) < 9e15) {
        return DecodeNumber(static_cast<long long>(number), field.meaning);
      }
      Value value;
      char text[40];
      std::snprintf(text, sizeof text, "%.7g", number);
      value.shown = text;
      value.findings.push_back("is not a whole number");
      return value;
    }
    case Cell::kString: {
      const std::size_t capacity = cell.size() - 1;
      const std::size_t length = bytes[0];
      // The first byte is the length and the rest is text. The smaller of length and capacity is
      // taken, so a length of 40 in a 26-byte field reads 25 characters and adds a finding.
      Value value = DecodeText(cell.substr(1, std::min(length, capacity)), field.meaning);
      if (length > capacity) {
        value.findings.push_back("its length byte says " + std::to_string(length) +
                                 "; the field holds " + std::to_string(capacity));
      }
      return value;
    }
    case Cell::kText:
      return DecodeText(WithoutPadding(cell), field.meaning);
    case Cell::kZeroText: {
      // Only the zero bytes at the end are dropped; one inside the text stays, along with what
      // follows it.
      std::string_view text = cell;
      while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
      return DecodeText(text, field.meaning);
    }
    case Cell::kReal48: {
      std::array<std::uint8_t, 6> real{};
      std::copy_n(bytes, real.size(), real.begin());
      const double number = DecodeReal48(real);
      Value value;
      char text[40];
      std::snprintf(text, sizeof text, "%.2f", number);
      value.shown = text;
      // In hundredths, as the layout gives a real its value.
      if (std::fabs(number) < 9e13) value.number = std::llround(number * 100);
      return value;
    }
    case Cell::kFlagPair: {
      Value value = DecodeText(cell, layout::Meaning{});
      // Just these two spellings count, compared byte for byte: "0 " or "1 " gets the finding
      // instead.
      if (cell == "-1" || cell == " 0") {
        value.shown = Quoted(cell) + (cell == "-1" ? " (yes)" : " (no)");
        value.number = cell == "-1" ? -1 : 0;
      } else {
        value.findings.push_back("is neither \"-1\" nor \" 0\"");
      }
      return value;
    }
    case Cell::kFill:
      return DecodeFill(cell, fill);
  }
  return {};
}

// A run of cells of one field: one value when they agree, else each.
Value DecodeField(std::string_view bytes, const layout::RecordField& field, char fill) {
  // Filler is read as one run whatever its count, so that it is summed up once.
  if (field.count <= 1 || field.cell == Cell::kFill) return DecodeCell(bytes, field, fill);
  // The count should divide the width evenly, as bytes left over by the division would not be
  // read.
  const std::size_t width = field.width / field.count;
  std::vector<Value> cells;
  bool same = true;
  for (std::size_t i = 0; i < field.count; ++i) {
    cells.push_back(DecodeCell(bytes.substr(i * width, width), field, fill));
    same = same && cells.back().shown == cells.front().shown;
  }
  Value value = cells.front();
  // Cells agree when their shown texts do: five cells of 0 give "0, each of 5", with the first
  // cell's findings.
  if (same) {
    value.shown += ", each of " + std::to_string(field.count);
    return value;
  }
  // Only the findings and the shown text are rebuilt, as in "1; 2; 3"; the rest of the value is
  // still the first cell's.
  value.findings.clear();
  value.shown.clear();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    value.shown += (i == 0 ? "" : "; ") + cells[i].shown;
    for (const Finding& finding : cells[i].findings) {
      // Keeps the severity, so a cell's note does not turn into a fault.
      value.findings.push_back({"cell " + std::to_string(i + 1) + " " + finding.text, finding.severity});
    }
  }
  return value;
}

}  // namespace

// Reads four bytes: a 24-bit mantissa, low byte first, then the exponent. For 00 00 20 84 the
// mantissa is 0xA00000 with its leading one put back, the power is 132 - 128 - 24 = -20, and the
// result is 10.
double MbfValue(const unsigned char* bytes) {
  // An exponent of zero means the number 0, whatever the other bytes hold.
  if (bytes[3] == 0) return 0;
  // The sign sits where the mantissa's leading one belongs, so it is read before the next step
  // sets that bit.
  const bool negative = (bytes[2] & 0x80) != 0;
  const std::uint32_t mantissa = (static_cast<std::uint32_t>(bytes[2] | 0x80) << 16) |
                                 (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  const double magnitude = std::ldexp(static_cast<double>(mantissa), bytes[3] - 128 - 24);
  return negative ? -magnitude : magnitude;
}

void DecodeRecords(FileReport& report, const layout::RecordLayout& layout, std::size_t records,
                   std::string_view bytes) {
  // Rounds up, so a piece of a record counts as one: 250 bytes of 100-byte records hold 3. The
  // layout's size must not be 0.
  const std::size_t held = (bytes.size() + layout.size - 1) / layout.size;
  // Takes the larger count, so a short file still lists the records it lacks as missing and a long
  // one shows its extra records, up to the limit.
  const std::size_t shown = std::min(std::max(records, held), kMostRecords);
  for (std::size_t record = 0; record < shown; ++record) {
    const std::size_t base = record * layout.size;
    for (const layout::RecordField& field : layout.fields) {
      FieldRow row;
      row.name = field.name;
      row.at.offset = base + field.offset;
      row.at.width = field.width;
      row.at.record = records > 1 || held > 1 ? record + 1 : 0;
      // One byte past the end is enough to make a field missing. The test also keeps substr from a
      // start beyond the bytes, where it would throw.
      if (row.at.offset + field.width > bytes.size()) {
        row.missing = true;
      } else {
        row.value = DecodeField(bytes.substr(row.at.offset, field.width), field, layout.fill);
      }
      report.rows.push_back(std::move(row));
    }
  }
  // Measured against the records asked for, not those held, so a file too long is reported as well
  // as one too short.
  const std::size_t expected = layout.size * records;
  if (bytes.size() != expected) {
    report.findings.push_back("is " + std::to_string(bytes.size()) + " bytes; the layout has " +
                              std::to_string(expected) +
                              (records > 1 ? " (" + std::to_string(records) + " records of " +
                                                 std::to_string(layout.size) + ")"
                                           : std::string()));
  }
  if (held > kMostRecords) {
    report.findings.push_back("only its first " + std::to_string(kMostRecords) +
                              " records are shown");
  }
}

}  // namespace hgears::inspect
