#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/ReadGate.h"
#include "platform/linux/HwmonSensors.h"
#include "platform/linux/KernelFiles.h"
#include "support/TempFolder.h"

namespace tw::test {

// A machine's hwmon chips in a folder of their own, each file given as "hwmonN/file" and its text, read
// as the machine reads them but for the one file `held`, whose reads wait at `gate` while it is closed,
// as those of a driver that does not answer.
class HeldHwmonTree {
 public:
  using Files = std::vector<std::pair<std::string, std::string>>;

  HeldHwmonTree(const Files& files, const std::string& held)
      : held_(root_.file(QStringLiteral("sys/class/hwmon/")).toStdString() + held) {
    for (const auto& [path, text] : files) {
      const QString file = root_.file(QStringLiteral("sys/class/hwmon/") + QString::fromStdString(path));
      QDir().mkpath(QFileInfo(file).path());
      QFile out(file);
      out.open(QIODevice::WriteOnly);
      out.write(QByteArray::fromStdString(text + "\n"));
    }
  }

  QString sys() const { return root_.file(QStringLiteral("sys")); }
  HwmonFileReader reader() {
    return [this](const std::string& path) {
      if (path == held_) gate.pass();
      return kernelfiles::read(path);
    };
  }

  ReadGate gate;

 private:
  TempFolder root_;
  std::string held_;
};

}  // namespace tw::test
