/*
 * Writes events as compact JSON lines stamped with the clock's time since the start, flushing
 * after each one.
 */
#include "ScenarioLog.h"

#include <QJsonDocument>

namespace tw::scenario {

ScenarioLog::ScenarioLog(const Clock& clock, double startContinuous)
    : clock_(clock), startContinuous_(startContinuous) {}

bool ScenarioLog::open(const QString& path) {
  file_ = std::make_unique<QFile>(path);
  return file_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

void ScenarioLog::write(const QString& kind, QJsonObject fields) {
  if (!file_) return;
  // Inserted last, so they replace any `t` or `kind` the caller put in `fields`.
  fields.insert(QStringLiteral("t"), clock_.continuous() - startContinuous_);
  fields.insert(QStringLiteral("kind"), kind);
  file_->write(QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n');
  file_->flush();
}

}  // namespace tw::scenario
