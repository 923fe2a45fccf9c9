#pragma once

#include <QString>
#include <QWidget>

namespace brevanta {

// The property that tells the theme what a control is for, one of the roles
// its json names ("heading", ...). The theme keys its colours on roles, not on
// object names, so a renamed control keeps its look.
inline constexpr char kLookRole[] = "role";

// Given before the control is first polished (shown, or sized to its text),
// since the style and a style sheet read it there.
inline void SetLookRole(QWidget* widget, const char* role) {
    widget->setProperty(kLookRole, QString::fromLatin1(role));
}

}  // namespace brevanta
