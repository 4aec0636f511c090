/*
 * Checks how readWorkflowPresence joins a presence reading with a process sample. Each case puts
 * one reading into a fake source and reads it against a sample with a single editor process. The
 * result carries the sample's date, the reading's idle seconds and, on a match, the editor's
 * identity.
 */
#include <gtest/gtest.h>

#include "history/recording/WorkflowPresenceReader.h"
#include "platform/fake/FakePresenceSource.h"

namespace tw {
namespace {

AppUsageSample sampleWithEditor() {
  AppUsageSample sample;
  sample.date = Date{1'700'000'000};
  sample.inventoryComplete = true;
  AppProcessReading reading;
  reading.identity = AppProcessIdentity{4242, 1'600'000'000'000'000};
  reading.app = AppIdentity{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
  sample.processes[reading.identity] = reading;
  return sample;
}

TEST(WorkflowPresenceReaderTest, TheFrontProcessNamesItsProgramThroughTheSample) {
  struct Case {
    const char* name;
    PresenceReading reading;
    std::optional<AppIdentity> frontmost;
  };
  const AppIdentity editor{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
  // A process id decides alone when there is one: pid 77 is not in the sample, so the last case
  // names no program although its app id would match. The app id is looked up only without a
  // process id.
  for (const Case& test :
       {Case{"front process in the sample", {4242, 12.5}, editor},
        Case{"front process not in the sample", {77, 12.5}, std::nullopt}, Case{"nothing readable", {}, std::nullopt},
        Case{"front app in the sample", {std::nullopt, 12.5, true, editor.id}, editor},
        Case{"front app not in the sample", {std::nullopt, 12.5, true, "org.example.Other"}, std::nullopt},
        Case{"the process wins over the app", {77, 12.5, true, editor.id}, std::nullopt}}) {
    SCOPED_TRACE(test.name);
    FakePresenceSource source;
    source.setReading(test.reading);
    const AppUsageSample sample = sampleWithEditor();
    EXPECT_EQ(readWorkflowPresence(source, sample),
              (WorkflowPresence{sample.date, test.frontmost, test.reading.idleSeconds}));
  }
}

}  // namespace
}  // namespace tw
