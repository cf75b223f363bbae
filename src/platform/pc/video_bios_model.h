#pragma once
// Video BIOS models: the host's, which answers for the terminal, and the older
// adapters the detection must still tell apart.

#include "platform/pc/video.h"

namespace platform {

// The host: mode 7 (monochrome) when the terminal has no colours, else colour
// mode 3; either way a VGA answers the adapter tests.
class HostVideoBios : public VideoBios {
 public:
  explicit HostVideoBios(bool monochrome) : monochrome_(monochrome) {}
  void Int10(Registers& registers) override;

 private:
  bool monochrome_;
};

// A CGA in mode 3: answers the mode query and none of the adapter tests.
class CgaVideoBios : public VideoBios {
 public:
  void Int10(Registers& registers) override;
};

// An EGA in mode 3: answers the mode query and only the EGA information call.
class EgaVideoBios : public VideoBios {
 public:
  void Int10(Registers& registers) override;
};

// True when the terminal shows no colours: TERM is "dumb" or NO_COLOR is set
// to a non-empty value.
bool TerminalHasNoColours(const char* term, const char* noColor);

}  // namespace platform
