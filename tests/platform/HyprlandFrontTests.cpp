/*
 * Checks that the focused window's process is taken from Hyprland's replies and followed over its
 * two local sockets. One socket answers a request with the active window as JSON, and the other
 * streams event lines; a change of focus announced there leads the front to ask again, because the
 * event carries no pid. The reply parser is tested alone first, then the whole path against a fake
 * server in a temporary runtime folder, and last the cases where no usable server exists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "platform/linux/HyprlandFront.h"
#include "support/PrivateBus.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

TEST(HyprlandFrontTest, TheActiveWindowNamesTheFront) {
  struct Case {
    const char* name;
    const char* answer;
    HyprlandFront::Focus expected;
  };
  // Any JSON object counts as a valid reply, and a pid that cannot be used becomes 0; anything
  // else is no reply at all. 4294967296 is 2^32, which would wrap to 0 or overflow in 32 bits, and
  // 42.5 must not be rounded to a process that may exist.
  for (const Case& test : {
           Case{"a window", R"({"address":"0x5581","pid":4242,"class":"foot","xwayland":false})", {true, 4242}},
           Case{"an Xwayland window", R"({"address":"0x77","pid":17,"class":"XTerm","xwayland":true})", {true, 17}},
           Case{"no window in focus", "{}", {true, 0}},
           Case{"a pid that is no number", R"({"pid":"4242"})", {true, 0}},
           Case{"a pid out of range", R"({"pid":-1})", {true, 0}},
           Case{"a pid too large", R"({"pid":4294967296})", {true, 0}},
           Case{"a fractional pid", R"({"pid":42.5})", {true, 0}},
           Case{"an error", "unknown request", {false, 0}},
           Case{"an array", "[1]", {false, 0}},
           Case{"nothing", "", {false, 0}},
       }) {
    SCOPED_TRACE(test.name);
    const HyprlandFront::Focus focus = HyprlandFront::focusOf(test.answer);
    EXPECT_EQ(focus.window, test.expected.window);
    EXPECT_EQ(focus.pid, test.expected.pid);
  }
}

// A stand-in for Hyprland's two sockets: each request connection is answered with the active window
// and closed; the event connection stays open for the events the test sends.
class FakeHyprland {
 public:
  FakeHyprland(const QString& runtimeDir, const QString& signature) {
    const QString folder = runtimeDir + QStringLiteral("/hypr/") + signature;
    // The folder must exist before listen(), which creates the socket file in it.
    QDir().mkpath(folder);
    QObject::connect(&requests_, &QLocalServer::newConnection, [this] {
      while (QLocalSocket* socket = requests_.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
          asked.append(socket->readAll());
          socket->write(answer);
          // Closes only after the pending answer has been written, so the client receives all of
          // it before the end of the connection.
          socket->disconnectFromServer();
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    // Keeps only the latest subscriber; the QPointer turns null by itself once the socket is
    // deleted.
    QObject::connect(&events_, &QLocalServer::newConnection, [this] { subscriber_ = events_.nextPendingConnection(); });
    requests_.listen(folder + QStringLiteral("/.socket.sock"));
    events_.listen(folder + QStringLiteral("/.socket2.sock"));
  }

  void sendEvent(const QByteArray& line) {
    if (subscriber_) subscriber_->write(line);
  }
  void stop() {
    // The request socket goes on listening, so what makes the front unknown is the lost event
    // connection alone.
    if (subscriber_) subscriber_->abort();
    events_.close();
  }
  bool subscribed() const { return subscriber_ != nullptr; }

  // A test changes this before it sends an event, because the event may trigger the next request
  // straight away.
  QByteArray answer = R"({"pid":100,"class":"foot"})";
  QByteArray asked;

 private:
  QLocalServer requests_;
  QLocalServer events_;
  QPointer<QLocalSocket> subscriber_;
};

TEST(HyprlandFrontTest, FollowsTheActiveWindowOverTheSockets) {
  test::TempFolder runtime;
  FakeHyprland hyprland(runtime.path(), QStringLiteral("v0.40_1700000000_abc"));
  HyprlandFront front(runtime.path().toLocal8Bit(), "v0.40_1700000000_abc");
  bool settled = false;
  QObject::connect(&front, &HyprlandFront::settled, [&settled] { settled = true; });
  ASSERT_TRUE(test::eventually([&settled] { return settled; }));
  EXPECT_TRUE(front.answered());
  // The requests are appended to one another, so this also shows that exactly one had been
  // received by then.
  EXPECT_EQ(hyprland.asked, "j/activewindow");
  EXPECT_EQ(front.read(), (PresenceReading{100, std::nullopt, true}));

  // Focus moves to an X window: announced in two halves of one write and another.
  hyprland.answer = R"({"pid":200,"class":"XTerm","xwayland":true})";
  // The first write ends in the middle of a line, so the reader has to keep the rest until the
  // newline arrives. The events hold only the class, title and address; the pid 200 comes from the
  // new answer.
  hyprland.sendEvent("workspace>>2\nactivewindow>>XTerm,");
  hyprland.sendEvent("xterm\nactivewindowv2>>77\n");
  EXPECT_TRUE(test::eventually([&front] { return front.read().frontPid == 200; }));

  // Nothing in focus.
  hyprland.answer = "{}";
  hyprland.sendEvent("activewindowv2>>,\n");
  EXPECT_TRUE(test::eventually([&front] { return front.read() == PresenceReading{std::nullopt, std::nullopt, true}; }));

  // Other events ask nothing.
  hyprland.asked.clear();
  hyprland.sendEvent("openwindow>>80,2,foot,foot\n");
  // There is no change to wait for, so the loop runs pending events for up to 50 ms to give a
  // wrong request the chance to arrive.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(hyprland.asked.isEmpty());

  // Hyprland went away: the front is unknown again.
  hyprland.stop();
  EXPECT_TRUE(test::eventually([&front] { return !front.answered(); }));
  EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
}

// Without Hyprland, with a signature that would leave its folder, or with a folder of sockets
// nobody listens on, the front stays unknown and the probe settles.
TEST(HyprlandFrontTest, WithoutHyprlandTheFrontIsUnknown) {
  test::TempFolder runtime;
  QDir().mkpath(runtime.path() + QStringLiteral("/hypr/gone"));
  // A live server outside the hypr folder. From runtime/hypr, the signature ../other/hypr/sig
  // leads to runtime/other/hypr/sig, exactly where this one listens, so a front that followed it
  // would get an answer.
  FakeHyprland elsewhere(runtime.path() + QStringLiteral("/other"), QStringLiteral("sig"));
  for (const char* signature : {"", "gone", "..", "../other/hypr/sig", "sig/../../other/hypr/sig"}) {
    SCOPED_TRACE(signature);
    HyprlandFront front(runtime.path().toLocal8Bit(), signature);
    bool settled = false;
    QObject::connect(&front, &HyprlandFront::settled, [&settled] { settled = true; });
    EXPECT_TRUE(test::eventually([&settled] { return settled; }));
    EXPECT_FALSE(front.answered());
    EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
  }
  // No request got through, so the signatures with .. were not followed to the live server.
  EXPECT_TRUE(elsewhere.asked.isEmpty());
}

}  // namespace
}  // namespace tw
