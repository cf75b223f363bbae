#include "doorif/dropfiles/record_codec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "doorif/dropfiles/layout_writer.h"
#include "doorif/settings/real48.h"

namespace hgears::layout {

namespace {

[[noreturn]] void NotThisCell(const RecordField& field, const char* what) {
  throw std::logic_error(std::string("the layout's \"") + field.name + "\" is no " + what + " cell");
}

std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

void PutLittleEndian(std::uint8_t* bytes, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::array<std::uint8_t, 6> RealBytes(const std::uint8_t* cell) {
  std::array<std::uint8_t, 6> real{};
  std::copy_n(cell, real.size(), real.begin());
  return real;
}

}  // namespace

std::string CellText(const RecordField& field, const std::uint8_t* record) {
  const std::uint8_t* cell = record + field.offset;
  switch (field.cell) {
    case Cell::kString: {
      const std::size_t length = std::min<std::size_t>(cell[0], field.width - 1u);
      return std::string(reinterpret_cast<const char*>(cell + 1), length);
    }
    case Cell::kText:
    case Cell::kZeroText: return std::string(reinterpret_cast<const char*>(cell), field.width);
    default: NotThisCell(field, "text");
  }
}

long long CellNumber(const RecordField& field, const std::uint8_t* record) {
  const std::uint8_t* cell = record + field.offset;
  switch (field.cell) {
    case Cell::kByte: return cell[0];
    case Cell::kInt16: return static_cast<std::int16_t>(LittleEndian(cell, 2));
    case Cell::kUint16: return static_cast<std::uint16_t>(LittleEndian(cell, 2));
    case Cell::kInt32: return static_cast<std::int32_t>(LittleEndian(cell, 4));
    case Cell::kInt64: return static_cast<std::int64_t>(LittleEndian(cell, 8));
    default: NotThisCell(field, "number");
  }
}

double CellReal(const RecordField& field, const std::uint8_t* record) {
  if (field.cell != Cell::kReal48) NotThisCell(field, "real");
  return DecodeReal48(RealBytes(record + field.offset));
}

void PutCellText(const RecordField& field, std::string_view text, std::uint8_t* record) {
  std::uint8_t* cell = record + field.offset;
  switch (field.cell) {
    case Cell::kString: {
      const std::size_t length = std::min<std::size_t>(text.size(), field.width - 1u);
      cell[0] = static_cast<std::uint8_t>(length);
      std::memcpy(cell + 1, text.data(), length);
      return;
    }
    case Cell::kText:
    case Cell::kZeroText: {
      const std::size_t length = std::min<std::size_t>(text.size(), field.width);
      std::memcpy(cell, text.data(), length);
      std::memset(cell + length, field.cell == Cell::kText ? ' ' : '\0', field.width - length);
      return;
    }
    default: NotThisCell(field, "text");
  }
}

void PutCellNumber(const RecordField& field, long long value, std::uint8_t* record) {
  std::uint8_t* cell = record + field.offset;
  const auto stored = static_cast<std::uint64_t>(StoredNumber(field.cell, value));
  switch (field.cell) {
    case Cell::kByte: cell[0] = static_cast<std::uint8_t>(stored); return;
    case Cell::kInt16:
    case Cell::kUint16: PutLittleEndian(cell, 2, stored); return;
    case Cell::kInt32: PutLittleEndian(cell, 4, stored); return;
    case Cell::kInt64: PutLittleEndian(cell, 8, stored); return;
    default: NotThisCell(field, "number");
  }
}

void PutCellReal(const RecordField& field, double value, std::uint8_t* record) {
  if (field.cell != Cell::kReal48) NotThisCell(field, "real");
  std::uint8_t* cell = record + field.offset;
  if (DecodeReal48(RealBytes(cell)) == value) return;
  const std::array<std::uint8_t, 6> real = EncodeReal48(value);
  std::copy(real.begin(), real.end(), cell);
}

}  // namespace hgears::layout
