/*
 * Saves the controls of a live window as lines of text and builds plain Qt windows from them
 * again. DumpContent walks the widget tree and writes a "control" line for each control it knows,
 * with further lines keyed by the control's name for its font, texts and state. ReadContent
 * gathers the lines by key, and the two Make functions build from that. Order matters among the
 * "control" lines: a panel comes before its children, so that the parent exists when a child is
 * made. The kinds KindOf returns must match the branches in MakeControl.
 */
#include "bench/content_floor.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStatusBar>
#include <cstring>

#include "main_window/fixed_height_delegate.h"
#include "main_window/tform1.h"

namespace brevanta::bench {
namespace {

// One line per value: a key, a tab, the value; a key may repeat (items).
using Content = QHash<QString, QStringList>;

// Opening empties a file that is already there. Ask Ok() before the first Put; the file is
// complete once the writer is destroyed and its QFile closes.
class ContentWriter {
public:
    explicit ContentWriter(const QString& path) : file_(path) {
        ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool Ok() const { return ok_; }
    // A key may hold no tab or newline and a value no newline. A tab in a value survives, since
    // ReadContent splits at the first one.
    void Put(const QString& key, const QString& value) { file_.write(key.toUtf8() + '\t' + value.toUtf8() + '\n'); }
    void Put(const QString& key, int value) { Put(key, QString::number(value)); }

private:
    QFile file_;
    bool ok_ = false;
};

// A file that cannot be opened gives an empty Content, which both Make functions answer with
// nullptr.
Content ReadContent(const QString& path) {
    Content content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return content;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Lines with no tab or an empty key are dropped, as is the empty piece after the last
        // newline. Values of a repeated key keep their order in the file, which is the order of a
        // picker's or list's items.
        if (tab > 0) content[QString::fromUtf8(line.left(tab))].append(QString::fromUtf8(line.mid(tab + 1)));
    }
    return content;
}

// A missing key gives an empty string here, and so 0 from Number.
QString First(const Content& content, const QString& key) { return content.value(key).value(0); }
int Number(const Content& content, const QString& key) { return First(content, key).toInt(); }

QString Joined(std::initializer_list<int> numbers) {
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

// The order of the tests matters: QLabel and QListWidget are themselves QFrames, so the panel test
// must come last. A label whose format is not plain text counts as a link. For nullptr,
// DumpControls skips the widget and whatever is inside it.
const char* KindOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->textFormat() == Qt::PlainText ? "label" : "link";
    if (qobject_cast<const QComboBox*>(widget)) return "picker";
    if (qobject_cast<const QListWidget*>(widget)) return "list";
    if (qobject_cast<const QLineEdit*>(widget)) return "edit";
    if (qobject_cast<const QSlider*>(widget)) return "slider";
    if (qobject_cast<const QStatusBar*>(widget)) return "status";
    if (qobject_cast<const QFrame*>(widget)) return "panel";
    return nullptr;
}

// A font as the window builds one: its families, pixel height, weight and
// style hint.
void PutFont(ContentWriter& out, const QString& name, const QFont& font) {
    // The families come last because their number varies; ReadFont takes everything from the
    // fourth field on. The size must have been set in pixels, as pixelSize() is -1 for a font set
    // in points.
    out.Put(name + QStringLiteral(".font"),
            Joined({font.pixelSize(), font.weight(), font.styleHint()}) + u',' + font.families().join(u','));
}

QFont ReadFont(const Content& c, const QString& name) {
    const QStringList parts = First(c, name + QStringLiteral(".font")).split(u',');
    QFont font;
    font.setFamilies(parts.mid(3));
    font.setStyleHint(static_cast<QFont::StyleHint>(parts.value(2).toInt()));
    font.setPixelSize(parts.value(0).toInt());
    font.setWeight(static_cast<QFont::Weight>(parts.value(1).toInt()));
    return font;
}

void DumpControls(ContentWriter& out, const QWidget& parent) {
    for (const QWidget* widget : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = widget->objectName();
        const char* kind = KindOf(widget);
        // The name is the key for the control's other lines, so a control without one cannot be
        // recorded.
        if (!kind || name.isEmpty()) continue;
        const QRect r = widget->geometry();
        out.Put(QStringLiteral("control"), QStringList{name, QString::fromLatin1(kind), parent.objectName(),
                                                       Joined({r.x(), r.y(), r.width(), r.height()})}
                                               .join(u','));
        // Only a font set on the control itself is written. One that is inherited is left out, and
        // the rebuilt control inherits it from its own parent in the same way.
        if (widget->testAttribute(Qt::WA_SetFont)) PutFont(out, name, widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) out.Put(name, label->text());
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) out.Put(name, edit->text());
        if (const auto* picker = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < picker->count(); ++i)
                out.Put(name, picker->itemText(i));
            out.Put(name + QStringLiteral(".current"), picker->currentIndex());
        }
        if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                out.Put(name, list->item(i)->text());
            out.Put(name + QStringLiteral(".current"), list->currentRow());
            // The first row's height stands for all rows; MakeControl gives it to the delegate of
            // a list with uniform item sizes.
            out.Put(name + QStringLiteral(".itemHeight"), list->sizeHintForRow(0));
        }
        if (const auto* slider = qobject_cast<const QSlider*>(widget)) {
            out.Put(name + QStringLiteral(".range"),
                    Joined({slider->minimum(), slider->maximum(), slider->tickInterval()}));
            out.Put(name + QStringLiteral(".current"), slider->value());
        }
        // Only panels are entered. The inner widgets of a picker or list are Qt's own, which it
        // makes again with the control.
        if (std::strcmp(kind, "panel") == 0) DumpControls(out, *widget);
    }
}

