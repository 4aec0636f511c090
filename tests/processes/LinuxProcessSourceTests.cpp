#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DesktopSession.h"
#include "platform/linux/SteamAppManifest.h"
#include "platform/linux/SteamLaunch.h"
#include "processes/AppIdentity.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

using test::DesktopSession;

// Entries as /proc/PID/environ and cmdline hold them.
QByteArray nulEnded(std::initializer_list<const char*> entries) {
  QByteArray text;
  for (const char* entry : entries) text.append(entry).append('\0');
  return text;
}

TEST(LinuxProcessSourceTest, ListsEveryNumberedFolderOnce) {
  DesktopSession session;
  session.write("proc/2800/.placeholder", "");  // a process that ended after its folder was listed
  const ProcessTable table = session.source()->processIDs();
  EXPECT_TRUE(table.complete);
  EXPECT_EQ(table.pids,
            (std::vector<std::int32_t>{1, 2, 1200, 2001, 2002, 2003, 2100, 2200, 2300, 2400, 2500, 2600, 2700, 2800}));

  LinuxProcessSource missing(session.path("no-proc"), session.searchPaths(), GameLibraries(),
                             DesktopSession::ticksPerSecond);
  EXPECT_EQ(missing.processIDs(), ProcessTable{});
}

TEST(LinuxProcessSourceTest, ReadsStartCPUMemoryAndExecutable) {
  DesktopSession session;
  auto source = session.source();
  // starttime 150000 ticks after a boot at 2026-01-01T00:00:00Z.
  EXPECT_EQ(source->startTime(2001), DesktopSession::bootTime * 1'000'000 + 1'500'000'000);
  EXPECT_EQ(source->executablePath(2001), QStringLiteral("/usr/lib/firefox-esr/firefox-esr"));
  const auto firefox = source->open(2001);
  ASSERT_NE(firefox, nullptr);
  EXPECT_EQ(firefox->startTime(), source->startTime(2001));
  EXPECT_EQ(firefox->cpuSeconds(), 150.0);  // utime 12000 + stime 3000 ticks
  EXPECT_EQ(firefox->memory(), (ProcessMemory{330000ull * 1024, 320000ull * 1024}));
  EXPECT_EQ(firefox->executablePath(), QStringLiteral("/usr/lib/firefox-esr/firefox-esr"));
  EXPECT_FALSE(firefox->ended());

  // A command name holding ") R 1 2" is read from the last parenthesis.
  EXPECT_EQ(source->startTime(2003), DesktopSession::startOf(160000));
  EXPECT_EQ(source->open(2003)->cpuSeconds(), 0.15);
}

TEST(LinuxProcessSourceTest, WhatCannotBeReadIsAbsent) {
  DesktopSession session;
  session.write("proc/2800/.placeholder", "");
  auto source = session.source();

  // A kernel thread: no executable and no memory lines, but a start and CPU time.
  EXPECT_TRUE(source->startTime(2).has_value());
  EXPECT_TRUE(source->open(2)->cpuSeconds().has_value());
  EXPECT_EQ(source->open(2)->memory(), std::nullopt);
  EXPECT_EQ(source->executablePath(2), std::nullopt);
  EXPECT_EQ(source->open(2)->executablePath(), std::nullopt);
  // Another user's process: its executable is hidden from us.
  EXPECT_EQ(source->executablePath(2600), std::nullopt);
  EXPECT_EQ(source->open(2600)->executablePath(), std::nullopt);
  EXPECT_TRUE(source->open(2600)->memory().has_value());
  // A zombie keeps its stat line but has no memory or executable left; it has not ended yet.
  const auto zombie = source->open(2700);
  EXPECT_EQ(zombie->memory(), std::nullopt);
  EXPECT_EQ(zombie->executablePath(), std::nullopt);
  EXPECT_FALSE(zombie->ended());
  EXPECT_EQ(source->executablePath(2700), std::nullopt);
  // Gone between listing and reading.
  for (const std::int32_t pid : {2800, 9999}) {
    EXPECT_EQ(source->startTime(pid), std::nullopt);
    EXPECT_EQ(source->open(pid), nullptr);
    EXPECT_EQ(source->executablePath(pid), std::nullopt);
  }
  // Garbled or empty files are no reading either.
  session.write("proc/2001/stat", "2001 (firefox-esr) S 1 2001");
  session.write("proc/2002/status", "Name:\tfirefox-esr\nRssAnon:\t12 MB\nRssShmem:\t0 kB\nVmSwap:\t0 kB\n");
  session.write("proc/2003/status", "");
  session.write("proc/2100/stat", "");
  EXPECT_EQ(source->startTime(2001), std::nullopt);
  EXPECT_EQ(source->open(2001), nullptr);
  EXPECT_EQ(source->open(2002)->memory(), std::nullopt);
  EXPECT_EQ(source->open(2003)->memory(), std::nullopt);
  EXPECT_EQ(source->open(2100), nullptr);
}

// Every answer comes from the one reading of its file: changes made afterwards are not seen, and a
// process's folder taken over by a new process reads as ended, never as the new one.
TEST(LinuxProcessSourceTest, AnOpenedProcessReadsEachFileOnceAndOnlyItsOwn) {
  DesktopSession session;
  auto source = session.source();
  source->processIDs();
  const auto firefox = source->open(2001);
  ASSERT_NE(firefox, nullptr);
  EXPECT_EQ(firefox->executablePath(), QStringLiteral("/usr/lib/firefox-esr/firefox-esr"));
  EXPECT_EQ(firefox->memory(), (ProcessMemory{330000ull * 1024, 320000ull * 1024}));
  session.write("proc/2001/stat",
                "2001 (firefox-esr) S 1 2001 2001 0 -1 4194560 1 0 0 0 1 1 0 0 20 0 1 0 170000 1 1\n");
  session.write("proc/2001/status", "Name:\tfirefox-esr\nRssAnon:\t1 kB\nRssShmem:\t0 kB\nVmSwap:\t0 kB\n");
  session.link("proc/2001/exe", "/usr/bin/python3.11");
  EXPECT_EQ(firefox->startTime(), DesktopSession::startOf(150000));
  EXPECT_EQ(firefox->cpuSeconds(), 150.0);
  EXPECT_EQ(firefox->executablePath(), QStringLiteral("/usr/lib/firefox-esr/firefox-esr"));
  EXPECT_EQ(firefox->memory(), (ProcessMemory{330000ull * 1024, 320000ull * 1024}));
  EXPECT_FALSE(firefox->ended());

  // Okular ends and a new process gets its pid after the folder was opened.
  const auto okular = source->open(2300);
  ASSERT_NE(okular, nullptr);
  session.remove("proc/2300");
  session.addProcess(2300, 250000, "/usr/bin/some-tool");
  EXPECT_EQ(okular->executablePath(), std::nullopt);
  EXPECT_EQ(okular->memory(), std::nullopt);
  EXPECT_TRUE(okular->ended());
  EXPECT_EQ(okular->startTime(), DesktopSession::startOf(180000));
}

// What never changes for a process instance (its app, what its executable reads as) is read in the
// first pass that opens it, and again only for a new instance under the pid, a new executable, or
// an instance that was gone for a pass.
TEST(LinuxProcessSourceTest, KeepsWhatNeverChangesForAProcessInstanceUntilItIsGone) {
  const QByteArray firefoxUnit =
      "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox\\x2desr-4387.scope\n";
  const QByteArray okularUnit =
      "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
      "app-org.kde.okular-8f2d6c1e0a9b47c3b5d4e6f7a8b9c0d1.scope\n";
  DesktopSession session;
  const QString tool = session.installProgram("tool");
  session.addProcess(3000, 200000, tool, firefoxUnit);
  auto source = session.source();
  // One pass that meets the process: its executable and the id of its app.
  const auto pass = [&] {
    source->processIDs();
    const auto process = source->open(3000);
    const std::optional<QString> path = process->executablePath();
    const std::optional<DesktopApp> app = path ? process->app(*path) : std::nullopt;
    return std::pair(path.value_or(QString()), app ? app->id : QString());
  };
  const std::pair<QString, QString> firefox{tool, "firefox-esr"};
  const std::pair<QString, QString> okular{tool, "org.kde.okular"};
  const std::pair<QString, QString> fromMemory{"container-rt", "firefox-esr"};

  EXPECT_EQ(pass(), firefox);
  session.write("proc/3000/cgroup", okularUnit);
  EXPECT_EQ(pass(), firefox);  // kept, not read again
  session.addProcess(3000, 250000, tool, okularUnit);
  EXPECT_EQ(pass(), okular);  // the pid went to a new process
  session.write("proc/3000/cgroup", firefoxUnit);
  session.remove("proc/3000");
  source->processIDs();  // a pass without it forgets it
  session.addProcess(3000, 250000, tool, firefoxUnit);
  EXPECT_EQ(pass(), firefox);

  // A program run from memory goes by its process name, read once for its executable.
  session.link("proc/3000/exe", "/memfd:sealed-runtime (deleted)");
  session.write("proc/3000/comm", "container-rt\n");
  EXPECT_EQ(pass(), fromMemory);
  session.write("proc/3000/comm", "renamed\n");
  session.write("proc/3000/cgroup", okularUnit);
  EXPECT_EQ(pass(), fromMemory);
  // It started another program (exec): the same instance with a new executable.
  session.link("proc/3000/exe", tool);
  EXPECT_EQ(pass(), okular);
}

TEST(LinuxProcessSourceTest, StartTimesStayWithoutABootTime) {
  DesktopSession session;
  session.write("proc/stat", "cpu  1 2 3 4 5 6 7 8 9 10\n");
  EXPECT_EQ(session.source()->startTime(2001), std::nullopt);
}

TEST(LinuxProcessSourceTest, AnExecutableReplacedOnDiskKeepsItsPath) {
  DesktopSession session;
  session.link("proc/2001/exe", "/usr/lib/firefox-esr/firefox-esr (deleted)");
  EXPECT_EQ(session.source()->executablePath(2001), QStringLiteral("/usr/lib/firefox-esr/firefox-esr"));

  // A file really named so stays as it is.
  const QString odd = session.path("bin/tool (deleted)");
  session.write("bin/tool (deleted)", "");
  session.link("proc/2001/exe", odd);
  EXPECT_EQ(session.source()->executablePath(2001), odd);
}

TEST(LinuxProcessSourceTest, AProgramRunFromNoFileGoesByItsProcessName) {
  const struct {
    const char* target;
    QByteArray comm;  // empty: no comm file
    std::optional<QString> expected;
    QByteArray commandLine;  // empty: no cmdline file
  } cases[] = {
      {"/memfd:sealed-runtime (deleted)", "container-rt\n", QStringLiteral("container-rt"), {}},
      {"anon_inode:[memfd]", "odd tool\n", QStringLiteral("odd tool"), {}},
      {"/memfd:gone (deleted)", "", std::nullopt, {}},
      // Started with fexecve: the process name is the memfd's, the command line names the program.
      {"/memfd:sealed-91 (deleted)", "memfd:sealed-91\n", QStringLiteral("backend"),
       QByteArray("tools/backend\0--uid\0"
                  "0\0",
                  20)},
      {"/memfd:sealed-91 (deleted)", "memfd:sealed-91\n", QStringLiteral("memfd:sealed-91"), QByteArray("\0", 1)},
      {"/memfd:sealed-91 (deleted)", "memfd:sealed-91\n", QStringLiteral("memfd:sealed-91"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    DesktopSession session;
    session.link("proc/2001/exe", QString::fromUtf8(c.target));
    if (!c.comm.isEmpty()) session.write("proc/2001/comm", c.comm);
    if (!c.commandLine.isEmpty()) session.write("proc/2001/cmdline", c.commandLine);
    if (c.commandLine.isEmpty()) session.remove("proc/2001/cmdline");
    const std::optional<QString> path = session.source()->executablePath(2001);
    EXPECT_EQ(path, c.expected);
    if (path) {
      EXPECT_EQ(AppIdentity::ofExecutable(*path).name, *c.expected);
    }
  }
}

TEST(LinuxProcessSourceTest, FindsTheAppOfAProcessThroughItsUnitOrItsExecutable) {
  DesktopSession session;
  const QString editor = session.installProgram("fixture-editor");
  session.write("share/applications/org.example.Editor.desktop",
                "[Desktop Entry]\nType=Application\nName=Editor\nIcon=editor\nExec=fixture-editor %F\n"
                "Categories=Development;IDE;\n");
  session.addProcess(3000, 200000, editor);  // started from a terminal: no unit of its own
  auto source = session.source();
  const auto app = [&](std::int32_t pid) {
    const auto process = source->open(pid);
    return process->app(process->executablePath().value_or(QString()));
  };

  EXPECT_EQ(app(2001), (DesktopApp{"firefox-esr", "Firefox ESR", "firefox-esr", "public.app-category.productivity"}));
  EXPECT_EQ(app(2002), app(2001));  // the child in the same scope
  EXPECT_EQ(app(2100),
            (DesktopApp{"com.spotify.Client", "Spotify", "com.spotify.Client", "public.app-category.music"}));
  EXPECT_EQ(app(2200)->id, QStringLiteral("firefox_firefox"));
  EXPECT_EQ(app(2300), (DesktopApp{"org.kde.okular", "Okular", "okular", "public.app-category.productivity"}));
  EXPECT_EQ(app(2400)->name, QStringLiteral("Dolphin"));  // the user's copy of the entry wins
  EXPECT_EQ(app(2500)->id, QStringLiteral("kde4-kate"));  // systemd's v1 hierarchy, an entry in a subfolder
  EXPECT_EQ(app(3000), (DesktopApp{"org.example.Editor", "Editor", "editor", "public.app-category.developer-tools"}));

  EXPECT_EQ(app(1200), std::nullopt);  // the shell of the session is no app
  EXPECT_EQ(app(2003), std::nullopt);  // a shell in a terminal tab is not the terminal
  EXPECT_EQ(app(1), std::nullopt);

  // The name in the user's language, down to the language alone.
  EXPECT_EQ(session.source("de_AT")->open(2001)->app({})->name, QStringLiteral("Firefox ESR (Deutsch)"));
  EXPECT_EQ(session.source("sr_RS@latin")->open(2001)->app({})->name, QStringLiteral("Firefox ESR (latinica)"));
}

// Children inherit their launcher's unit: a game started by its store, or an app started from a
// terminal or an IDE, counts as itself; the launcher's own helpers and tools stay with it.
TEST(LinuxProcessSourceTest, AChildInALaunchersUnitCountsAsItselfOnlyAsAnotherAppOrAGame) {
  DesktopSession session;
  const auto program = [&](const QString& relative) {
    session.write(relative, "#!/bin/sh\n");
    QFile::setPermissions(session.path(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return session.path(relative);
  };
  const QString steam = session.installProgram("steam");
  const QString editor = session.installProgram("fixture-editor");
  const QString models = session.installProgram("fixture-models");
  const QString compiler = session.installProgram("cc");
  const QString webHelper = program("home/.local/share/Steam/ubuntu12_32/steamwebhelper");
  const QString game = program("home/.local/share/Steam/steamapps/common/Big Game/bin/game.x86_64");
  const QString heroicGame = program("home/Games/Heroic/Other Game/game");
  const QString lutrisGame = program("home/Games/some-game/run");
  const QString puzzle = program("home/.local/share/Steam/steamapps/common/Puzzle/puzzle");
  const QString puzzleHelper = program("home/.local/share/Steam/steamapps/common/Puzzle/bin/crash-reporter");
  session.write("home/.local/share/Steam/steamapps/appmanifest_1850570.acf",
                "\"AppState\"\n{\n\t\"appid\"\t\t\"1850570\"\n\t\"name\"\t\t\"Big Game\"\n"
                "\t\"installdir\"\t\t\"Big Game\"\n}\n");
  session.write("share/applications/steam.desktop", "[Desktop Entry]\nType=Application\nName=Steam\nExec=steam %U\n");
  session.write("share/applications/org.example.Editor.desktop",
                "[Desktop Entry]\nType=Application\nName=Editor\nExec=fixture-editor %F\n");
  session.write("share/applications/org.example.Models.desktop",
                "[Desktop Entry]\nType=Application\nName=Models\nExec=fixture-models\n");
  session.write("home/.local/share/applications/org.example.Puzzle.desktop",
                "[Desktop Entry]\nType=Application\nName=Puzzle\nExec=\"" + puzzle.toUtf8() + "\"\n");
  const auto unit = [](const char* id) {
    return QByteArray("0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-") + id + "-5000.scope\n";
  };
  const QByteArray noApp = "0::/user.slice/user-1000.slice/session-3.scope\n";
  // Games without a manifest go by their folders.
  GameLibraries libraries({session.path("home/Games/Heroic"), session.path("home/Games")});
  const QString heroicId = libraries.game(session.path("home/Games/Heroic/Other Game/")).id;
  const QString lutrisId = libraries.game(session.path("home/Games/some-game/")).id;
  struct Case {
    int pid;
    QString executable;
    QByteArray cgroup;
    std::optional<QString> app;
  };
  const std::vector<Case> cases{
      {5000, steam, unit("steam"), "steam"},
      {5001, webHelper, unit("steam"), "steam"},
      {5002, game, unit("steam"), "game:steam:1850570"},
      {5003, heroicGame, unit("steam"), heroicId},
      {5004, lutrisGame, unit("steam"), lutrisId},
      {5005, editor, unit("steam"), "org.example.Editor"},
      {5100, editor, unit("org.example.Editor"), "org.example.Editor"},
      {5101, models, unit("org.example.Editor"), "org.example.Models"},
      {5102, compiler, unit("org.example.Editor"), "org.example.Editor"},
      {5103, game, unit("org.example.Editor"), "game:steam:1850570"},
      {5200, puzzle, unit("org.example.Puzzle"), "org.example.Puzzle"},
      {5201, puzzleHelper, unit("org.example.Puzzle"), "org.example.Puzzle"},
      {5202, game, unit("org.example.Puzzle"), "game:steam:1850570"},
      {5300, lutrisGame, noApp, lutrisId},
      {5301, puzzle, noApp, "org.example.Puzzle"},
  };
  for (const Case& c : cases) session.addProcess(c.pid, 200000, c.executable, c.cgroup);
  auto source = session.source();
  source->processIDs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    ASSERT_EQ(source->executablePath(c.pid), c.executable);
    const std::optional<DesktopApp> app = source->open(c.pid)->app(c.executable);
    EXPECT_EQ(app ? std::optional<QString>(app->id) : std::nullopt, c.app);
  }
  EXPECT_NE(heroicId, lutrisId);
  EXPECT_EQ(source->open(5002)->app(game), (DesktopApp{"game:steam:1850570", "Big Game", "", std::nullopt}));
}

// Most games run through a compatibility tool or a runtime container, whose programs (a loader, a
// script's interpreter, the container's helpers) lie in the tool's folder or anywhere else: each
// counts as the game its environment names, with the name of that game's manifest in whichever
// library holds it. A tool is never a game: its programs that work for no game stay with the
// launcher, or with no app outside the launcher's unit.
TEST(LinuxProcessSourceTest, ProgramsOfACompatibilityToolCountAsTheGameTheyRun) {
  DesktopSession session(QStringLiteral("steam-session"));
  auto source = session.source();
  using App = std::optional<std::pair<std::string, std::string>>;
  const auto pass = [&](std::int32_t pid) -> App {
    source->processIDs();
    const auto process = source->open(pid);
    const std::optional<QString> path = process ? process->executablePath() : std::nullopt;
    const std::optional<DesktopApp> app = path ? process->app(*path) : std::nullopt;
    if (!app) return std::nullopt;
    return std::pair(app->id.toStdString(), app->name.toStdString());
  };
  const App steam{{"steam", "Steam"}};
  const App bigGame{{"game:steam:1850570", "Big Game"}};
  const App harbour{{"game:steam:2050001", "Harbour Lights"}};
  const App puzzle{{"game:steam:2050002", "Puzzle Quest"}};
  const App rally{{"game:steam:2050003", "Skyline Rally"}};
  const struct {
    std::int32_t pid;
    App app;
    const char* what;
  } fixture[] = {
      {5000, steam, "the launcher"},
      {5001, steam, "its web helper"},
      {5100, bigGame, "the launcher's reaper, started for the game"},
      {5101, bigGame, "the runtime container, in another library than the game's"},
      {5102, bigGame, "a program of the container, in no library"},
      {5103, bigGame, "the tool's script, run by the system's interpreter"},
      {5104, bigGame, "the tool's server"},
      {5105, bigGame, "the game, run by the tool's loader"},
      {5106, bigGame, "a service of the tool's loader"},
      {5200, harbour, "the container of a native game"},
      {5201, harbour, "the native game"},
      {5300, puzzle, "the server of a second game run by the same tool"},
      {5301, puzzle, "the second game"},
      {5400, rally, "a tool installed outside every library"},
      {5401, rally, "the game it runs"},
      {5500, steam, "the tool running an install script, for no game yet"},
      {5600, steam, "a shortcut to a game outside Steam"},
  };
  for (const auto& c : fixture) EXPECT_EQ(pass(c.pid), c.app) << c.what;

  // The environment is read once for a process: a new process under the pid reads its own.
  const QByteArray puzzleLaunch = nulEnded({"SteamAppId=2050002", "SteamGameId=2050002"});
  const QString compat = session.path("home/.local/share/Steam/steamapps/common/Compat 8.0/files/bin/");
  const QByteArray steamUnit =
      "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-steam-5000.scope\n";
  EXPECT_EQ(pass(5105), bigGame);
  session.write("proc/5105/environ", puzzleLaunch);
  EXPECT_EQ(pass(5105), bigGame);
  session.addProcess(5105, 260000, compat + "wine64-preloader", steamUnit);
  session.write("proc/5105/environ", puzzleLaunch);
  EXPECT_EQ(pass(5105), puzzle);

  const QString harbourGame =
      session.path("home/.local/share/Steam/steamapps/common/Harbour Lights/bin/harbour.x86_64");
  const QByteArray noApp = "0::/user.slice/user-1000.slice/session-3.scope\n";
  const struct {
    QString executable;
    QByteArray cgroup;
    QByteArray environment;
    App app;
    const char* what;
  } cases[] = {
      {compat + "wineserver", noApp, puzzleLaunch, puzzle, "a tool outside the launcher's unit, for a game"},
      {compat + "wineserver", noApp, {}, std::nullopt, "a tool outside the launcher's unit, for no game"},
      {compat + "wineserver", steamUnit, nulEnded({"SteamAppId=77"}), steam, "a number no library holds"},
      {compat + "wineserver", steamUnit, nulEnded({"SteamAppId=2805730"}), steam, "the tool's own number"},
      {harbourGame, steamUnit, nulEnded({"SteamAppId=77"}), steam, "a game's folder running for another game"},
      {harbourGame, steamUnit, nulEnded({"SteamAppId=2050001"}), harbour, "a game's folder running for itself"},
      {harbourGame, steamUnit, {}, harbour, "a game's folder without an environment"},
      {"/usr/bin/python3.11", noApp, puzzleLaunch, std::nullopt, "outside every library, tool and unit: not read"},
      {"/usr/bin/python3.11", steamUnit, QByteArray(300 * 1024, 'x') + '\0' + puzzleLaunch, steam,
       "beyond what is read of an environment"},
  };
  std::int32_t pid = 6000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session.addProcess(++pid, 270000, c.executable, c.cgroup);
    session.write(QStringLiteral("proc/%1/environ").arg(pid), c.environment);
    EXPECT_EQ(pass(pid), c.app);
  }

  // Another user's processes keep their environments unread: only a game's own folder names it.
  source = session.source({}, ::getuid() + 1);
  EXPECT_EQ(pass(5105), steam);
  EXPECT_EQ(pass(5201), harbour);
}

TEST(LinuxProcessSourceTest, AGameFolderIsTheLibraryAndTheFolderBelowIt) {
  const GameLibraries libraries({"/home/ana/Games/Heroic", "/home/ana/Games"});
  const std::vector<std::pair<QString, std::optional<QString>>> cases{
      {"/home/ana/.local/share/Steam/steamapps/common/Big Game/bin/game",
       "/home/ana/.local/share/Steam/steamapps/common/Big Game/"},
      {"/mnt/disk/SteamLibrary/SteamApps/common/Old/old", "/mnt/disk/SteamLibrary/SteamApps/common/Old/"},
      {"/home/ana/Games/Heroic/Other Game/game", "/home/ana/Games/Heroic/Other Game/"},
      {"/home/ana/Games/some-game/run", "/home/ana/Games/some-game/"},
      {"/home/ana/Games/loose-file", std::nullopt},
      {"/home/ana/.local/share/Steam/steamapps/common/", std::nullopt},
      {"/home/ana/GamesX/a/b", std::nullopt},
      {"/usr/games/sl", std::nullopt},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(libraries.gameFolder(path), folder) << path.toStdString();
  EXPECT_EQ(GameLibraries::fromEnvironment({{"HOME", "/home/ana"}}).gameFolder("/home/ana/Games/Heroic/G/g"),
            "/home/ana/Games/Heroic/G/");
  EXPECT_EQ(GameLibraries::fromEnvironment({}).gameFolder("/home/ana/Games/x/y"), std::nullopt);
}

TEST(LinuxProcessSourceTest, ASteamManifestNamesAGameByItsNumberAndName) {
  const QByteArray full =
      "\"AppState\"\n{\n\t\"appid\"\t\t\"1850570\"\n\t\"Universe\"\t\t\"1\"\n\t\"name\"\t\t\"Big \\\"Game\\\": "
      "Deluxe\"\n"
      "\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"Big "
      "Game\"\n\t\"InstalledDepots\"\n\t{\n\t\t\"1850571\"\n\t\t{\n"
      "\t\t\t\"manifest\"\t\t\"512\"\n\t\t\t\"name\"\t\t\"not the game\"\n\t\t}\n\t}\n\t\"UserConfig\"\n\t{\n\t}\n}\n";
  const struct {
    const char* name;
    QByteArray text;
    std::optional<SteamAppManifest> expected;
  } cases[] = {
      {"a manifest as Steam writes it", full, SteamAppManifest{"1850570", "Big \"Game\": Deluxe", "Big Game"}},
      {"keys in other cases, a comment, bare words",
       "// written by hand\nAppState { AppID 7 Name \"Old\" InstallDir old [$LINUX] }",
       SteamAppManifest{"7", "Old", "old"}},
      {"no name", "\"AppState\" { \"appid\" \"7\" \"installdir\" \"x\" }", SteamAppManifest{"7", "", "x"}},
      {"an id that is no number", "\"AppState\" { \"appid\" \"7a\" \"installdir\" \"x\" }", std::nullopt},
      {"a folder that is a path", "\"AppState\" { \"appid\" \"7\" \"installdir\" \"../x\" }", std::nullopt},
      {"a folder that is the parent", "\"AppState\" { \"appid\" \"7\" \"installdir\" \"..\" }", std::nullopt},
      {"no folder", "\"AppState\" { \"appid\" \"7\" }", std::nullopt},
      {"another root", "\"LibraryFolders\" { \"appid\" \"7\" \"installdir\" \"x\" }", std::nullopt},
      {"cut short", full.left(full.indexOf("UserConfig")), std::nullopt},
      {"an unclosed string", "\"AppState\" { \"appid\" \"7\" \"installdir\" \"x", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseSteamAppManifest(c.text), c.expected);
  }
}

// Whoever started a process chose its environment and its command line.
TEST(LinuxProcessSourceTest, ASteamLaunchIsReadFromTheEnvironmentAndPathsFromTheCommandLine) {
  const QString dota = QStringLiteral("/home/ana/.local/share/Steam/steamapps/common/dota 2 beta");
  const struct {
    const char* name;
    QByteArray text;
    SteamLaunch expected;
  } environments[] = {
      {"as Steam starts a game through a tool",
       nulEnded({"HOME=/home/ana", "SteamGameId=570", "SteamAppId=570",
                 "STEAM_COMPAT_INSTALL_PATH=/home/ana/.local/share/Steam/steamapps/common/dota 2 beta"}),
       {"570", dota}},
      {"the first of a name counts", nulEnded({"SteamAppId=570", "SteamAppId=440"}), {"570", std::nullopt}},
      {"the game id without an app id", nulEnded({"SteamGameId=440"}), {"440", std::nullopt}},
      {"an app id that is none, a game id with a leading zero",
       nulEnded({"SteamAppId=0", "SteamGameId=0440"}),
       {"440", std::nullopt}},
      {"a shortcut's game id", nulEnded({"SteamGameId=13920802683470987264", "STEAM_COMPAT_APP_ID=0"}), {}},
      {"the largest app number", nulEnded({"SteamAppId=4294967295"}), {"4294967295", std::nullopt}},
      {"one more", nulEnded({"SteamAppId=4294967296"}), {}},
      {"no numbers", nulEnded({"SteamAppId= 570", "SteamGameId=570x"}), {}},
      {"no value, no name, no '='", nulEnded({"SteamAppId=", "=570", "SteamGameId"}), {}},
      {"a relative install path", nulEnded({"STEAM_COMPAT_INSTALL_PATH=games/x"}), {}},
      {"an install path with dots", nulEnded({"STEAM_COMPAT_INSTALL_PATH=/games/x/../y/"}), {std::nullopt, "/games/y"}},
      {"cut short: no NUL ends the last entry", "SteamAppId=570", {}},
      {"empty", {}, {}},
  };
  for (const auto& c : environments) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseSteamLaunch(std::string_view(c.text.constData(), std::size_t(c.text.size()))), c.expected);
  }

  const struct {
    const char* name;
    QByteArray text;
    QStringList expected;
  } commandLines[] = {
      {"a tool's script run by an interpreter",
       nulEnded({"python3", "/opt/compat/compat", "waitforexitandrun", dota.toUtf8() + "/game/bin/dota2.exe"}),
       {"/opt/compat/compat", dota + "/game/bin/dota2.exe"}},
      {"a Windows program Wine runs",
       nulEnded({"Z:\\home\\ana\\Games\\Old Shooter\\..\\Launcher.exe"}),
       {"/home/ana/Games/Launcher.exe"}},
      {"on another drive, or an option", nulEnded({"C:\\windows\\system32\\services.exe", "--filesystem=/opt"}), {}},
      {"cut short: no NUL ends the last argument", QByteArray("/opt/a\0/opt/b", 13), {"/opt/a"}},
  };
  for (const auto& c : commandLines) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pathsOfCommandLine(std::string_view(c.text.constData(), std::size_t(c.text.size()))), c.expected);
  }
}

