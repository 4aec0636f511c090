/*
 * Turns each request into a set of field writes followed by one rise of the token. The show
 * methods pass every field they set through assign(), then call raiseToken(), so a slot on
 * tokenChanged() reads the complete request. A slot on one of the field signals may still see a
 * mix of old and new fields.
 */
#include "ui/kit/MemoryDetailFocus.h"

namespace tw {

// The field is written before the signal goes out, so a slot that calls the getter gets the new
// value.
template <class T>
void MemoryDetailFocus::assign(T& field, T value, void (MemoryDetailFocus::*changed)()) {
  if (field == value) return;
  field = std::move(value);
  emit(this->*changed)();
}

void MemoryDetailFocus::raiseToken() {
  // No comparison here: asking twice for the same program still notifies the second time.
  ++token_;
  emit tokenChanged();
}

void MemoryDetailFocus::showList(MemoryUsageSnapshot::Sort sort, const QString& search, ProgramFilter filter) {
  assign(sort_, sort, &MemoryDetailFocus::sortChanged);
  assign(search_, search, &MemoryDetailFocus::searchChanged);
  assign(filter_, filter, &MemoryDetailFocus::filterChanged);
  // T is deduced from the field and the value alike, so the empty optional is spelled out; a bare
  // std::nullopt would not compile.
  assign(program_, std::optional<QString>(), &MemoryDetailFocus::programChanged);
  assign(notice_, std::optional<AttentionNotice>(), &MemoryDetailFocus::noticeChanged);
  raiseToken();
}

void MemoryDetailFocus::showProgram(const QString& program) {
  assign(program_, std::optional<QString>(program), &MemoryDetailFocus::programChanged);
  assign(notice_, std::optional<AttentionNotice>(), &MemoryDetailFocus::noticeChanged);
  raiseToken();
}

void MemoryDetailFocus::showNotice(const AttentionNotice& notice) {
  const MemoryUsageSnapshot::Sort sort =
      notice.kind == AttentionNotice::Kind::cpu ? MemoryUsageSnapshot::Sort::cpu : MemoryUsageSnapshot::Sort::ram;
  assign(sort_, sort, &MemoryDetailFocus::sortChanged);
  assign(search_, QString(), &MemoryDetailFocus::searchChanged);
  assign(filter_, ProgramFilter::all(), &MemoryDetailFocus::filterChanged);
  assign(program_, std::optional<QString>(notice.app.id), &MemoryDetailFocus::programChanged);
  assign(notice_, std::optional<AttentionNotice>(notice), &MemoryDetailFocus::noticeChanged);
  raiseToken();
}

}  // namespace tw
