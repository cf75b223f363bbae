#pragma once
// Binary drop files read field by field against their record layout.

#include <cstddef>
#include <string_view>

#include "board/layout/layout.h"
#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// A row for every field of every record the bytes hold (at least `records`),
// the findings of each, and the file's own: its size.
void DecodeRecords(FileReport& report, const layout::RecordLayout& layout, std::size_t records,
                   std::string_view bytes);

// The number a Microsoft binary format single holds (its four bytes in file
// order); whole numbers below 2^24 come back exactly.
double MbfValue(const unsigned char* bytes);

}  // namespace hgears::inspect
