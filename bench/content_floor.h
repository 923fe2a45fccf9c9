#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace brevanta::bench {

// Writes what `window` shows into `contentFile`: its size, font and title,
// and for each of its controls (panels' controls included) the kind, parent,
// geometry, font set on it, texts or items, and current item or value.
bool DumpContent(const QWidget& window, const QString& contentFile);

// Floor (b): a window of the dumped window's size and font with one label,
// the comparable salary's caption.
std::unique_ptr<QWidget> MakeLabelFloor(const QString& contentFile);

// Floor (c): the dumped window's widget tree with the same places, fonts and
// texts, in plain Qt: no database, no style sheet, no icon.
std::unique_ptr<QWidget> MakeContentFloor(const QString& contentFile);

}  // namespace brevanta::bench
