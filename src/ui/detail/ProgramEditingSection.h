#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramClassification.h"

class QLineEdit;

namespace tw {

class Disclosure;
class GlassControl;
class Settings;
class TextView;
class ViewContext;

// The part of a program's page where the user names the program: its role, the name field, "Reset
// to Automatic" while anything is stored, and the about disclosure with the identity paragraph.
// Without settings it only shows. A typed name is stored only when it was typed since the field was
// last loaded, so a name removed elsewhere (Delete History) is not written back; while nothing is
// typed the field follows the stored name.
class ProgramEditingSection final : public QWidget {
  Q_OBJECT

 public:
  ProgramEditingSection(QString groupID, Settings* settings, const ViewContext* context, QWidget* parent = nullptr);

  // The shown group; the texts and the Reset button follow it and the stored override.
  void setGroup(const MemoryUsageSnapshot::Group& group);
  // Stores the typed name when it differs from the stored one, then shows what was kept.
  void commitAlias();
  void resetToAutomatic();

  std::optional<ProgramOverride> storedOverride() const;

  QLineEdit* nameField() const { return nameField_; }
  GlassControl* resetButton() const { return resetButton_; }
  Disclosure* about() const { return about_; }
  TextView* role() const { return role_; }
  TextView* identity() const { return identity_; }

 private:
  void refresh();
  void reloadAlias();

  QString groupID_;
  Settings* settings_;
  std::optional<MemoryUsageSnapshot::Group> group_;
  bool aliasEdited_ = false;

  TextView* role_;
  QLineEdit* nameField_ = nullptr;
  GlassControl* resetButton_ = nullptr;
  Disclosure* about_;
  TextView* identity_;
};

}  // namespace tw
