// Opening and closing ports: argument checks, rate and format, slots and the
// interrupt controller, the exit hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial_driver_fixture.h"

namespace {

using serial_testing::DriverFixture;

// GoogleTest builds a new object for each test, so every test starts with its own machine and
// closed ports.
class SerialOpenTest : public ::testing::Test, public DriverFixture {};

struct OpenCase {
  std::uint32_t baud;
  std::int16_t dataBits;
  std::int16_t stopBits;
  char parity;
  std::uint16_t rxSize;
  std::uint16_t txSize;
  hgears::OpenError code;
};

using E = hgears::OpenError;

// The order is rate, data bits, stop bits, parity, ring sizes, and the first fault decides the
// code: the row with 49, 4, 0, 'M', 1, 1 is wrong throughout and reports the rate. Ring sizes of 2
// and 32767 are accepted, 1 and 32768 are not.
TEST_F(SerialOpenTest, ArgumentsAreCheckedInOrder) {
  const std::vector<OpenCase> cases = {
      {49, 8, 1, 'N', 2048, 2048, E::kBaudRate},     {115201, 8, 1, 'N', 2048, 2048, E::kBaudRate},
      {49, 4, 0, 'M', 1, 1, E::kBaudRate},           {2400, 4, 1, 'N', 2048, 2048, E::kDataBits},
      {2400, 9, 0, 'M', 2048, 2048, E::kDataBits},   {2400, 8, 0, 'N', 2048, 2048, E::kStopBits},
      {2400, 8, 3, 'M', 2048, 2048, E::kStopBits},   {2400, 8, 1, 'M', 2048, 2048, E::kParity},
      {2400, 8, 1, 'x', 1, 2048, E::kParity},      {2400, 8, 1, 'N', 1, 2048, E::kRingSize},
      {2400, 8, 1, 'N', 2048, 32768, E::kRingSize},  {2400, 8, 1, 'N', 32767, 2, E::kNone},
  };
  for (const OpenCase& c : cases) {
    // OpenPort takes no ring sizes as arguments; it reads them from the port, so they must be set
    // before the call.
    driver->Port(1).rxSize = c.rxSize;
    driver->Port(1).txSize = c.txSize;
    EXPECT_EQ(driver->OpenPort(1, c.baud, c.dataBits, c.stopBits, c.parity), c.code == E::kNone)
        << c.baud << " " << c.dataBits << " " << c.stopBits << " " << c.parity;
    EXPECT_EQ(driver->LastOpenError(), c.code) << c.baud << " " << c.dataBits << " " << c.parity;
    EXPECT_EQ(driver->Port(1).isOpen, c.code == E::kNone);
    // Leaves the port closed for the next row; after a refused opening it has nothing to do.
    driver->ClosePort(1);
  }
}

// The divisor is 115200 / rate, so 14400 gives 8. In the format byte the low two bits are the data
// bits less 5, 04h means two stop bits, and the parity sits above them: 7, 2, 'o' is 02h + 04h +
// 08h = 0Eh. Parity letters are taken in either case.
TEST_F(SerialOpenTest, RateAndFormatReachTheUart) {
  struct Case {
    std::uint32_t baud;
    std::int16_t dataBits, stopBits;
    char parity;
    std::uint16_t divisor;
    std::uint8_t lcr;
  };
  const std::vector<Case> cases = {
      {50, 8, 1, 'N', 2304, 0x03},     {115200, 8, 1, 'N', 1, 0x03}, {2400, 8, 1, 'e', 48, 0x1B},
      {14400, 7, 2, 'o', 8, 0x0E},     {300, 5, 1, '1', 384, 0x28},  {1200, 6, 2, '0', 96, 0x3D},
      {57599, 8, 1, 'E', 2, 0x1B},  // integer division of the divisor base
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(driver->OpenPort(2, c.baud, c.dataBits, c.stopBits, c.parity)) << c.baud;
    // The line records the format with each byte, so one has to be sent before it can be read.
    driver->SendChar(2, 'x');
    ASSERT_FALSE(Line(2).SentBytes().empty());
    EXPECT_EQ(Line(2).SentBytes().back().format, (platform::LineFormat{c.divisor, c.lcr})) << c.baud;
    // Reading back exactly the format also shows that the divisor latch bit, 80h, was cleared
    // again after the rate was set.
    EXPECT_EQ(machine.In(Base(2) + 3), c.lcr);
    driver->ClosePort(2);
  }
}

TEST_F(SerialOpenTest, NoUartAtTheAddressGivesCode8AndLeavesThePortClosed) {
  platform::Machine bare;  // COM1 has no line at all: IIR reads FFh
  platform::ExitHooks hooks;
  auto onBare = hgears::InitSerialDriver(bare, hooks);
  EXPECT_FALSE(onBare->OpenPort(1, 2400, 8, 1, 'N'));
  EXPECT_EQ(onBare->LastOpenError(), hgears::OpenError::kNoUart);
  EXPECT_FALSE(onBare->Port(1).isOpen);
  // A failed opening must take no slot and leave IRQ4, mask bit 10h, blocked.
  EXPECT_EQ(onBare->Slot(1).users, 0);
  EXPECT_EQ(bare.Mask() & 0x10, 0x10);
  EXPECT_FALSE(onBare->SendChar(1, 'a'));
}

// COM1 and COM3 share IRQ4, which is vector 0Ch and mask bit 10h; COM2 uses IRQ3, vector 0Bh and
// bit 08h. A cleared mask bit lets the interrupt through. The slot counts its users, and only the
// last one to close may block the IRQ and put the old handler back.
TEST_F(SerialOpenTest, PortsOnOneVectorShareASlotUntilTheLastCloses) {
  static int oldHandlerCalls = 0;
  // The handler is a plain function pointer, so the lambda can capture nothing, and the counter
  // has to be static.
  platform::InterruptVector old{[](void*) { ++oldHandlerCalls; }, nullptr};
  machine.SetVector(0x0C, old);

  ASSERT_TRUE(Open(1));
  EXPECT_EQ(machine.Mask() & 0x10, 0);
  EXPECT_NE(machine.GetVector(0x0C), old);
  // Kept to show later that closing COM1 leaves the same handler in place for COM3.
  const platform::InterruptVector installed = machine.GetVector(0x0C);
  ASSERT_TRUE(Open(3));
  ASSERT_TRUE(Open(2));
  EXPECT_EQ(driver->Port(1).slot, 1);
  EXPECT_EQ(driver->Port(3).slot, 1);
  EXPECT_EQ(driver->Port(2).slot, 2);
  EXPECT_EQ(driver->Slot(1).users, 2);
  EXPECT_EQ(driver->Slot(1).vector, 0x0C);
  EXPECT_EQ(driver->Slot(1).ports[0], 1);
  EXPECT_EQ(driver->Slot(1).ports[1], 3);
  EXPECT_EQ(driver->Slot(2).vector, 0x0B);
  EXPECT_EQ(machine.Mask() & 0x18, 0);

  driver->ClosePort(1);
  EXPECT_EQ(driver->Slot(1).users, 1);
  // COM3 moves up into the place COM1 left, so the list of the slot has no gap.
  EXPECT_EQ(driver->Slot(1).ports[0], 3);
  EXPECT_EQ(machine.GetVector(0x0C), installed);
  EXPECT_EQ(machine.Mask() & 0x10, 0);
  ASSERT_TRUE(driver->SendChar(3, 'z'));  // COM3 still served through the slot
  EXPECT_EQ(Line(3).SentData(), std::vector<std::uint8_t>{'z'});

  driver->ClosePort(3);
  EXPECT_EQ(driver->Slot(1).users, 0);
  EXPECT_EQ(machine.Mask() & 0x10, 0x10);
  EXPECT_EQ(machine.GetVector(0x0C), old);
  EXPECT_EQ(oldHandlerCalls, 0);  // the driver never chains to the old handler
}

// If COM3 simply took the first free slot, vector 0Ch would be held by two slots, each with its
// own idea of the old handler and of when the last user has gone.
TEST_F(SerialOpenTest, APortJoinsTheSlotOfItsVectorEvenPastAFreedSlot) {
  ASSERT_TRUE(Open(2));  // slot 1, vector 0Bh
  ASSERT_TRUE(Open(1));  // slot 2, vector 0Ch
  driver->ClosePort(2);  // slot 1 free again
  ASSERT_TRUE(Open(3));  // vector 0Ch is still installed through slot 2
  EXPECT_EQ(driver->Port(3).slot, 2);
  EXPECT_EQ(driver->Slot(2).users, 2);
  EXPECT_EQ(driver->Slot(1).users, 0);
  ASSERT_TRUE(Open(4));  // vector 0Bh: the first free slot
  EXPECT_EQ(driver->Port(4).slot, 1);
  driver->CloseAllPorts();
  // No handler was set before the driver came, so putting the old ones back means empty vectors.
  EXPECT_EQ(machine.GetVector(0x0C), platform::InterruptVector{});
  EXPECT_EQ(machine.GetVector(0x0B), platform::InterruptVector{});
  EXPECT_EQ(machine.Mask() & 0x18, 0x18);
}

TEST_F(SerialOpenTest, ClosingKeepsDtrUpAndQuietensTheUart) {
  ASSERT_TRUE(Open(2));
  EXPECT_TRUE(Line(2).Dtr());
  EXPECT_TRUE(Line(2).Rts());
  // 0Bh is DTR, RTS and OUT2, the last of which lets the UART's interrupt reach the controller on
  // a PC. 0Fh in the next check is all four interrupt sources enabled; closing sets it to 0 but
  // leaves DTR, bit 01h, up, since dropping it can make a modem hang up.
  EXPECT_EQ(machine.In(Base(2) + 4), 0x0B);
  EXPECT_EQ(machine.In(Base(2) + 1), 0x0F);
  driver->ClosePort(2);
  EXPECT_TRUE(Line(2).Dtr());
  EXPECT_EQ(machine.In(Base(2) + 1), 0x00);
  EXPECT_EQ(machine.In(Base(2) + 4) & 0x01, 0x01);
  EXPECT_FALSE(driver->Port(2).isOpen);
  EXPECT_FALSE(driver->SendChar(2, 'a'));
  driver->ClosePort(2);  // closing a closed port does nothing
  EXPECT_TRUE(Line(2).Dtr());
}

TEST_F(SerialOpenTest, LinesTheHostLeftUpStayUpThroughOpenAndClose) {
  Line(1).SetModemControl(true, true);  // as the board left the line
  ASSERT_TRUE(Open(1));
  driver->SendChar(1, 'a');
  driver->ClosePort(1);
  // The drops are counted because a short dip during opening or closing would not show in the
  // final state.
  EXPECT_EQ(Line(1).DtrDrops(), 0);
  EXPECT_EQ(Line(1).RtsDrops(), 0);
  EXPECT_TRUE(Line(1).Dtr());
  EXPECT_TRUE(Line(1).Rts());
}

TEST_F(SerialOpenTest, ReopeningAnOpenPortClosesItFirst) {
  ASSERT_TRUE(Open(4, 2400));
  ASSERT_TRUE(Open(4, 9600));
  // Without the close in between, the same port would count twice in its slot, and one later close
  // would not free it.
  EXPECT_EQ(driver->Slot(1).users, 1);
  EXPECT_EQ(driver->Slot(2).users, 0);
  driver->SendChar(4, 'q');
  EXPECT_EQ(Line(4).SentBytes().back().format.divisor, 12);
}

// An open port runs from its interrupts: an opening leaves them on, whether
// it took a slot of its own or joined one; a refused one leaves them as they were.
TEST_F(SerialOpenTest, AnOpenedPortLeavesInterruptsOnARefusedOneAsTheyWere) {
  machine.DisableInterrupts();
  EXPECT_FALSE(driver->OpenPort(1, 49, 8, 1, 'N'));
  EXPECT_FALSE(machine.InterruptsEnabled());
  for (std::int16_t port : {1, 3}) {  // COM3 joins COM1's slot
    // Turned off again for each port, so that the second check cannot pass on what the first
    // opening left behind.
    machine.DisableInterrupts();
    EXPECT_TRUE(driver->OpenPort(port, 2400, 8, 1, 'N')) << port;
    EXPECT_TRUE(machine.InterruptsEnabled()) << port;
  }
  EXPECT_EQ(driver->Slot(1).users, 2);
}

TEST_F(SerialOpenTest, PortsZeroAndFiveAreRefusedEverywhere) {
  for (std::int16_t port : {0, 5, -1}) {
    EXPECT_FALSE(driver->OpenPort(port, 2400, 8, 1, 'N'));
    EXPECT_EQ(driver->LastOpenError(), hgears::OpenError::kNoSuchPort);
    EXPECT_FALSE(driver->SendChar(port, 'a'));
    driver->ClosePort(port);
    driver->SetDtr(port, false);
    driver->SetRts(port, false);
    driver->RestartTransmit(port);
    driver->ThrottleReceive(port);
  }
  for (int com = 1; com <= 4; ++com) {
    // A wrong port number must not reach a neighbouring line either: none was configured and none
    // had its DTR raised.
    EXPECT_EQ(Line(com).ConfigureCount(), 0);
    EXPECT_FALSE(Line(com).Dtr());
  }
  // B8h has both 10h and 08h set, so IRQ4 and IRQ3 are still blocked.
  EXPECT_EQ(machine.Mask(), 0xB8);
}

// The hook installed last runs first. The test's own hook goes in before the driver's, so by the
// time it looks at the vector, the driver has already closed its port.
TEST(SerialExitHookTest, ClosesOpenPortsBeforeEarlierHooksRun) {
  platform::Machine machine;
  auto line = std::make_unique<platform::ScriptedLine>();
  // Stalled before it is attached, because the machine takes over the pointer on the next line.
  line->StallTransmitter(true);
  machine.AttachLine(1, std::move(line));
  platform::ExitHooks hooks;
  std::string seen;
  hooks.Install([&] { seen = machine.GetVector(0x0C) == platform::InterruptVector{} ? "restored" : "installed"; });
  auto driver = hgears::InitSerialDriver(machine, hooks);
  ASSERT_TRUE(driver->OpenPort(1, 2400, 8, 1, 'N'));
  driver->SendChar(1, 'a');
  driver->SendChar(1, 'b');  // stays queued: the drain gives up after 1000 ms
  hooks.RunAll();
  EXPECT_EQ(seen, "restored");
  EXPECT_FALSE(driver->Port(1).isOpen);
  EXPECT_EQ(driver->Port(1).lineStatus, 0x80);
  EXPECT_EQ(machine.Mask() & 0x10, 0x10);
}

// The driver is destroyed at the inner brace, which also restores the vector, but its hook stays
// in the list. Running it must not reach the destroyed driver; getting to the end of the test is
// the check.
TEST(SerialExitHookTest, AHookThatOutlivesTheDriverDoesNothing) {
  platform::Machine machine;
  machine.AttachLine(1, std::make_unique<platform::ScriptedLine>());
  platform::ExitHooks hooks;
  {
    auto driver = hgears::InitSerialDriver(machine, hooks);
    ASSERT_TRUE(driver->OpenPort(1, 2400, 8, 1, 'N'));
  }
  EXPECT_EQ(machine.GetVector(0x0C), platform::InterruptVector{});
  hooks.RunAll();
}

}  // namespace
