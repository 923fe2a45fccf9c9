#pragma once

#include <QJsonObject>
#include <QString>

class QApplication;

namespace brevanta {

inline constexpr const char* kVisualStyle = "Amethyst Kamri";

// A theme stored in the program's resources, by its name: its json (base
// style, palette, frames, and colours by role) and the style sheet the build
// wrote from it. Empty when no theme of that name is stored.
struct Theme {
    QJsonObject json;
    QString sheet;
};
Theme StoredTheme(const char* name);

// Applies a stored theme: the palette and the visual style of its json, the
// style sheet its tool tips take. Returns false, changing nothing, when no
// theme of that name is stored.
bool ApplyVisualStyle(QApplication& app, const char* name);

}  // namespace brevanta
