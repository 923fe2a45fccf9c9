#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace brevanta::bench {

// Floor (b): a window of the main window's size with one label of text in the
// window's font.
std::unique_ptr<QWidget> MakeLabelFloor();

// Floor (c): the main window's widget tree with the same places, fonts and
// texts (read from `contentFile`, as the window wrote them after its first
// comparison), in plain Qt: no database, no style sheet, no icon.
std::unique_ptr<QWidget> MakeContentFloor(const QString& contentFile);

}  // namespace brevanta::bench
