#pragma once

#include <QImage>

// The two stand-ins for missing program icons, drawn in code so that every machine, headless or not,
// shows the same: an application (a window on a tile) and an executable (a terminal). 128 px square,
// made once on first use. Main thread only.
namespace tw::GenericIcons {

const QImage& application();
const QImage& executable();

}  // namespace tw::GenericIcons
