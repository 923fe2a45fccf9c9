#pragma once

#include <QHash>
#include <QJsonObject>
#include <QProxyStyle>

namespace brevanta {

// The theme's visual style, over a base style: the palette does most of it;
// controls with a role (main_window/look_role.h) get their role's colours and
// edges, edits, lists and tables their rounded frames and combo box popups their
// border, painted here directly (a fraction of what a style sheet's parsing,
// rule matching and styled painting cost), the same picture as the theme's
// style sheet. Every control that has the focus shows a ring in the
// "focus-border" colour, and a focused list marks its current item so. Tool
// tips, which start-up never shows, take that sheet when they first appear.
// Install it on the application.
class ThemeStyle final : public QProxyStyle {
public:
    // `theme`: the theme's json. Its "roles" give by role "color",
    // "background", "border-top" and "border-bottom" colours; its "frames" the
    // "border", "focus-border" and "background" colours, "radius",
    // "border-width", "ring-width" (the focus ring's, which the frames' padding
    // leaves room for) and "edit-side-padding" of the frames of edits and
    // lists, "popup-border" of combo box popups, "edge-window": the window
    // colour that the base style darkens into the edges of combo boxes and
    // sliders, given to them alone so that the window's own background keeps
    // its colour. `sheet` for tool tips.
    ThemeStyle(QStyle* base, const QJsonObject& theme, QString sheet);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakeSheet(QWidget* widget) const;
    struct Look {
        QColor color, background, borderTop, borderBottom;
    };
    const Look* LookOf(const QWidget* widget) const;
    void DrawFrame(QPainter* painter, const QRect& rect, bool focused) const;
    // A tall scroll bar, as the base style draws it; false where it cannot.
    bool DrawInBands(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    // A focus ring just inside `rect`; a band `width` pixels wide.
    void DrawRing(QPainter* painter, const QRect& rect, const QColor& colour) const;
    static void DrawRing(QPainter* painter, const QRect& rect, const QColor& colour, int width);

    struct Frame {
        QColor border, focusBorder, background, popupBorder, edgeWindow;
        int radius = 0, borderWidth = 0, ringWidth = 0, editSidePadding = 0;
    };
    QHash<QString, Look> looks_;
    Frame frame_;
    QString sheet_;
};

}  // namespace brevanta
