/*
 * Checks how SwayFront finds the process id of the focused window, first on tree text passed
 * straight to focusOf, then over a local socket. FakeSway plays the server there: it replies to a
 * tree request with the bytes in answer, and an event from sendEvent makes the client ask again.
 * Its slots run only while the event loop turns, so the socket tests wait with test::eventually
 * before they check a result. Size is tested on both sides of the limit: a tree of cap bytes is
 * read, one byte more is refused.
 */
#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <algorithm>
#include <cstring>

#include "platform/linux/SwayFront.h"
#include "support/PrivateBus.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

constexpr std::uint32_t getTree = 4;
// The top bit marks an event, as opposed to the reply to a request.
constexpr std::uint32_t windowEvent = 0x80000003u;
// The longest answer sway's front reads.
constexpr qsizetype cap = 4 << 20;

// Frames a message as six magic bytes, a 4-byte payload length, a 4-byte type and the payload.
// Both numbers go out in the machine's own byte order, and the length leaves out the 14 header
// bytes: {"change":"focus"} has length 18 and makes a message of 32 bytes.
QByteArray message(std::uint32_t type, const QByteArray& payload) {
  QByteArray bytes("i3-ipc");
  const auto length = static_cast<std::uint32_t>(payload.size());
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
  return bytes + payload;
}

// A tree with the window of `pid` in focus, padded with a long title to `size` bytes.
QByteArray tree(int pid, qsizetype size = 0) {
  const QByteArray head = R"({"type":"root","nodes":[{"type":"con","name":")";
  const QByteArray tail = QByteArray(R"(","pid":)") + QByteArray::number(pid) + R"(,"focused":true}]})";
  // With the default size of 0 the padding count is negative and is held at 0, so the tree keeps
  // its natural length. Otherwise head, padding and tail add up to exactly size bytes, which the
  // tests at cap and cap + 1 depend on.
  return head + QByteArray(std::max<qsizetype>(0, size - head.size() - tail.size()), 'x') + tail;
}

// Focus.tree says whether the text was a well-formed tree, pid which window has the focus. A good
// tree without a usable pid gives {true, 0}. Text broken at some point gives {false, 0}, even when
// a focused window came before the break, as in the case cut short. A repeated key takes its last
// value, so pid 5 loses the focus to pid 6, and of a focused parent and child the parent, pid 3,
// is taken.
TEST(SwayFrontTest, TheFocusedNodeOfTheTreeNamesTheFront) {
  struct Case {
    const char* name;
    QByteArray tree;
    SwayFront::Focus expected;
  };
  for (const Case& test : {
           Case{"a tiled window",
                R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace",
                "nodes":[{"type":"con","pid":41,"focused":false},{"type":"con","pid":42,"focused":true}]}]}]})",
                {true, 42}},
           Case{"a floating Xwayland window",
                R"({"type":"root","nodes":[{"type":"workspace","nodes":[],
                "floating_nodes":[{"type":"floating_con","pid":7,"shell":"xwayland","focused":true}]}]})",
                {true, 7}},
           Case{"an empty workspace in focus",
                R"({"type":"root","nodes":[{"type":"workspace","focused":true}]})",
                {true, 0}},
           Case{"no focus at all", R"({"type":"root","nodes":[]})", {true, 0}},
           Case{"a window without a pid", R"({"type":"root","nodes":[{"type":"con","focused":true}]})", {true, 0}},
           Case{"a pid out of range", R"({"type":"root","nodes":[{"type":"con","pid":-3,"focused":true}]})", {true, 0}},
           Case{"keys in any order, titles with escapes",
                R"({"nodes":[{"focused":true,"name":"a \"b\" \\ \u00e9","pid":4.2e1,"type":"con"}],"type":"root"})",
                {true, 42}},
           Case{"a key given twice",
                R"({"type":"root","nodes":[{"type":"con","pid":5,"focused":true,"focused":false},
                {"type":"con","pid":6,"focused":true}]})",
                {true, 6}},
           Case{"a focused flag that is not a node's",
                R"({"type":"root","focused":false,"rect":{"focused":true},"nodes":[{"type":"con","pid":8,
                "window_properties":{"focused":true,"nodes":[{"type":"con","pid":9,"focused":true}]}}]})",
                {true, 0}},
           Case{"a focused parent before its child",
                R"({"type":"root","nodes":[{"type":"con","pid":3,"focused":true,
                "nodes":[{"type":"con","pid":4,"focused":true}]}]})",
                {true, 3}},
           Case{"not a tree", R"([1,2])", {false, 0}},
           Case{"not JSON", "i3-ipc", {false, 0}},
           Case{"cut short", R"({"type":"root","nodes":[{"type":"con","pid":42,"focused":true})", {false, 0}},
           Case{"a comma too many", R"({"type":"root","nodes":[{"type":"con","pid":42,"focused":true},]})", {false, 0}},
           Case{"more after the tree", R"({"type":"root"} {})", {false, 0}},
           Case{"a bad escape", R"({"type":"root","name":"\q"})", {false, 0}},
           Case{"a bare word", R"({"type":"root","focused":yes})", {false, 0}},
           Case{"a number with a leading zero", R"({"type":"root","pid":042})", {false, 0}},
           Case{"nested deeper than any tree",
                QByteArray(R"({"a":)").repeated(300) + "1" + QByteArray("}").repeated(300),
                {false, 0}},
       }) {
    SCOPED_TRACE(test.name);
    const SwayFront::Focus focus = SwayFront::focusOf(test.tree);
    EXPECT_EQ(focus.tree, test.expected.tree);
    EXPECT_EQ(focus.pid, test.expected.pid);
  }
}

