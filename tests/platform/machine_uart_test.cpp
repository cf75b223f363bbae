// The 8250 model and the bus around it, reached through ports as a driver would.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/machine.h"
#include "platform/pc/serial_line.h"

namespace {

using platform::Machine;
using platform::ScriptedLine;

constexpr std::uint16_t kCom1 = 0x3F8;

class UartTest : public ::testing::Test {
 protected:
  UartTest() {
    auto line = std::make_unique<ScriptedLine>();
    line_ = line.get();
    machine_.AttachLine(1, std::move(line));
  }
  std::uint8_t Iir() { return machine_.In(kCom1 + 2); }

  Machine machine_;
  ScriptedLine* line_;
};

TEST(MachineBusTest, AddressesWithoutADeviceReadFF) {
  Machine machine;
  auto missing = std::make_unique<ScriptedLine>();
  missing->SetPresent(false);
  machine.AttachLine(3, std::move(missing));
  for (std::uint16_t port : {0x300, 0x3F8, 0x3FA, 0x2FD, 0x3EA, 0x2EE}) {
    EXPECT_EQ(machine.In(port), 0xFF) << std::hex << port;
  }
  machine.Out(0x3EC, 0x0B);  // ignored: nobody there
  EXPECT_EQ(machine.In(0x3EC), 0xFF);
}

TEST(MachineBusTest, CgaStatusCyclesDisplayEnableAndVerticalRetrace) {
  Machine machine;
  bool seen[2][2] = {};
  for (int i = 0; i < 64; ++i) {
    const std::uint8_t status = machine.In(0x3DA);
    seen[status & 0x01][(status & 0x08) >> 3] = true;
  }
  EXPECT_TRUE(seen[0][0]);
  EXPECT_TRUE(seen[1][0]);
  EXPECT_TRUE(seen[1][1]);  // vertical retrace always comes with bit 0
  EXPECT_FALSE(seen[0][1]);
}

TEST_F(UartTest, IdentificationFollowsPrioritiesAndClearsCauseByCause) {
  machine_.Out(kCom1 + 4, 0x08);  // OUT2
  EXPECT_EQ(Iir(), 0x01);
  line_->Inject(0x41, 0x08);  // framing error with the byte
  machine_.Out(kCom1 + 1, 0x0F);
  line_->SetCts(false);
  machine_.Wait1ms();
  // Line status, received data, transmitter empty and modem status all pending.
  EXPECT_EQ(Iir(), 0x06);
  EXPECT_EQ(machine_.In(kCom1 + 5) & 0x0F, 0x09);  // data ready, framing error
  EXPECT_EQ(Iir(), 0x04);
  EXPECT_EQ(machine_.In(kCom1), 0x41);
  EXPECT_EQ(Iir(), 0x02);
  EXPECT_EQ(Iir(), 0x00);  // reading IIR with 02h cleared that cause
  EXPECT_EQ(machine_.In(kCom1 + 6), 0xA1);  // DSR, DCD, delta CTS
  EXPECT_EQ(machine_.In(kCom1 + 6), 0xA0);  // deltas cleared by the read
  EXPECT_EQ(Iir(), 0x01);
}

TEST_F(UartTest, InterruptEnableMasksCauses) {
  line_->Inject(0x41);
  machine_.Out(kCom1 + 1, 0x02);  // transmitter only
  machine_.Wait1ms();
  EXPECT_EQ(Iir(), 0x02);
  EXPECT_EQ(Iir(), 0x01);  // received data is there but not enabled
  EXPECT_EQ(machine_.In(kCom1 + 5) & 0x61, 0x61);
}

TEST_F(UartTest, ModemDeltasAndRingTrailingEdge) {
  machine_.Out(kCom1 + 1, 0x00);
  EXPECT_EQ(machine_.In(kCom1 + 6), 0xB0);  // CTS, DSR, DCD up, no deltas yet
  line_->SetModem({true, false, true, false});
  machine_.Wait1ms();
  EXPECT_EQ(machine_.In(kCom1 + 6), 0x5A);  // CTS, RI; delta DSR, delta DCD
  line_->SetModem({true, false, false, false});
  machine_.Wait1ms();
  EXPECT_EQ(machine_.In(kCom1 + 6), 0x14);  // RI fell: trailing edge
}

TEST_F(UartTest, Out2GatesTheInterruptLine) {
  machine_.Out(kCom1 + 1, 0x02);
  EXPECT_EQ(machine_.Requests() & 0x10, 0);
  machine_.Out(kCom1 + 4, 0x08);
  EXPECT_EQ(machine_.Requests(), 0x10);  // IRQ 4
  machine_.Out(kCom1 + 4, 0x03);
  EXPECT_EQ(machine_.Requests(), 0x00);
  EXPECT_TRUE(line_->Dtr());
  EXPECT_TRUE(line_->Rts());
}

TEST_F(UartTest, DivisorLatchAndFormatReachTheLineWithEachByte) {
  machine_.Out(kCom1 + 3, 0x80);
  machine_.Out(kCom1 + 1, 0x09);
  machine_.Out(kCom1 + 0, 0x00);
  EXPECT_EQ(machine_.In(kCom1 + 1), 0x09);
  EXPECT_EQ(machine_.In(kCom1 + 0), 0x00);
  EXPECT_EQ(line_->ConfigureCount(), 0);  // nothing in force while DLAB is set
  machine_.Out(kCom1 + 3, 0x1B);
  EXPECT_EQ(machine_.In(kCom1 + 1), 0x00);  // IER again, untouched by the divisor
  machine_.Out(kCom1, 'A');
  machine_.Out(kCom1 + 3, 0x03);
  machine_.Out(kCom1, 'B');
  ASSERT_EQ(line_->SentBytes().size(), 2u);
  EXPECT_EQ(line_->SentBytes()[0].byte, 'A');
  EXPECT_EQ(line_->SentBytes()[0].format, (platform::LineFormat{2304, 0x1B}));
  EXPECT_EQ(line_->SentBytes()[1].format, (platform::LineFormat{2304, 0x03}));
}

TEST_F(UartTest, StalledTransmitterKeepsHoldingRegisterFull) {
  line_->StallTransmitter(true);
  machine_.Out(kCom1 + 4, 0x08);
  machine_.Out(kCom1 + 1, 0x02);
  EXPECT_EQ(Iir(), 0x02);  // empty at first
  machine_.Out(kCom1, 'A');
  EXPECT_EQ(Iir(), 0x01);
  EXPECT_EQ(machine_.In(kCom1 + 5) & 0x60, 0x00);
  machine_.Out(kCom1, 'B');  // written over 'A', as on the chip
  for (int i = 0; i < 10; ++i) machine_.Wait1ms();
  EXPECT_TRUE(line_->SentBytes().empty());
  line_->StallTransmitter(false);
  machine_.Wait1ms();
  EXPECT_EQ(line_->SentData(), std::vector<std::uint8_t>{'B'});
  EXPECT_EQ(Iir(), 0x02);
}

// The chip would still shift out what its holding register has when the
// program ends: releasing the lines hands that byte on before they close.
TEST_F(UartTest, ReleasingTheLinesHandsOnTheHoldingRegister) {
  line_->StallTransmitter(true);
  machine_.Out(kCom1, 'Z');
  machine_.Wait1ms();
  EXPECT_TRUE(line_->SentBytes().empty());
  machine_.ReleaseLines();
  EXPECT_EQ(line_->SentData(), std::vector<std::uint8_t>{'Z'});
  machine_.ReleaseLines();  // once only
  EXPECT_EQ(line_->SentData().size(), 1u);
}

TEST_F(UartTest, ReceivedBytesComeOneAtATimeAtDeliveryPoints) {
  line_->Inject({'x', 'y'});
  EXPECT_EQ(machine_.In(kCom1 + 5) & 0x01, 0x00);  // not polled yet
  machine_.Wait1ms();
  EXPECT_EQ(machine_.In(kCom1), 'x');
  EXPECT_EQ(machine_.In(kCom1 + 5) & 0x01, 0x00);
  machine_.Wait1ms();
  EXPECT_EQ(machine_.In(kCom1 + 5) & 0x01, 0x01);
  EXPECT_EQ(machine_.In(kCom1), 'y');
}

}  // namespace
