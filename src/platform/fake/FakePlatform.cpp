/*
 * Builds the scripted platform, placing its settings file inside the given data folder. Each
 * requested worker is a new inline one.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/fake/InlineWorker.h"

namespace tw {

FakePlatform::FakePlatform(QString dataFolder, Date start, double uptime)
    : dataFolder_(std::move(dataFolder)),
      clock_(start, uptime),
      scheduler_(clock_),
      defaults_(dataFolder_ + QStringLiteral("/settings.ini")) {}

std::unique_ptr<Worker> FakePlatform::makeWorker(const std::string&) { return std::make_unique<InlineWorker>(); }

}  // namespace tw
