// Interrupt delivery: the flag, the vector table and the 8259's mask,
// in-service register, priorities and end of interrupt.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/pc/machine.h"
#include "platform/pc/serial_line.h"

namespace {

using platform::InterruptVector;
using platform::Machine;
using platform::ScriptedLine;

struct Handler {
  std::function<void()> body;
  static void Enter(void* context) { static_cast<Handler*>(context)->body(); }
  InterruptVector Vector() { return {&Handler::Enter, this}; }
};

class InterruptTest : public ::testing::Test {
 protected:
  InterruptTest() {
    for (int com = 1; com <= 2; ++com) {
      auto line = std::make_unique<ScriptedLine>();
      lines_[com] = line.get();
      machine_.AttachLine(com, std::move(line));
    }
  }
  std::uint16_t Base(int com) { return Machine::kComBase[static_cast<std::size_t>(com - 1)]; }
  // Received-data interrupts on, OUT2 on, and a byte waiting.
  void RaiseReceive(int com, std::uint8_t byte) {
    lines_[com]->Inject(byte);
    machine_.Out(Base(com) + 4, 0x08);
    machine_.Out(Base(com) + 1, 0x01);
  }

  Machine machine_;
  ScriptedLine* lines_[3] = {};
};

TEST_F(InterruptTest, DeliveredOnlyWithTheFlagSetAndAtDeliveryPoints) {
  std::string log;
  Handler com1{[&] {
    log += static_cast<char>(machine_.In(Base(1)));
    machine_.Out(0x20, 0x20);
  }};
  machine_.SetVector(0x0C, com1.Vector());
  machine_.Out(0x21, machine_.In(0x21) & ~0x10);
  machine_.DisableInterrupts();
  RaiseReceive(1, 'a');
  machine_.Wait1ms();
  EXPECT_EQ(log, "");  // flag clear
  machine_.EnableInterrupts();
  EXPECT_EQ(log, "a");
  EXPECT_EQ(machine_.InService(), 0);

  lines_[1]->Inject('b');
  machine_.In(Base(1) + 5);  // an In is no delivery point
  EXPECT_EQ(log, "a");
  machine_.Wait1ms();
  EXPECT_EQ(log, "ab");
}

TEST_F(InterruptTest, MaskedIrqWaitsForTheMaskToOpen) {
  int calls = 0;
  Handler com2{[&] {
    ++calls;
    machine_.In(Base(2));
    machine_.Out(0x20, 0x20);
  }};
  machine_.SetVector(0x0B, com2.Vector());
  RaiseReceive(2, 'z');
  machine_.Wait1ms();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(machine_.Requests(), 0x08);
  machine_.Out(0x21, machine_.In(0x21) & ~0x08);
  EXPECT_EQ(calls, 1);
}

TEST_F(InterruptTest, HigherPriorityNestsOnceInterruptsAreEnabledLowerWaitsForEoi) {
  std::string log;
  Handler com1;  // IRQ 4
  Handler com2;  // IRQ 3, higher priority
  bool first = true;
  com1.body = [&] {
    log += "<4";
    machine_.In(Base(1));
    if (first) {
      first = false;
      RaiseReceive(2, 'y');  // IRQ 3 pending, but the flag is clear
      log += machine_.InService() == 0x10 ? "." : "?";
      machine_.EnableInterrupts();  // IRQ 3 nests here
      lines_[1]->Inject('x');       // IRQ 4 again: held while 4 is in service
      machine_.Wait1ms();
      log += "|";
      machine_.DisableInterrupts();
    }
    machine_.Out(0x20, 0x20);
    log += "4>";
  };
  com2.body = [&] {
    log += "<3";
    EXPECT_EQ(machine_.InService(), 0x18);
    machine_.In(Base(2));
    machine_.Out(0x20, 0x20);  // ends IRQ 3, the highest in service
    log += "3>";
  };
  machine_.SetVector(0x0C, com1.Vector());
  machine_.SetVector(0x0B, com2.Vector());
  machine_.Out(0x21, machine_.In(0x21) & ~0x18);
  RaiseReceive(1, 'w');
  EXPECT_EQ(log, "<4.<33>|4><44>");
  EXPECT_EQ(machine_.InService(), 0);
}

TEST_F(InterruptTest, InServiceIrqIsHeldUntilEndOfInterruptEvenWithInterruptsOn) {
  int calls = 0;
  Handler com1{[&] {
    ++calls;
    machine_.EnableInterrupts();
    machine_.In(Base(1));
    if (calls == 1) {
      lines_[1]->Inject('2');
      machine_.Wait1ms();  // pending again, same IRQ: no nesting
      EXPECT_EQ(calls, 1);
    }
    machine_.DisableInterrupts();
    if (calls == 1) machine_.Out(0x20, 0x20);
  }};
  machine_.SetVector(0x0C, com1.Vector());
  machine_.Out(0x21, machine_.In(0x21) & ~0x10);
  RaiseReceive(1, '1');
  // The second byte is delivered after the end of interrupt; that handler
  // never ends its interrupt, so IRQ 4 stays in service and nothing more comes.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(machine_.InService(), 0x10);
  lines_[1]->Inject('3');
  machine_.Wait1ms();
  EXPECT_EQ(calls, 2);
  machine_.Out(0x20, 0x0B);  // OCW3: read the in-service register
  EXPECT_EQ(machine_.In(0x20), 0x10);
  machine_.Out(0x20, 0x64);  // specific end of interrupt for IRQ 4
  EXPECT_EQ(calls, 3);
}

TEST_F(InterruptTest, VectorsAreReadReplacedAndRestored) {
  Handler a{[] {}};
  Handler b{[] {}};
  EXPECT_EQ(machine_.GetVector(0x0C), InterruptVector{});
  machine_.SetVector(0x0C, a.Vector());
  const InterruptVector saved = machine_.GetVector(0x0C);
  machine_.SetVector(0x0C, b.Vector());
  EXPECT_EQ(machine_.GetVector(0x0C), b.Vector());
  machine_.SetVector(0x0C, saved);
  EXPECT_EQ(machine_.GetVector(0x0C), a.Vector());
}

TEST_F(InterruptTest, UnexpectedIrqWithoutHandlerIsMaskedAndEnded) {
  machine_.Out(0x21, 0x00);
  RaiseReceive(1, 'q');
  EXPECT_EQ(machine_.Mask(), 0x10);
  EXPECT_EQ(machine_.InService(), 0);
}

TEST(MachineWaitTest, WaitsOnlyAdvanceModelTimeWithoutAHostLine) {
  Machine machine;
  machine.AttachLine(1, std::make_unique<ScriptedLine>());
  for (int i = 0; i < 5000; ++i) machine.Wait1ms();
  EXPECT_EQ(machine.Milliseconds(), 5000u);
}

}  // namespace
