#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <initializer_list>

#include "app/look/theme.h"

namespace brevanta::test {

// A value of the program's theme by its path in the theme's json:
// {"frames", "border"}, {"roles", "heading", "color"}, {"palette", "highlight"}.
inline QJsonValue ThemeValue(std::initializer_list<const char*> path) {
    static const QJsonObject theme = StoredTheme(kVisualStyle).json;
    QJsonValue value = theme;
    for (const char* key : path)
        value = value[QString::fromLatin1(key)];
    return value;
}

inline QColor ThemeColour(std::initializer_list<const char*> path) { return QColor(ThemeValue(path).toString()); }
inline int ThemeNumber(std::initializer_list<const char*> path) { return ThemeValue(path).toInt(); }

}  // namespace brevanta::test