// The dumped window: its title, font and fixed size.
std::unique_ptr<QWidget> MakeWindow(const Content& c) {
    LoadWindowFonts();
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(First(c, QStringLiteral("window.title")));
    window->setFont(ReadFont(c, QStringLiteral("window")));
    // The line holds name, width and height: "a,640,480" gives a window fixed at 640 by 480.
    const QStringList parts = First(c, QStringLiteral("window")).split(u',');
    window->setFixedSize(parts.value(1).toInt(), parts.value(2).toInt());
    return window;
}

// A control from its "control" line: name, kind, parent, x, y, width, height.
QWidget* MakeControl(const Content& c, const QString& line, const QHash<QString, QWidget*>& made) {
    const QStringList parts = line.split(u',');
    const QString name = parts.value(0), kind = parts.value(1);
    QWidget* parent = made.value(parts.value(2));
    const int x = parts.value(3).toInt(), y = parts.value(4).toInt();
    const QString text = First(c, name);
    const QStringList items = c.value(name);
    const int current = Number(c, name + QStringLiteral(".current"));
    // Without its parent the control has no place in the tree, and MakeContentFloor then gives up
    // the whole window.
    if (!parent) return nullptr;
    // The font first, as the window sets it, before any item is laid out.
    const auto withFont = [&](auto* control) {
        if (c.contains(name + QStringLiteral(".font"))) control->setFont(ReadFont(c, name));
        return control;
    };
    QWidget* widget = nullptr;
    if (kind == u"panel") {
        widget = withFont(new QFrame(parent));
    } else if (kind == u"label") {
        auto* label = withFont(new QLabel(text, parent));
        label->setTextFormat(Qt::PlainText);
        widget = label;
    } else if (kind == u"link") {
        auto* link = withFont(new QLabel(text, parent));
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setAlignment(Qt::AlignCenter);
        widget = link;
    } else if (kind == u"picker") {
        auto* picker = withFont(new QComboBox(parent));
        picker->addItems(items);
        // After the items, since adding to an empty picker selects its first item; an index of -1
        // then clears that choice again.
        picker->setCurrentIndex(current);
        widget = picker;
    } else if (kind == u"list") {
        auto* list = withFont(new QListWidget(parent));
        list->setUniformItemSizes(true);
        list->setItemDelegate(new FixedHeightDelegate(Number(c, name + QStringLiteral(".itemHeight")), list));
        list->addItems(items);
        list->setCurrentRow(current);
        widget = list;
    } else if (kind == u"edit") {
        widget = withFont(new QLineEdit(text, parent));
    } else if (kind == u"slider") {
        auto* slider = withFont(new QSlider(Qt::Horizontal, parent));
        const QStringList range = First(c, name + QStringLiteral(".range")).split(u',');
        // The range goes before the value, which the slider clamps: with the default range of 0 to
        // 99, a value of 150 would end as 99.
        slider->setRange(range.value(0).toInt(), range.value(1).toInt());
        slider->setValue(current);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(range.value(2).toInt());
        widget = slider;
    } else if (kind == u"status") {
        auto* status = withFont(new QStatusBar(parent));
        status->setSizeGripEnabled(false);
        widget = status;
    } else {
        return nullptr;
    }
    if (kind == u"label") {
        // A label sizes itself to its text, as the window's do.
        widget->move(x, y);
        widget->adjustSize();
    } else {
        // The position is relative to the parent, both when dumped and here, so a panel's children
        // need no conversion.
        widget->setGeometry(x, y, parts.value(5).toInt(), parts.value(6).toInt());
    }
    return widget;
}

}  // namespace

// Returns false only if the file cannot be opened. The window's object name is written first in
// its line because its direct controls give it as their parent.
bool DumpContent(const QWidget& window, const QString& contentFile) {
    ContentWriter out(contentFile);
    if (!out.Ok()) return false;
    out.Put(QStringLiteral("window"), window.objectName() + u',' + Joined({window.width(), window.height()}));
    out.Put(QStringLiteral("window.title"), window.windowTitle());
    PutFont(out, QStringLiteral("window"), window.font());
    DumpControls(out, window);
    return true;
}

std::unique_ptr<QWidget> MakeLabelFloor(const QString& contentFile) {
    const Content c = ReadContent(contentFile);
    if (c.isEmpty()) return nullptr;
    auto window = MakeWindow(c);
    for (const QString& line : c.value(QStringLiteral("control"))) {
        const QStringList parts = line.split(u',');
        // The caption is found by its object name; a dump without it gives a window with no label.
        if (parts.value(0) != u"lComparable") continue;
        auto* label = new QLabel(First(c, parts.value(0)), window.get());
        label->setTextFormat(Qt::PlainText);
        label->move(parts.value(3).toInt(), parts.value(4).toInt());
    }
    return window;
}

std::unique_ptr<QWidget> MakeContentFloor(const QString& contentFile) {
    const Content c = ReadContent(contentFile);
    if (c.isEmpty()) return nullptr;
    auto window = MakeWindow(c);
    // The window stands in the map under its dumped name, so that its direct controls find it as
    // their parent.
    QHash<QString, QWidget*> made{{First(c, QStringLiteral("window")).section(u',', 0, 0), window.get()}};
    for (const QString& line : c.value(QStringLiteral("control"))) {
        QWidget* control = MakeControl(c, line, made);
        // Returning here destroys the window, and with it the controls already made, which are its
        // descendants.
        if (!control) return nullptr;
        made.insert(line.section(u',', 0, 0), control);
    }
    return window;
}

}  // namespace brevanta::bench
