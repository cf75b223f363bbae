#include "platform/pc/video_bios_model.h"

#include <string_view>

namespace platform {

namespace {

std::uint8_t High(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }

// Function 0Fh: AL = mode, AH = columns, BH = active page.
void AnswerModeQuery(VideoBios::Registers& registers, std::uint8_t mode) {
  registers.ax = static_cast<std::uint16_t>((80 << 8) | mode);
  registers.bx = static_cast<std::uint16_t>(registers.bx & 0x00FF);
}

// Function 12h, BL = 10h: BH = colour (0) or mono (1), BL = memory (3: 256K),
// CH = feature bits, CL = switch settings.
void AnswerEgaInformation(VideoBios::Registers& registers, bool monochrome) {
  registers.bx = static_cast<std::uint16_t>(((monochrome ? 1 : 0) << 8) | 0x03);
  registers.cx = 0x0009;
}

}  // namespace

void HostVideoBios::Int10(Registers& registers) {
  switch (High(registers.ax)) {
    case 0x0F:
      AnswerModeQuery(registers, monochrome_ ? 7 : 3);
      break;
    case 0x1C:  // save/restore video state: only a VGA has it
      if (Low(registers.ax) == 0x00) {
        registers.ax = 0x001C;
        registers.bx = 0x0010;
      }
      break;
    case 0x12:
      if (Low(registers.bx) == 0x10) {
        AnswerEgaInformation(registers, monochrome_);
      } else if (Low(registers.bx) == 0x32) {
        registers.ax = static_cast<std::uint16_t>((registers.ax & 0xFF00) | 0x12);
      }
      break;
    default:
      break;
  }
}

void CgaVideoBios::Int10(Registers& registers) {
  if (High(registers.ax) == 0x0F) AnswerModeQuery(registers, 3);
}

void EgaVideoBios::Int10(Registers& registers) {
  if (High(registers.ax) == 0x0F) {
    AnswerModeQuery(registers, 3);
  } else if (High(registers.ax) == 0x12 && Low(registers.bx) == 0x10) {
    AnswerEgaInformation(registers, false);
  }
}

bool TerminalHasNoColours(const char* term, const char* noColor) {
  if (term != nullptr && std::string_view(term) == "dumb") return true;
  return noColor != nullptr && noColor[0] != '\0';
}

}  // namespace platform
