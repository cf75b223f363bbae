// Sending and receiving through the interrupt routine: the rings, their limits,
// time-outs and flow control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial_driver_fixture.h"

namespace {

using serial_testing::DriverFixture;

class SerialTransferTest : public ::testing::Test, public DriverFixture {
 protected:
  std::string Sent(int com) {
    const auto data = Line(com).SentData();
    return std::string(data.begin(), data.end());
  }
  void Send(int com, std::string_view text) {
    // A failed ASSERT leaves only this helper, so the calling test runs on after it.
    for (char c : text) ASSERT_TRUE(driver->SendChar(static_cast<std::int16_t>(com), static_cast<std::uint8_t>(c)));
  }
};

TEST_F(SerialTransferTest, BytesGoOutInOrderAndCloseDrainsThem) {
  ASSERT_TRUE(Open(1));
  Line(1).StallTransmitter(true);
  Send(1, "Hello, caller");
  // Of the 13 characters one has moved on to the holding register, which leaves 12 in the ring.
  EXPECT_EQ(driver->QueuedCount(1), 12);  // the first is in the UART
  Line(1).StallTransmitter(false);
  driver->ClosePort(1);
  EXPECT_EQ(Sent(1), "Hello, caller");
  EXPECT_EQ(driver->Port(1).lineStatus & 0x80, 0);
}

TEST_F(SerialTransferTest, UartThatNeverRaisesTheTransmitInterrupt) {
  ASSERT_TRUE(Open(1));
  Line(1).StallTransmitter(true);
  ASSERT_TRUE(driver->SendChar(1, 'A'));  // straight to the holding register
  EXPECT_FALSE(driver->Port(1).txIdle);
  EXPECT_EQ(driver->QueuedCount(1), 0);
  // A ring of 2048 holds 2047 bytes, as one place stays free to tell full from empty.
  for (int i = 0; i < 2047; ++i) ASSERT_TRUE(driver->SendChar(1, 'b'));
  EXPECT_EQ(driver->QueuedCount(1), 2047);
  EXPECT_EQ(machine.Milliseconds(), 0u);
  // With the ring full, SendChar waits for room and gives up after 1000 ms of model time; the
  // sends before it took no time at all.
  EXPECT_FALSE(driver->SendChar(1, 'c'));
  EXPECT_EQ(machine.Milliseconds(), 1000u);
  EXPECT_EQ(driver->Port(1).lineStatus, 0x80);

  driver->ClosePort(1);  // the drain gives up after 1000 ms without progress
  EXPECT_EQ(machine.Milliseconds(), 2000u);
  EXPECT_FALSE(driver->Port(1).isOpen);
  EXPECT_TRUE(Line(1).Dtr());
  // Even 'A' never left: it was in the UART, and the line records a byte only once it is
  // transmitted.
  EXPECT_TRUE(Line(1).SentBytes().empty());
}

// A transmitter that takes one byte every 900 ms of model time.
class SlowLine : public platform::ScriptedLine {
 public:
  // The line keeps a reference to the machine's clock, so the machine has to outlive it.
  explicit SlowLine(const platform::Machine& machine) : machine_(machine) {}
  bool CanTransmit() override { return machine_.Milliseconds() >= nextAt_; }
  void Transmit(std::uint8_t byte) override {
    ScriptedLine::Transmit(byte);
    nextAt_ = machine_.Milliseconds() + 900;
  }

