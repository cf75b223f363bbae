#pragma once
// A record layout read back into the struct it is written from, for the
// host's own records (USER.CTL, hgears.cnf), which hgears loads and saves as
// well as shows: each field is bound to the member that holds its value, so
// the one table gives the writer its sources, the codec its places to read
// from, and a rewrite of a loaded record the bytes it may change.
//
// A bound field is a single cell. Texts read as the record structs keep them:
// a padded text at its full width, padding included; a string[N] as its
// length byte says, at most N characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "board/layout/layout.h"

namespace hgears::layout {

// The member of `Record` a field's value lives in; none for a byte the
// system does not read (a reserved byte, the host's own fill).
template <class Record>
using Member = std::variant<std::monostate, std::string Record::*, std::uint8_t Record::*, std::int16_t Record::*,
                            std::uint16_t Record::*, double Record::*>;

template <class Record>
struct BoundField {
  using Of = Record;
  RecordField field;
  Member<Record> member = {};
};

// The record among the writer's sources that a struct's layout is written from.
template <class Record>
const Record& RecordIn(const Sources& s);
template <>
inline const UserRecord& RecordIn<UserRecord>(const Sources& s) {
  return s.user;
}
template <>
inline const SysopSettings& RecordIn<SysopSettings>(const Sources& s) {
  return s.settings;
}

template <class Record, class Value>
Record RecordOfMember(Value Record::*);
template <auto kMember>
using RecordOf = decltype(RecordOfMember(kMember));

template <auto kMember>
std::string_view MemberText(const Sources& s) {
  return RecordIn<RecordOf<kMember>>(s).*kMember;
}
template <auto kMember>
long long MemberNumber(const Sources& s) {
  return RecordIn<RecordOf<kMember>>(s).*kMember;
}

// A field whose value `kMember` holds; the writer takes it from there.
template <auto kMember>
constexpr BoundField<RecordOf<kMember>> Bound(std::uint16_t offset, std::uint16_t width, const char* name,
                                              Cell cell, Meaning meaning) {
  using Value = std::remove_cvref_t<decltype(std::declval<const RecordOf<kMember>&>().*kMember)>;
  if constexpr (std::is_same_v<Value, std::string>) {
    return {{offset, width, name, cell, meaning, From(&MemberText<kMember>)}, kMember};
  } else {
    return {{offset, width, name, cell, meaning, From(&MemberNumber<kMember>)}, kMember};
  }
}
// The same with the writer's source given: a value the layout reads in
// another unit than the member holds it (a real in hundredths).
template <auto kMember>
constexpr BoundField<RecordOf<kMember>> Bound(std::uint16_t offset, std::uint16_t width, const char* name,
                                              Cell cell, Meaning meaning, Source source) {
  return {{offset, width, name, cell, meaning, source}, kMember};
}

// The fields of a bound table, as a RecordLayout lists them.
template <class Record, std::size_t kCount>
constexpr std::array<RecordField, kCount> FieldsOf(const BoundField<Record> (&bound)[kCount]) {
  std::array<RecordField, kCount> fields{};
  for (std::size_t i = 0; i < kCount; ++i) fields[i] = bound[i].field;
  return fields;
}

// The place and kind of field `kIndex` of a bound table, as constants: a
// record is read and written with every offset, width and cell kind known
// while compiling, as directly as by hand (a --show of a large user base
// decodes every record), and a member bound to a cell of the wrong kind does
// not compile.
template <const auto& kBound, std::size_t kIndex>
struct FieldAt {
  static constexpr Cell cell = kBound[kIndex].field.cell;
  static constexpr std::size_t offset = kBound[kIndex].field.offset;
  static constexpr std::size_t width = kBound[kIndex].field.width;
};

// The `width` bytes from `bytes` on as a little-endian number.
inline std::uint64_t LittleEndian(const std::uint8_t* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) value = (value << 8) | bytes[i - 1];
  return value;
}

