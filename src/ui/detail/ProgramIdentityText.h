#pragma once

#include <QString>
#include <optional>

#include "processes/MemoryUsageSnapshot.h"
#include "processes/ProgramClassification.h"

// What a program's page says the program is: where its kind of work comes from, what identifies
// it, which helpers it includes, and where its program files come from. Names from other programs
// are isolated plain text.
namespace tw::ProgramIdentityText {

// The catalogue's list version the page names.
inline constexpr int catalogueVersion = 3;

QString recognitionSentence(RecognitionSource source);
// The about disclosure's title: "Recognised by Tidewatcher", …, "Not recognised".
QString recognitionLabel(const ProgramClassification& classification);
// The whole paragraph.
QString identityDescription(const ProgramClassification& classification, const MemoryUsageSnapshot::Group& group);

}  // namespace tw::ProgramIdentityText
