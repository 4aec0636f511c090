#include "platform/linux/DesktopCategories.h"

#include <array>

namespace tw {
namespace {

// The desktop's categories (the freedesktop menu standard) as app-category tokens. Rows are tried
// in order, the kinds of work first, so an entry listing "AudioVideo;Video;Player" is a video app
// and "Graphics;Photography" a photography app whatever order the entry lists them in. A viewer
// ("Graphics;Viewer", a document or image viewer) is not a design tool, so the two graphics rows
// skip entries that also list Viewer.
struct Row {
  const char16_t* category;
  bool skipViewers;
  const char* token;
};

constexpr std::array<Row, 17> table{{
    {u"Game", false, "public.app-category.games"},
    {u"Photography", true, "public.app-category.photography"},
    {u"Graphics", true, "public.app-category.graphics-design"},
    {u"Video", false, "public.app-category.video"},
    {u"Development", false, "public.app-category.developer-tools"},
    {u"Audio", false, "public.app-category.music"},
    {u"Office", false, "public.app-category.productivity"},
    {u"Graphics", false, "public.app-category.productivity"},
    {u"Education", false, "public.app-category.education"},
    {u"Science", false, "public.app-category.education"},
    {u"Chat", false, "public.app-category.social-networking"},
    {u"InstantMessaging", false, "public.app-category.social-networking"},
    {u"Network", false, "public.app-category.productivity"},
    {u"AudioVideo", false, "public.app-category.entertainment"},
    {u"Utility", false, "public.app-category.utilities"},
    {u"System", false, "public.app-category.utilities"},
    {u"Settings", false, "public.app-category.utilities"},
}};

}  // namespace

std::optional<QString> declaredCategoryOfDesktopCategories(const QStringList& categories) {
  const bool viewer = categories.contains(QStringLiteral("Viewer"));
  for (const Row& row : table) {
    if (row.skipViewers && viewer) continue;
    if (categories.contains(QString::fromUtf16(row.category))) return QString::fromLatin1(row.token);
  }
  return std::nullopt;
}

}  // namespace tw
