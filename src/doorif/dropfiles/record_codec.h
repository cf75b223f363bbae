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
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "doorif/dropfiles/layout.h"

namespace hgears::layout {

// The member of `Record` a field's value lives in; none for a byte the
// system does not read (a reserved byte, the host's own fill).
template <class Record>
using Member = std::variant<std::monostate, std::string Record::*, std::uint8_t Record::*, std::int16_t Record::*,
                            std::uint16_t Record::*, double Record::*>;

template <class Record>
struct BoundField {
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

// A bound table in the two parts the program keeps: the fields, as a
// RecordLayout lists them, and the members, one for each field. The table
// itself is only read while compiling, so no pointer of it is stored twice.
template <class Record, std::size_t kCount>
constexpr std::array<RecordField, kCount> FieldsOf(const BoundField<Record> (&bound)[kCount]) {
  std::array<RecordField, kCount> fields{};
  for (std::size_t i = 0; i < kCount; ++i) fields[i] = bound[i].field;
  return fields;
}
template <class Record, std::size_t kCount>
constexpr std::array<Member<Record>, kCount> MembersOf(const BoundField<Record> (&bound)[kCount]) {
  std::array<Member<Record>, kCount> members{};
  for (std::size_t i = 0; i < kCount; ++i) members[i] = bound[i].member;
  return members;
}

// A record layout with the member of each of its fields.
template <class Record>
struct BoundLayout {
  const RecordLayout& layout;
  std::span<const Member<Record>> members;  // members[i] holds layout.fields[i]
};

// One cell of a record, read and written as its field's cell kind says.
std::string CellText(const RecordField& field, const std::uint8_t* record);
long long CellNumber(const RecordField& field, const std::uint8_t* record);
double CellReal(const RecordField& field, const std::uint8_t* record);
// Over a loaded record: a string[N] gets its length byte and characters, the
// positions past the length keep what they held; a padded text is padded anew.
void PutCellText(const RecordField& field, std::string_view text, std::uint8_t* record);
void PutCellNumber(const RecordField& field, long long value, std::uint8_t* record);
// Stored anew only when its value changed: a loaded real with no exact
// double form is saved as it was.
void PutCellReal(const RecordField& field, double value, std::uint8_t* record);

// Every bound field with its member, handed to `text`, `real` or `number`
// by the kind of member that holds it.
template <class Record, class Text, class Real, class Number>
void ForEachBound(const BoundLayout<Record>& bound, Text text, Real real, Number number) {
  for (std::size_t i = 0; i < bound.members.size(); ++i) {
    const RecordField& field = bound.layout.fields[i];
    std::visit(
        [&](auto member) {
          using Pointer = decltype(member);
          if constexpr (std::is_same_v<Pointer, std::string Record::*>) {
            text(field, member);
          } else if constexpr (std::is_same_v<Pointer, double Record::*>) {
            real(field, member);
          } else if constexpr (!std::is_same_v<Pointer, std::monostate>) {
            number(field, member);
          }
        },
        bound.members[i]);
  }
}

// The struct of a record's bytes: every bound member read from its field,
// the others as the struct starts them.
template <class Record>
Record ReadBound(const BoundLayout<Record>& bound, const std::uint8_t* bytes) {
  Record record;
  ForEachBound(
      bound, [&](const RecordField& field, auto member) { record.*member = CellText(field, bytes); },
      [&](const RecordField& field, auto member) { record.*member = CellReal(field, bytes); },
      [&](const RecordField& field, auto member) {
        using Value = std::remove_reference_t<decltype(record.*member)>;
        record.*member = static_cast<Value>(CellNumber(field, bytes));
      });
  return record;
}

// A loaded record's bytes rewritten from the struct: only the bound fields
// change, so whatever the host keeps in the bytes the system does not read
// stays as it was.
template <class Record>
void WriteBoundOver(const BoundLayout<Record>& bound, const Record& record, std::uint8_t* bytes) {
  ForEachBound(
      bound, [&](const RecordField& field, auto member) { PutCellText(field, record.*member, bytes); },
      [&](const RecordField& field, auto member) { PutCellReal(field, record.*member, bytes); },
      [&](const RecordField& field, auto member) { PutCellNumber(field, record.*member, bytes); });
}

}  // namespace hgears::layout