inline void PutLittleEndian(std::uint8_t* bytes, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

template <class Field>
std::string ReadText(const std::uint8_t* record) {
  const auto* cell = reinterpret_cast<const char*>(record + Field::offset);
  if constexpr (Field::cell == Cell::kString) {
    constexpr std::size_t capacity = Field::width - 1;
    const auto length = static_cast<std::uint8_t>(cell[0]);
    return std::string(cell + 1, length < capacity ? length : capacity);
  } else {
    static_assert(Field::cell == Cell::kText || Field::cell == Cell::kZeroText, "a text member in a text cell");
    return std::string(cell, Field::width);
  }
}

template <class Field>
long long ReadNumber(const std::uint8_t* record) {
  const std::uint8_t* cell = record + Field::offset;
  if constexpr (Field::cell == Cell::kByte) {
    return cell[0];
  } else if constexpr (Field::cell == Cell::kInt16) {
    return static_cast<std::int16_t>(LittleEndian(cell, 2));
  } else if constexpr (Field::cell == Cell::kUint16) {
    return static_cast<std::uint16_t>(LittleEndian(cell, 2));
  } else if constexpr (Field::cell == Cell::kInt32) {
    return static_cast<std::int32_t>(LittleEndian(cell, 4));
  } else {
    static_assert(Field::cell == Cell::kInt64, "a number member in a number cell");
    return static_cast<std::int64_t>(LittleEndian(cell, 8));
  }
}

// Over a loaded record: a string[N] gets its length byte and characters, the
// positions past the length keep what they held; a padded text is padded anew.
template <class Field>
void PutText(std::string_view text, std::uint8_t* record) {
  std::uint8_t* cell = record + Field::offset;
  if constexpr (Field::cell == Cell::kString) {
    const std::size_t length = text.size() < Field::width - 1 ? text.size() : Field::width - 1;
    cell[0] = static_cast<std::uint8_t>(length);
    std::memcpy(cell + 1, text.data(), length);
  } else {
    static_assert(Field::cell == Cell::kText || Field::cell == Cell::kZeroText, "a text member in a text cell");
    const std::size_t length = text.size() < Field::width ? text.size() : Field::width;
    std::memcpy(cell, text.data(), length);
    std::memset(cell + length, Field::cell == Cell::kText ? ' ' : '\0', Field::width - length);
  }
}

// As the layout writer stores a number in the cell: the low bits of it, or
// 65535 in an unsigned word for a larger value.
template <class Field>
void PutNumber(long long value, std::uint8_t* record) {
  std::uint8_t* cell = record + Field::offset;
  const auto bits = static_cast<std::uint64_t>(value);
  if constexpr (Field::cell == Cell::kByte) {
    cell[0] = static_cast<std::uint8_t>(bits & 0xFF);
  } else if constexpr (Field::cell == Cell::kInt16) {
    PutLittleEndian(cell, 2, bits);
  } else if constexpr (Field::cell == Cell::kUint16) {
    PutLittleEndian(cell, 2, value > 0xFFFF ? 0xFFFF : bits);
  } else if constexpr (Field::cell == Cell::kInt32) {
    PutLittleEndian(cell, 4, bits);
  } else {
    static_assert(Field::cell == Cell::kInt64, "a number member in a number cell");
    PutLittleEndian(cell, 8, bits);
  }
}

double ReadReal48(const std::uint8_t* cell);
// Stored anew only when its value changed: a loaded real with no exact
// double form is saved as it was.
void PutReal48IfChanged(double value, std::uint8_t* cell);

template <class Field>
double ReadReal(const std::uint8_t* record) {
  static_assert(Field::cell == Cell::kReal48, "a real member in a real cell");
  return ReadReal48(record + Field::offset);
}

template <class Field>
void PutReal(double value, std::uint8_t* record) {
  static_assert(Field::cell == Cell::kReal48, "a real member in a real cell");
  PutReal48IfChanged(value, record + Field::offset);
}

// Every bound field of a table, in the table's order: its FieldAt and its
// member pointer handed to `text`, `real` or `number` by the kind of member.
template <const auto& kBound, class Text, class Real, class Number>
void ForEachBound(Text text, Real real, Number number) {
  using Record = typename std::remove_cvref_t<decltype(kBound[0])>::Of;
  [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
    (
        [&] {
          constexpr Member<Record> member = kBound[kIndex].member;
          if constexpr (member.index() != 0) {
            constexpr auto pointer = std::get<member.index()>(member);
            using Pointer = std::remove_const_t<decltype(pointer)>;
            if constexpr (std::is_same_v<Pointer, std::string Record::*>) {
              text(FieldAt<kBound, kIndex>{}, pointer);
            } else if constexpr (std::is_same_v<Pointer, double Record::*>) {
              real(FieldAt<kBound, kIndex>{}, pointer);
            } else {
              number(FieldAt<kBound, kIndex>{}, pointer);
            }
          }
        }(),
        ...);
  }(std::make_index_sequence<std::size(kBound)>{});
}

// The struct of a record's bytes: every bound member read from its field,
// the others as the struct starts them.
template <const auto& kBound>
auto ReadBound(const std::uint8_t* bytes) {
  typename std::remove_cvref_t<decltype(kBound[0])>::Of record;
  ForEachBound<kBound>(
      [&](auto field, auto member) { record.*member = ReadText<decltype(field)>(bytes); },
      [&](auto field, auto member) { record.*member = ReadReal<decltype(field)>(bytes); },
      [&](auto field, auto member) {
        using Value = std::remove_reference_t<decltype(record.*member)>;
        record.*member = static_cast<Value>(ReadNumber<decltype(field)>(bytes));
      });
  return record;
}

// A loaded record's bytes rewritten from the struct: only the bound fields
// change, so whatever the host keeps in the bytes the system does not read
// stays as it was.
template <const auto& kBound, class Record>
void WriteBoundOver(const Record& record, std::uint8_t* bytes) {
  ForEachBound<kBound>(
      [&](auto field, auto member) { PutText<decltype(field)>(record.*member, bytes); },
      [&](auto field, auto member) { PutReal<decltype(field)>(record.*member, bytes); },
      [&](auto field, auto member) { PutNumber<decltype(field)>(record.*member, bytes); });
}

}  // namespace hgears::layout
