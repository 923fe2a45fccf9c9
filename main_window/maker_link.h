#pragma once

#include <QLabel>

namespace brevanta {

// A hyperlink label that is one Tab stop: the keyboard focuses the label as a
// whole, shows the focus around it, and Enter or Space activates its link, as
// a mouse click on the link does. Assistive technologies see a link whose
// press action follows it.
class MakerLink final : public QLabel {
    Q_OBJECT

public:
    explicit MakerLink(QWidget* parent);

    // Activates the link, as a click on it does.
    void Follow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brevanta