// Without a socket, or with one nobody listens on, the front stays unknown and the probe settles.
TEST(SwayFrontTest, WithoutSwayTheFrontIsUnknown) {
  for (const char* path : {"", "/nonexistent/sway-ipc.sock"}) {
    SCOPED_TRACE(path);
    SwayFront front(path);
    bool settled = false;
    // This relies on settled being sent after the constructor returns; a signal from inside it
    // would be missed and the wait below would fail.
    QObject::connect(&front, &SwayFront::settled, [&settled] { settled = true; });
    EXPECT_TRUE(test::eventually([&settled] { return settled; }));
    EXPECT_FALSE(front.answered());
    EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
  }
}

// A stand-in for sway's socket: answers every tree request with `answer` (and every other request
// with success), sends events when told, and counts what the client took of its answers.
class FakeSway {
 public:
  explicit FakeSway(const QString& path) {
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      client_ = server_.nextPendingConnection();
      QObject::connect(client_, &QLocalSocket::bytesWritten, client_, [this](qint64 bytes) { written += bytes; });
      QObject::connect(client_, &QLocalSocket::readyRead, client_, [this] {
        asked.append(client_->readAll());
        // A read need not match one message, so bytes gather in asked until a header is there. Two
        // requests without payload that arrive together make 28 bytes and get two answers in this
        // loop.
        while (asked.size() >= 14) {
          std::uint32_t length = 0;
          std::uint32_t type = 0;
          // The length sits at offset 6, after the magic bytes, and the type at offset 10. They
          // are copied out because neither place need be aligned for a 32-bit read.
          std::memcpy(&length, asked.constData() + 6, 4);
          std::memcpy(&type, asked.constData() + 10, 4);
          asked.remove(0, 14 + length);
          client_->write(type == getTree ? message(getTree, answer) : message(type, R"([{"success":true}])"));
        }
      });
    });
    server_.listen(path);
  }

  // The event does not say which window is in front, so the client has to request the tree again.
  // A test therefore sets answer before it calls this.
  void sendEvent() {
    if (client_) client_->write(message(windowEvent, R"({"change":"focus"})"));
  }
  bool connected() const { return client_ && client_->state() == QLocalSocket::ConnectedState; }

  QByteArray answer = tree(42);
  // Grows when the socket has passed bytes on, not when write queues them, so it stays low if the
  // client stops reading.
  qint64 written = 0;

 private:
  QLocalServer server_;
  // The socket belongs to server_, which deletes it; the pointer turns null should the socket go
  // first.
  QPointer<QLocalSocket> client_;
  QByteArray asked;
};

TEST(SwayFrontTest, FollowsTheFocusedWindowOverTheSocket) {
  test::TempFolder runtime;
  const QString path = runtime.file(QStringLiteral("sway-ipc.sock"));
  // The front gets no separate call to start, so the server listens before the front is made.
  FakeSway sway(path);
  SwayFront front(path.toLocal8Bit());
  ASSERT_TRUE(test::eventually([&front] { return front.answered(); }));
  EXPECT_EQ(front.read(), (PresenceReading{42, std::nullopt, true}));

  sway.answer = tree(43);
  sway.sendEvent();
  EXPECT_TRUE(test::eventually([&front] { return front.read().frontPid == 43; }));

  // A tree as long as any sway sends is read.
  sway.answer = tree(44, cap);
  sway.sendEvent();
  EXPECT_TRUE(test::eventually([&front] { return front.read().frontPid == 44; }));
}

// A longer answer is refused by its header and the connection ends: the front is unknown, and the
// answer was never read whole.
TEST(SwayFrontTest, AnAnswerLongerThanAnyTreeIsRefusedUnread) {
  test::TempFolder runtime;
  const QString path = runtime.file(QStringLiteral("sway-ipc.sock"));
  FakeSway sway(path);
  // Set before the front exists, so that its first answer is already too long: 4194305 bytes
  // against a limit of 4194304.
  sway.answer = tree(42, cap + 1);
  SwayFront front(path.toLocal8Bit());
  bool settled = false;
  QObject::connect(&front, &SwayFront::settled, [&settled] { settled = true; });
  ASSERT_TRUE(test::eventually([&settled] { return settled; }));
  EXPECT_FALSE(front.answered());
  EXPECT_EQ(front.read(), (PresenceReading{std::nullopt, std::nullopt, false}));
  // The server's side learns of the closed connection through the event loop, possibly later than
  // the front settles, hence a second wait.
  EXPECT_TRUE(test::eventually([&sway] { return !sway.connected(); }));
  // FakeSway queues the whole answer in one write, but the socket's buffers take only part of it
  // while the client does not read. Staying under half of cap shows that the client gave up early.
  EXPECT_LT(sway.written, cap / 2);
}

}  // namespace
}  // namespace tw
