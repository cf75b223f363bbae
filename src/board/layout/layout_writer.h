#pragma once
// The writing direction of a layout: a file's bytes formed from its entries'
// sources, in the entries' order.

#include <cstdint>
#include <string>
#include <string_view>

#include "board/layout/layout.h"

namespace hgears::layout {

// A text file: every line of the layout, each ended by CR LF. A control byte
// (0 to 31, 127) in a text taken from the records is written as a blank, so a
// line is always one line of the file.
std::string WriteLines(const TextLayout& layout, const Sources& sources);

// One record: `layout.size` bytes of `layout.fill`, each field with a source
// set over them.
std::string WriteRecord(const RecordLayout& layout, const Sources& sources);

// What a number cell holds for a value, read back as the cell reads: the low
// 8 bits of a byte, the two's complement of a signed word, 65535 in an
// unsigned word for any larger value.
long long StoredNumber(Cell cell, long long value);

}  // namespace hgears::layout
