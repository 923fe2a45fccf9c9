#pragma once

#include <QHash>
#include <QJsonObject>
#include <QProxyStyle>

namespace brevanta {

// A visual style carried in the resources, over a base style: the palette
// does most of it; a few named widgets get their own colours and edges here
// (painted directly, which costs a fraction of a style sheet's rule matching);
// the rounded frames of edits and lists, their popups and tool tips come from
// a style sheet given to those widgets alone. Install it on the application.
class CarriedStyle final : public QProxyStyle {
public:
    // `widgets`: by "#objectName" or class name, "color", "background",
    // "border-top" and "border-bottom" colours; `sheet` for the framed widgets.
    CarriedStyle(QStyle* base, const QJsonObject& widgets, QString sheet);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakeSheet(QWidget* widget) const;
    struct Look {
        QColor color, background, borderTop, borderBottom;
    };
    const Look* LookOf(const QWidget* widget) const;

    QHash<QString, Look> looks_;
    QString sheet_;
};

}  // namespace brevanta
