// While a port is open, the driver allocates nothing: sending, receiving,
// flow control and the interrupt routine work in the rings set up by OpenPort.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "serial_driver_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

// Counts allocations of the whole test program while `counting` is set. The
// replacements pair malloc with free, which g++ cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

TEST(SerialDriverAllocationTest, NothingIsAllocatedWhileAPortIsOpen) {
  serial_testing::DriverFixture f;
  f.driver->Port(1).xonXoff = true;
  f.driver->Port(1).sendXoffAtHigh = true;
  f.driver->Port(1).ctsFlow = true;
  ASSERT_TRUE(f.Open(1));
  ASSERT_TRUE(f.Open(3));
  std::vector<std::uint8_t> incoming(1700, 'r');
  incoming[10] = 0x13;
  incoming[20] = 0x11;

  counting = true;
  f.Line(1).Inject(incoming);  // the test's own queue: counted as well, so reserve first
  counting = false;
  const int injecting = allocations.exchange(0);

  counting = true;
  for (int i = 0; i < 600; ++i) f.driver->SendChar(i % 2 ? 1 : 3, static_cast<std::uint8_t>(i));
  for (int i = 0; i < 20; ++i) f.machine.Wait1ms();
  f.Line(1).SetCts(false);
  f.machine.Wait1ms();
  f.driver->SendChar(1, 'x');
  f.Line(1).SetCts(true);
  f.machine.Wait1ms();
  counting = false;

  EXPECT_EQ(injecting, 0) << "the scripted line's queue grew; reserve more";
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(f.driver->ReceivedCount(1), 1700);
  EXPECT_FALSE(f.driver->Port(1).rxFlowOn);
  EXPECT_EQ(f.Line(3).SentBytes().size(), 300u);
}

}  // namespace
