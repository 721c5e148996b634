// The headless display: framebuffer copies of the damage, the input queue, backend choice.
#include "win16/display/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <vector>

namespace win16::display {
namespace {

TEST(HeadlessBackendTest, CreateBackendChoosesByName) {
  auto headless = CreateBackend("headless");
  ASSERT_NE(headless, nullptr);
  EXPECT_STREQ(headless->Name(), "headless");
  EXPECT_EQ(CreateBackend("vga"), nullptr);
  EXPECT_EQ(CreateBackend(""), nullptr);
  // A desktop opened before any display gets the headless one, chosen in the same place.
  auto fallback = CreateFallbackBackend();
  ASSERT_NE(fallback, nullptr);
  EXPECT_STREQ(fallback->Name(), "headless");
}

TEST(HeadlessBackendTest, PresentCopiesOnlyTheDamage) {
  HeadlessBackend backend;
  EXPECT_FALSE(backend.Open(0, 10, 1));
  ASSERT_TRUE(backend.Open(8, 4, 0));
  std::vector<uint32_t> frame(8 * 4, 0xABCDEF);
  DamageRect damage[] = {{1, 1, 2, 2}, {6, 0, 10, 10}};  // the second reaches past the edge
  backend.Present(frame.data(), 8, 4, damage, 2);
  EXPECT_EQ(backend.Pixel(1, 1), 0xABCDEFu);
  EXPECT_EQ(backend.Pixel(2, 2), 0xABCDEFu);
  EXPECT_EQ(backend.Pixel(3, 3), 0u);
  EXPECT_EQ(backend.Pixel(7, 3), 0xABCDEFu);
  EXPECT_EQ(backend.Pixel(0, 0), 0u);
  EXPECT_EQ(backend.Pixel(99, 0), 0u);
  // Without a damage list the whole frame is taken.
  frame.assign(8 * 4, 0x111111);
  backend.Present(frame.data(), 8, 4, nullptr, 0);
  EXPECT_EQ(backend.Pixel(0, 0), 0x111111u);
  EXPECT_EQ(backend.PresentCount(), 2);
}

TEST(HeadlessBackendTest, InputComesOutInTheOrderPushed) {
  HeadlessBackend backend;
  ASSERT_TRUE(backend.Open(8, 8, 1));
  InputEvent event;
  EXPECT_FALSE(backend.Poll(event));
  EXPECT_FALSE(backend.InputPending());
  EXPECT_EQ(backend.PrepareWait(), -1);  // nothing can arrive but what is pushed: block freely
  InputEvent down;
  down.type = EventType::MouseDown;
  down.x = 3;
  down.button = 1;
  InputEvent key;
  key.type = EventType::KeyDown;
  key.vk = 0x0D;
  key.shift = true;
  backend.PushEvent(down);
  backend.PushEvent(key);
  EXPECT_EQ(backend.PendingEvents(), 2u);
  EXPECT_TRUE(backend.InputPending());
  EXPECT_EQ(backend.PrepareWait(), 0);  // input waits: no blocking
  ASSERT_TRUE(backend.Poll(event));
  EXPECT_EQ(event.type, EventType::MouseDown);
  EXPECT_EQ(event.x, 3);
  ASSERT_TRUE(backend.Poll(event));
  EXPECT_EQ(event.type, EventType::KeyDown);
  EXPECT_EQ(event.vk, 0x0D);
  EXPECT_TRUE(event.shift);
  EXPECT_FALSE(backend.Poll(event));
  EXPECT_FALSE(backend.InputPending());
}

}  // namespace
}  // namespace win16::display
