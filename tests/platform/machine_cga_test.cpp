// The retrace wait of direct video writes against the machine's CGA status port.
#include <gtest/gtest.h>

#include "platform/pc/machine.h"
#include "platform/pc/video.h"

namespace {

// Forwards to the machine and counts the status reads.
class CountingBus : public platform::IoBus {
 public:
  explicit CountingBus(platform::Machine& machine) : machine_(machine) {}
  std::uint8_t In(std::uint16_t port) override {
    if (port == 0x3DA) ++reads;
    return machine_.In(port);
  }
  void Out(std::uint16_t port, std::uint8_t value) override { machine_.Out(port, value); }
  long reads = 0;

 private:
  platform::Machine& machine_;
};

TEST(MachineCgaTest, RetraceWaitFindsEveryRetraceQuickly) {
  platform::Machine machine;
  CountingBus bus(machine);
  platform::VideoState cga;
  cga.retraceWait = true;
  platform::Display display(cga, &bus);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) display.WriteCell(column, row, {'#', 0x1E});
  }
  EXPECT_EQ(display.Cells().At(80, 25).character, '#');
  EXPECT_EQ(display.Cells().At(1, 1).attribute, 0x1E);
  // A few reads per cell, far from the give-up bound of a dead status port.
  EXPECT_GT(bus.reads, 2000);
  EXPECT_LT(bus.reads, 2000 * 8);
}

}  // namespace
