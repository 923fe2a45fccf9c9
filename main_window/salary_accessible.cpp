/*
 * Replaces the accessible interface that Qt gives a QLineEdit with one that reads its state
 * straight from the edit. Once the factory is installed, Qt's accessibility layer asks it for an
 * interface and gets an adapter that holds no state of its own: each query or change goes to the
 * live widget. Reading offsets count characters of the displayed text, so text, counts and
 * rectangles agree with one another. Changes to the content end in the edit's setText, so its
 * ordinary signals tell the rest of the program.
 */
#include "main_window/salary_accessible.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace brevanta {
namespace {

// The toolkit's line edit reports empty runs (offset, offset) of its text
// attributes; Orca joins such runs into one that ends before the last
// character and leaves that character unspoken. An edit has one run, all of it.
class SalaryAccessible final : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    explicit SalaryAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // A value is what the edit displays, so an echo mode that masks the input masks it here too.
    // Empty answers fall back to the base class, and an empty description then to the placeholder.
    QString text(QAccessible::Text t) const override {
        QString text = t == QAccessible::Value ? Edit()->displayText() : QString();
        if (text.isEmpty()) text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Description) text = Edit()->placeholderText();
        return text;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString accepted = text;
        int position = 0;
        // The validator may rewrite `accepted` in place, so that copy is what gets set. setText
        // does not consult the validator itself, hence the check here; text that is merely
        // Intermediate is dropped and the edit stays as it was.
        if (const QValidator* v = Edit()->validator(); v && v->validate(accepted, position) != QValidator::Acceptable)
            return;
        Edit()->setText(accepted);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = Edit()->isReadOnly();
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }
    // The casts matter: with several base classes, each interface lies at its own address within
    // the object, and a plain `this` turned into void* would point the caller at the wrong one.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Text: one run of no attributes, from the first character to the last.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(characterCount(), offset);
        // The end reaches at least `offset`: with five characters, offset 2 gives the run 0 to 5,
        // and offset 6 gives 0 to 6. The caret's -2 gives the whole text too.
        return {};
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    int characterCount() const override { return static_cast<int>(Edit()->displayText().size()); }
    // The end is exclusive: 1 to 3 of "52000" is "20". An end past the text is cut to what exists.
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset) return {};
        return Edit()->displayText().mid(startOffset, endOffset - startOffset);
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
        *startOffset = Edit()->selectionStart();
        *endOffset = *startOffset + Edit()->selectionLength();
    }
    // A line edit has a single selection, so adding one replaces the current one, and only index 0
    // is answered below.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        // QLineEdit takes a start and a length: offsets 2 and 5 become start 2, length 3.
        if (selectionIndex == 0) Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    // The caret's offset stands for -2, as the toolkit's bridge asks.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return QAccessibleTextInterface::textBeforeOffset(Offset(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(Offset(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(Offset(offset), boundary, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The edit scrolls to follow its caret, so the caret visits the end and then the start.
        // The start comes last so that it is in view even where the whole range does not fit; the
        // caret stays there.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override {
        // Edits work on the real text, not the displayed one, and set it whole, which leaves the
        // caret at the end and clears the undo history.
        Edit()->setText(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { Edit()->setText(Edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Edit()->setText(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because SalaryFactory makes this interface only for line edits.
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    int Offset(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// Where the character lies on the screen, laid out as the edit paints its
// line: inside the style's contents rectangle and the text margins, two
// pixels in, aligned, and scrolled so that the caret is inside.
QRect SalaryAccessible::characterRect(int offset) const {
    const QLineEdit* edit = Edit();
    const QString shown = edit->displayText();
    // The offset just past the last character has no rectangle either, though the caret can stand
    // there.
    if (offset < 0 || offset >= shown.size()) return {};
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.features = QStyleOptionFrame::None;
    constexpr int kHorizontalMargin = 2;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins())
                               .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
    const QFontMetrics metrics(edit->font());
    const int whole = metrics.horizontalAdvance(shown);
    const int caret = metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    int left = contents.left();
    if (whole <= contents.width()) {
        const Qt::Alignment alignment = QStyle::visualAlignment(edit->layoutDirection(), edit->alignment());
        // QRect::right() is left + width - 1, hence the 1: contents from 10, 100 wide, and a text
        // of 40 give 109 + 1 - 40 = 70.
        if (alignment & Qt::AlignRight)
            left = contents.right() + 1 - whole;
        else if (alignment & Qt::AlignHCenter)
            left += (contents.width() - whole) / 2;
    } else if (caret > contents.width()) {
        // A text too wide for the box ignores alignment. With 100 pixels of room and the caret at
        // 130, it shifts 30 to the left, which puts the caret on the right edge; a caret within
        // the first 100 needs no shift.
        left -= caret - contents.width();
    }
    // An odd remainder rounds down the screen: 21 pixels of height and a font of 16 leave 5, and
    // the text starts 3 below the top.
    const int top = contents.top() + (contents.height() - metrics.height() + 1) / 2;
    const QRect local(left + metrics.horizontalAdvance(shown.left(offset)), top,
                      metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

// Qt tries an object's class name and then those of its base classes, so subclasses of QLineEdit
// arrive here as well. Null leaves the object to the other factories; a returned interface belongs
// to Qt's accessibility cache.
QAccessibleInterface* SalaryFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit") || !object->isWidgetType()) return nullptr;
    return new SalaryAccessible(static_cast<QLineEdit*>(object));
}

}  // namespace

void InstallSalaryAccessible() {
    // installFactory returns nothing, so the comma supplies the value for a static whose
    // initialiser runs once, however many windows call this.
    static const bool installed = (QAccessible::installFactory(SalaryFactory), true);
    (void)installed;
}

}  // namespace brevanta
