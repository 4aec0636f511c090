/*
 * Shows what a program is and, when settings are given, lets the user name it. A typed name goes
 * from the field through `commitAlias` to the settings, whose change notice comes back to reload
 * the field and redraw the texts. `aliasEdited_` decides who wins meanwhile: while it is set the
 * field keeps what was typed, otherwise it follows the stored name. The texts and the Reset button
 * are worked out in `refresh`, which does nothing until `setGroup` has supplied a group.
 */
#include "ui/detail/ProgramEditingSection.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "settings/Settings.h"
#include "ui/detail/ProgramIdentityText.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

using TextStyle = Style::TextStyle;
// Goes only into the tooltip here: the field itself accepts longer text, so this number has to
// agree with the limit applied when a name is stored.
constexpr int aliasLimit = 40;
constexpr int fieldWidth = 220;

}  // namespace

ProgramEditingSection::ProgramEditingSection(QString groupID, Settings* settings, const ViewContext* context,
                                             QWidget* parent)
    : QWidget(parent), groupID_(std::move(groupID)), settings_(settings) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* surface = new SurfaceView(RowSurface{10, false}, context, this);
  outer->addWidget(surface);
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);

  role_ = new TextView(QString(), TextStyle::callout, surface);
  role_->setWrapping(true);
  layout->addWidget(role_);

  if (settings_) {
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameField_ = new QLineEdit(surface);
    nameField_->setPlaceholderText(QStringLiteral("Name (optional)"));
    nameField_->setAccessibleName(QStringLiteral("Name (optional)"));
    nameField_->setMaximumWidth(Style::scaled(fieldWidth));
    nameField_->setToolTip(QStringLiteral("A display name for this program, at most %1 characters, saved when you "
                                          "press Return or leave the field. The original name stays in these details.")
                               .arg(aliasLimit));
    // `textEdited` comes from the user's typing and not from `setText`, so `reloadAlias` can fill
    // the field without marking it as edited.
    connect(nameField_, &QLineEdit::textEdited, this, [this] { aliasEdited_ = true; });
    // Return and leaving the field.
    connect(nameField_, &QLineEdit::editingFinished, this, &ProgramEditingSection::commitAlias);
    resetButton_ = new GlassControl(QStringLiteral("Reset to Automatic"), QString(), context, surface);
    connect(resetButton_, &GlassControl::clicked, this, &ProgramEditingSection::resetToAutomatic);
    nameRow->addWidget(nameField_, 1);
    nameRow->addWidget(resetButton_);
    nameRow->addStretch(0);
    layout->addLayout(nameRow);
    // The notice may concern another program or arrive in the middle of typing, so an edited field
    // is left alone. The texts and the Reset button are still brought up to date.
    connect(settings_, &Settings::programOverridesChanged, this, [this] {
      if (!aliasEdited_) reloadAlias();
      refresh();
    });
  }

  // The title stays empty until `refresh` has a group to describe.
  about_ = new Disclosure(QString(), TextStyle::caption, context, surface);
  auto* aboutContent = new QWidget;
  auto* aboutLayout = new QVBoxLayout(aboutContent);
  aboutLayout->setContentsMargins(0, 4, 0, 0);
  aboutLayout->setSpacing(6);
  identity_ = new TextView(QString(), TextStyle::caption, aboutContent);
  identity_->setTone(TextTone::secondary());
  identity_->setWrapping(true);
  aboutLayout->addWidget(identity_);
  if (settings_) {
    auto* privacy = new TextView(QStringLiteral("Names and categories stay on this computer, apply from now on, and "
                                                "are removed with Delete History."),
                                 TextStyle::caption, aboutContent);
    privacy->setTone(TextTone::secondary());
    privacy->setWrapping(true);
    aboutLayout->addWidget(privacy);
  }
  about_->setContent(aboutContent, 0);
  layout->addWidget(about_);
  // The stored name does not depend on the group, so the field is filled now rather than at the
  // first `setGroup`.
  reloadAlias();
}

// Returns a copy, so a caller's value stays as it was when the settings change. No settings and no
// entry for this program give the same empty result.
std::optional<ProgramOverride> ProgramEditingSection::storedOverride() const {
  if (!settings_) return std::nullopt;
  const ProgramOverrideMap& overrides = settings_->programOverrides();
  const auto found = overrides.find(groupID_);
  if (found == overrides.end()) return std::nullopt;
  return found->second;
}

void ProgramEditingSection::setGroup(const MemoryUsageSnapshot::Group& group) {
  // An equal group needs no redraw here, because a changed override arrives through the settings'
  // notice instead.
  if (group_ == group) return;
  group_ = group;
  refresh();
}

void ProgramEditingSection::refresh() {
  if (!group_) return;
  const std::optional<ProgramOverride> stored = storedOverride();
  const ProgramClassification classification = ProgramClassification::make(group_->app, group_->hint, stored);
  // Taken from the automatic part of the classification. Without one the role line is emptied and
  // hidden, so no blank line is left above the name field.
  const std::optional<QString> role = classification.automatic ? classification.automatic->role : std::nullopt;
  role_->setText(role.value_or(QString()));
  setVisibleIfChanged(*role_, role.has_value());
  // Follows the stored entry as a whole, so the button also shows for an entry that holds no
  // alias.
  if (resetButton_) setVisibleIfChanged(*resetButton_, stored.has_value());
  about_->setTitle(ProgramIdentityText::recognitionLabel(classification));
  identity_->setText(ProgramIdentityText::identityDescription(classification, *group_));
}

void ProgramEditingSection::reloadAlias() {
  if (!nameField_) return;
  const std::optional<ProgramOverride> stored = storedOverride();
  nameField_->setText(stored && stored->alias ? *stored->alias : QString());
  aliasEdited_ = false;
}

void ProgramEditingSection::commitAlias() {
  if (!settings_ || !nameField_) return;
  if (aliasEdited_) {
    // Cleared first, so the write's own change notice reloads the field.
    aliasEdited_ = false;
    const std::optional<QString> typed = ProgramOverride::normalizedAlias(nameField_->text());
    const std::optional<ProgramOverride> stored = storedOverride();
    const std::optional<QString> storedAlias = stored ? stored->alias : std::nullopt;
    // Both sides are compared in normalized form, so typing " Mail " over a stored "Mail" writes
    // nothing; the reload below then removes the spaces from the field.
    if (typed != storedAlias) settings_->setAlias(groupID_, nameField_->text());
  }
  // What was kept: trimmed, cut to the limit, or nothing when the name was refused.
  reloadAlias();
}

void ProgramEditingSection::resetToAutomatic() {
  if (!settings_) return;
  // Cleared before the removal, so the settings' notice may empty the field and a later
  // `editingFinished` does not store the discarded text again.
  aliasEdited_ = false;
  settings_->removeOverride(groupID_);
  reloadAlias();
}

}  // namespace tw