 private:
  const platform::Machine& machine_;
  std::uint64_t nextAt_ = 900;
};

TEST(SerialDrainTest, TimeOutStartsOverWheneverTheTransmitterTakesAByte) {
  platform::Machine machine;
  auto slow = std::make_unique<SlowLine>(machine);
  // Kept because the machine owns the line after the move.
  SlowLine* line = slow.get();
  machine.AttachLine(1, std::move(slow));
  platform::ExitHooks hooks;
  auto driver = hgears::InitSerialDriver(machine, hooks);
  ASSERT_TRUE(driver->OpenPort(1, 2400, 8, 1, 'N'));
  for (char c : std::string("abc")) ASSERT_TRUE(driver->SendChar(1, static_cast<std::uint8_t>(c)));
  driver->ClosePort(1);
  // 'a' leaves at 900 ms and 'b' enters the UART; at 1800 'b' leaves, 'c' enters and the ring is
  // empty, which ends the drain. Each gap is 900 ms, below the limit of 1000, though the total is
  // above it.
  EXPECT_EQ(machine.Milliseconds(), 1800u);  // longer than one time-out, never 1000 ms idle
  EXPECT_EQ(driver->Port(1).lineStatus & 0x80, 0);
  EXPECT_EQ(line->SentData(), (std::vector<std::uint8_t>{'a', 'b'}));  // 'c' is in the UART
}

TEST_F(SerialTransferTest, ReceiveHighWaterDropsRtsAndOverflowLosesBytes) {
  ASSERT_TRUE(Open(2));
  // 1536 is three quarters of the 2048-byte ring. The flow stops only above that mark, so RTS
  // still stands here and falls with one more byte.
  Line(2).Inject(std::vector<std::uint8_t>(1536, 'r'));
  machine.Wait1ms();
  EXPECT_EQ(driver->ReceivedCount(2), 1536);
  EXPECT_TRUE(Line(2).Rts());
  Line(2).Inject('r');
  machine.Wait1ms();
  EXPECT_EQ(driver->ReceivedCount(2), 1537);
  EXPECT_FALSE(Line(2).Rts());
  EXPECT_TRUE(Line(2).Dtr());
  EXPECT_FALSE(driver->Port(2).rxFlowOn);
  EXPECT_EQ(driver->Port(2).lineStatus & 0x02, 0);

  // 1537 + 513 is 2050, but only 2047 fit: three bytes are lost and the overrun bit 02h is set.
  // They are still taken from the UART, so nothing stays pending.
  Line(2).Inject(std::vector<std::uint8_t>(513, 's'));
  machine.Wait1ms();
  EXPECT_EQ(driver->ReceivedCount(2), 2047);
  EXPECT_EQ(driver->Port(2).lineStatus, 0x02);
  EXPECT_EQ(Line(2).PendingReceive(), 0u);
}

TEST_F(SerialTransferTest, XoffHoldsTransmissionUntilXon) {
  driver->Port(1).xonXoff = true;
  driver->Port(1).keepXonXoffChars = false;
  ASSERT_TRUE(Open(1));
  Line(1).Inject(0x13);
  machine.Wait1ms();
  EXPECT_TRUE(driver->Port(1).xoffReceived);
  Send(1, "held");
  EXPECT_EQ(Sent(1), "");
  EXPECT_EQ(driver->QueuedCount(1), 4);
  // The XON follows an ordinary byte, which shows that it is recognised within the stream.
  Line(1).Inject({'k', 0x11});
  machine.Wait1ms();
  machine.Wait1ms();
  EXPECT_EQ(Sent(1), "held");
  EXPECT_EQ(driver->ReceivedCount(1), 1);  // only 'k': flow characters are not kept
}

TEST_F(SerialTransferTest, FlowCharactersAreKeptByDefaultAndIgnoredWithoutXonXoff) {
  ASSERT_TRUE(Open(1));
  Line(1).Inject({0x13, 'a', 0x11});
  // One millisecond for each byte injected.
  for (int i = 0; i < 3; ++i) machine.Wait1ms();
  EXPECT_EQ(driver->ReceivedCount(1), 3);
  EXPECT_TRUE(driver->Port(1).txAllowed);
  Send(1, "go");
  EXPECT_EQ(Sent(1), "go");
}

TEST_F(SerialTransferTest, HardwareHoldsFollowTheModemLines) {
  driver->Port(3).ctsFlow = true;
  driver->Port(3).dcdFlow = true;
  // CTS is low before the port opens, so no change is ever signalled; the driver has to read the
  // line's state while opening to set the hold.
  Line(3).SetCts(false);
  ASSERT_TRUE(Open(3));
  EXPECT_TRUE(driver->Port(3).ctsHold);
  EXPECT_FALSE(driver->Port(3).txAllowed);
  Send(3, "wait");
  EXPECT_EQ(Sent(3), "");
  Line(3).SetCts(true);
  machine.Wait1ms();
  EXPECT_EQ(Sent(3), "wait");

  Line(3).SetDcd(false);
  machine.Wait1ms();
  EXPECT_TRUE(driver->Port(3).dcdHold);
  Send(3, "more");
  EXPECT_EQ(Sent(3), "wait");
  // XON while a hardware hold is on does not restart.
  Line(3).SetDcd(true);
  machine.Wait1ms();
  EXPECT_EQ(Sent(3), "waitmore");
  // B0h is the CTS, DSR and DCD bits of the modem status, which are up again.
  EXPECT_EQ(driver->Port(3).modemStatus & 0xB0, 0xB0);
}

TEST_F(SerialTransferTest, XoffAndHardwareHoldsMustBothClearBeforeSendingResumes) {
  driver->Port(1).xonXoff = true;
  driver->Port(1).ctsFlow = true;
  ASSERT_TRUE(Open(1));
  Line(1).Inject(0x13);
  machine.Wait1ms();
  // A modem change without a hardware hold leaves the XOFF in force.
  Line(1).SetCts(false);
  machine.Wait1ms();
  Line(1).SetCts(true);
  machine.Wait1ms();
  // SendChar reports success although the port is held: the byte has been queued, not sent.
  ASSERT_TRUE(driver->SendChar(1, 'a'));
  EXPECT_EQ(Sent(1), "");
  // An XON during a hardware hold does not restart either.
  Line(1).SetCts(false);
  machine.Wait1ms();
  Line(1).Inject(0x11);
  machine.Wait1ms();
  // The XON is taken note of at once, but CTS still holds the port; sending starts when CTS
  // returns.
  EXPECT_FALSE(driver->Port(1).xoffReceived);
  EXPECT_EQ(Sent(1), "");
  Line(1).SetCts(true);
  machine.Wait1ms();
  machine.Wait1ms();
  EXPECT_EQ(Sent(1), "a");
}

TEST_F(SerialTransferTest, BreakClearsFramingErrorAndDiscardsItsByte) {
  ASSERT_TRUE(Open(1));
  // The second argument is the line status given with the byte: 10h is a break and 08h a framing
  // error.
  Line(1).Inject(0x00, 0x18);  // break, reported with a framing error
  machine.Wait1ms();
  EXPECT_EQ(driver->Port(1).lineStatus & 0x18, 0x10);
  EXPECT_EQ(driver->ReceivedCount(1), 0);
  Line(1).Inject('p', 0x04);  // parity error: the byte itself is still received
  machine.Wait1ms();
  EXPECT_EQ(driver->Port(1).lineStatus & 0x04, 0x04);
  EXPECT_EQ(driver->ReceivedCount(1), 1);
}

TEST_F(SerialTransferTest, XoffAtHighWaterIsNotOverwrittenByTheNextByte) {
  driver->Port(1).sendXoffAtHigh = true;
  driver->Port(1).dropRtsAtHigh = false;
  // The mark is three quarters of 8, and the ring holds 7 bytes, so the seventh passes the mark
  // without an overflow.
  driver->Port(1).rxSize = 8;  // high-water mark 6
  ASSERT_TRUE(Open(1));
  Line(1).StallTransmitter(true);
  Line(1).Inject(std::vector<std::uint8_t>(7, 'r'));
  machine.Wait1ms();
  EXPECT_FALSE(driver->Port(1).rxFlowOn);
  EXPECT_TRUE(Line(1).Rts());
  ASSERT_TRUE(driver->SendChar(1, 'a'));  // queued behind the XOFF in the UART
  Line(1).StallTransmitter(false);
  machine.Wait1ms();
  // The literal is split because "\x13a" would be read as a single, longer hex number.
  EXPECT_EQ(Sent(1), "\x13" "a");
}

TEST_F(SerialTransferTest, XoffWaitsInPendingControlWhileTheTransmitterIsBusy) {
  driver->Port(1).sendXoffAtHigh = true;
  driver->Port(1).dropDtrAtHigh = true;
  driver->Port(1).rxSize = 8;
  ASSERT_TRUE(Open(1));
  Line(1).StallTransmitter(true);
  Send(1, "xy");  // x in the UART, y queued
  Line(1).Inject(std::vector<std::uint8_t>(7, 'r'));
  machine.Wait1ms();
  // The UART is holding 'x', so the XOFF waits in its own place outside the ring. It then goes out
  // ahead of the queued 'y', as the other side must stop soon.
  EXPECT_EQ(driver->Port(1).pendingControl, 0x13);
  EXPECT_FALSE(Line(1).Dtr());
  EXPECT_FALSE(Line(1).Rts());
  Line(1).StallTransmitter(false);
  machine.Wait1ms();
  EXPECT_EQ(Sent(1), "x\x13y");
}

// Global, because the error hook is a plain function pointer and cannot carry a test's own data.
std::string serviceOrder;
void RecordPort(int port) { serviceOrder += static_cast<char>('0' + port); }

TEST_F(SerialTransferTest, SharedSlotRotatesThePortServedFirst) {
  ASSERT_TRUE(Open(1));
  ASSERT_TRUE(Open(3));
  driver->Port(1).errorHook = &RecordPort;
  driver->Port(3).errorHook = &RecordPort;
  std::string rounds;
  for (int round = 0; round < 3; ++round) {
    serviceOrder.clear();
    // With interrupts off, both bytes arrive before either is served, so one call of the routine
    // finds both ports waiting. The parity error makes it call each port's hook, which records the
    // order.
    machine.DisableInterrupts();
    Line(1).Inject('e', 0x04);
    Line(3).Inject('e', 0x04);
    machine.Wait1ms();  // both UARTs take their byte; one interrupt serves both
    machine.EnableInterrupts();
    rounds += serviceOrder + " ";
  }
  // Which port comes first in the first round is left open; what counts is that the order turns
  // round each time.
  EXPECT_TRUE(rounds == "13 31 13 " || rounds == "31 13 31 ") << rounds;
}

}  // namespace
