#pragma once

#include <QHash>
#include <QStringList>

#include "platform/AppIconSource.h"

namespace tw {

// Icons a test sets by desktop id and by executable path; records every question.
class FakeAppIconSource final : public AppIconSource {
 public:
  std::optional<IconFile> applicationIcon(const QString& desktopId) override {
    applicationQuestions.append(desktopId);
    return applicationIcons.value(desktopId);
  }
  std::optional<IconFile> executableIcon(const QString& executablePath) override {
    executableQuestions.append(executablePath);
    return executableIcons.value(executablePath);
  }

  QHash<QString, std::optional<IconFile>> applicationIcons;
  QHash<QString, std::optional<IconFile>> executableIcons;
  QStringList applicationQuestions;
  QStringList executableQuestions;
};

}  // namespace tw
