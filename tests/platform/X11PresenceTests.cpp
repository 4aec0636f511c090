#include <gtest/gtest.h>

#include "platform/linux/X11Presence.h"

namespace tw {
namespace {

// Without a display (a headless run, or a server that is not there) nothing is read, every time.
TEST(X11PresenceTest, WithoutADisplayNothingIsRead) {
  for (const char* display : {"", ":4093"}) {
    SCOPED_TRACE(display);
    X11Presence presence(display, "host");
    const PresenceReading nothing{std::nullopt, std::nullopt, false};
    EXPECT_EQ(presence.read(), nothing);
    EXPECT_EQ(presence.read(), nothing);
  }
}

}  // namespace
}  // namespace tw
