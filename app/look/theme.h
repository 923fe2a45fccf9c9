#pragma once

class QApplication;

namespace brevanta {

inline constexpr const char* kVisualStyle = "Amethyst Kamri";

// Applies a theme stored in the program's resources, by its name: the palette
// and the visual style of its theme file, the style sheet its tool tips take.
// Returns false, changing nothing, when no theme of that name is stored.
bool ApplyVisualStyle(QApplication& app, const char* name);

}  // namespace brevanta
