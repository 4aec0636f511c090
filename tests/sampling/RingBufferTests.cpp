/*
 * Checks that a ring buffer of fixed capacity drops its oldest elements once full and lists the
 * rest from oldest to newest. The buffers are filled with 1, 2, 3 and so on, so a value also tells
 * when it was appended.
 */
#include "sampling/RingBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tw {
namespace {

RingBuffer<int> filled(std::size_t capacity, int count) {
  RingBuffer<int> buffer(capacity);
  for (int value = 1; value <= count; ++value) buffer.append(value);
  return buffer;
}

TEST(RingBufferTest, IteratesOldestFirst) {
  struct Case {
    std::size_t capacity;
    int appends;
    std::vector<int> expected;
  };
  // The rows cover an empty, a partly filled and an exactly full buffer, then wrapped ones: 7
  // appends at capacity 3 leave 5, 6, 7.
  const std::vector<Case> cases = {
      {3, 0, {}}, {3, 2, {1, 2}}, {3, 3, {1, 2, 3}}, {3, 5, {3, 4, 5}}, {3, 7, {5, 6, 7}}, {1, 4, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", appends " << c.appends);
    EXPECT_EQ(filled(c.capacity, c.appends).values(), c.expected);
  }
}

TEST(RingBufferTest, KeepsTheLastCapacityElements) {
  const RingBuffer<int> buffer = filled(150, 151);
  std::vector<int> expected(150);
  // 151 appends push out only the 1, so 2 to 151 remain.
  std::iota(expected.begin(), expected.end(), 2);
  EXPECT_EQ(buffer.capacity(), 150u);
  EXPECT_EQ(buffer.values(), expected);
}

TEST(RingBufferTest, ValuesAreACopy) {
  RingBuffer<int> buffer = filled(3, 3);
  const std::vector<int> before = buffer.values();
  buffer.append(4);
  EXPECT_EQ(before, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(buffer.values(), (std::vector<int>{2, 3, 4}));
}

}  // namespace
}  // namespace tw