// A game's id is stored with its history: the same folder gives the same id in every run.
TEST(LinuxProcessSourceTest, AGameIsNamedByItsLibrarysManifestElseByItsFolder) {
  EXPECT_EQ(GameLibraries().game("/home/ana/Games/some-game/"),
            (DesktopApp{"game:54e7e784ce9651963fe904effc7881cf", "some-game", "", std::nullopt}));

  test::TempFolder root;
  const auto write = [&](const QString& relative, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(root.file(relative)).path());
    QFile file(root.file(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
  };
  const auto manifest = [](const char* id, const char* name, const char* folder) {
    return QByteArray("\"AppState\"\n{\n\t\"appid\"\t\t\"") + id + "\"\n\t\"name\"\t\t\"" + name +
           "\"\n\t\"installdir\"\t\t\"" + folder + "\"\n}\n";
  };
  write("lib/steamapps/appmanifest_1850570.acf", manifest("1850570", "Big Game: Deluxe", "Big Game"));
  write("lib/steamapps/appmanifest_1850999.acf", manifest("1850999", "A leftover", "Big Game"));
  write("lib/steamapps/appmanifest_20.acf", "not a manifest");
  QDir().mkpath(root.file("lib/steamapps/appmanifest_30.acf"));  // a folder in a manifest's place
  const QString big = root.file("lib/steamapps/common/Big Game/");
  const QString unlisted = root.file("lib/steamapps/common/Unlisted/");
  GameLibraries libraries;
  EXPECT_EQ(libraries.game(big), (DesktopApp{"game:steam:1850570", "Big Game: Deluxe", "", std::nullopt}));
  const DesktopApp byFolder = libraries.game(unlisted);
  EXPECT_TRUE(byFolder.id.startsWith(u"game:") && byFolder.id.size() == 37) << byFolder.id.toStdString();
  EXPECT_EQ(byFolder.name, "Unlisted");
  EXPECT_EQ(GameLibraries().game(unlisted), byFolder);

  // Installed later: its manifest is read once the library's folder changed. The folder's time is
  // moved on by hand, since the kernel stamps it from a clock coarser than this test is quick.
  write("lib/steamapps/appmanifest_40.acf", manifest("40", "", "Unlisted"));
  const QByteArray steamApps = QFile::encodeName(root.file("lib/steamapps"));
  struct stat folder {};
  ASSERT_EQ(::stat(steamApps.constData(), &folder), 0);
  const timespec times[2] = {folder.st_atim, {folder.st_mtim.tv_sec + 1, folder.st_mtim.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, steamApps.constData(), times, 0), 0);
  EXPECT_EQ(libraries.game(unlisted), (DesktopApp{"game:steam:40", "Unlisted", "", std::nullopt}));
}

TEST(LinuxProcessSourceTest, NoticesEntriesInstalledWhileItRuns) {
  DesktopSession session;
  const QString tool = session.installProgram("late-tool");
  session.addProcess(3000, 200000, tool);
  auto source = session.source();
  source->processIDs();
  EXPECT_EQ(source->open(3000)->app(tool), std::nullopt);

  session.write("home/.local/share/applications/late.desktop",
                "[Desktop Entry]\nType=Application\nName=Late\nExec=late-tool\n");
  source->processIDs();  // a new pass looks at the folders again, though the process's app was kept
  EXPECT_EQ(source->open(3000)->app(tool)->name, QStringLiteral("Late"));
}

TEST(LinuxProcessSourceTest, OnlyRootOwnedFilesInTheSystemFoldersAreTheSystems) {
  DesktopSession session;
  auto source = session.source();
  struct stat info {};
  ASSERT_EQ(::stat("/usr/bin/env", &info), 0);
  EXPECT_EQ(source->onSystemVolume(QStringLiteral("/usr/bin/env")), info.st_uid == 0);
  EXPECT_FALSE(source->onSystemVolume(QStringLiteral("/usr/bin/../bin/env")));  // not its real path
  EXPECT_FALSE(source->onSystemVolume(session.installProgram("tool")));
  EXPECT_FALSE(source->onSystemVolume(QStringLiteral("/usr/lib/firefox-esr/no-such-file")));
}

}  // namespace
}  // namespace tw
