#include "content_floor.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <cstring>

#include "tform1.h"

namespace brevanta::bench {
namespace {

// One line per value: a key, a tab, the value; a key may repeat (items).
using Content = QHash<QString, QStringList>;

class ContentWriter {
public:
    explicit ContentWriter(const QString& path) : file_(path) {
        ok_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool Ok() const { return ok_; }
    void Put(const QString& key, const QString& value) { file_.write(key.toUtf8() + '\t' + value.toUtf8() + '\n'); }
    void Put(const QString& key, int value) { Put(key, QString::number(value)); }

private:
    QFile file_;
    bool ok_ = false;
};

Content ReadContent(const QString& path) {
    Content content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return content;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0) content[QString::fromUtf8(line.left(tab))].append(QString::fromUtf8(line.mid(tab + 1)));
    }
    return content;
}

QString First(const Content& content, const QString& key) { return content.value(key).value(0); }
int Number(const Content& content, const QString& key) { return First(content, key).toInt(); }

QList<int> Numbers(const QString& text) {
    QList<int> numbers;
    for (const QString& part : text.split(u','))
        numbers << part.toInt();
    return numbers;
}

QString Joined(std::initializer_list<int> numbers) {
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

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

void PutFont(ContentWriter& out, const QString& name, const QFont& font) {
    out.Put(name + QStringLiteral(".font"), font.toString());
    out.Put(name + QStringLiteral(".families"), font.families().join(u','));
}

void DumpControls(ContentWriter& out, const QWidget& parent) {
    for (const QWidget* widget : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = widget->objectName();
        const char* kind = KindOf(widget);
        if (!kind || name.isEmpty()) continue;
        out.Put(QStringLiteral("control"), name);
        out.Put(name + QStringLiteral(".kind"), QString::fromLatin1(kind));
        out.Put(name + QStringLiteral(".parent"), parent.objectName());
        const QRect r = widget->geometry();
        out.Put(name + QStringLiteral(".geometry"), Joined({r.x(), r.y(), r.width(), r.height()}));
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
            out.Put(name + QStringLiteral(".itemHeight"), list->sizeHintForRow(0));
        }
        if (const auto* slider = qobject_cast<const QSlider*>(widget)) {
            out.Put(name + QStringLiteral(".range"), Joined({slider->minimum(), slider->maximum()}));
            out.Put(name + QStringLiteral(".current"), slider->value());
            out.Put(name + QStringLiteral(".ticks"), slider->tickInterval());
        }
        if (std::strcmp(kind, "panel") == 0) DumpControls(out, *widget);
    }
}

class FixedHeightDelegate final : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// The dumped window: its title, font and fixed size.
std::unique_ptr<QWidget> MakeWindow(const Content& c) {
    LoadWindowFonts();
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(First(c, QStringLiteral("window.title")));
    QFont font;
    font.fromString(First(c, QStringLiteral("window.font")));
    font.setFamilies(First(c, QStringLiteral("window.families")).split(u','));
    window->setFont(font);
    const QList<int> size = Numbers(First(c, QStringLiteral("window.size")));
    window->setFixedSize(size.value(0), size.value(1));
    return window;
}

QWidget* MakeControl(const Content& c, const QString& name, QWidget* parent) {
    const QString kind = First(c, name + QStringLiteral(".kind"));
    const QString text = First(c, name);
    const QStringList items = c.value(name);
    const int current = Number(c, name + QStringLiteral(".current"));
    QWidget* widget = nullptr;
    if (kind == u"panel") {
        widget = new QFrame(parent);
    } else if (kind == u"label") {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        widget = label;
    } else if (kind == u"link") {
        auto* link = new QLabel(text, parent);
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setAlignment(Qt::AlignCenter);
        widget = link;
    } else if (kind == u"picker") {
        auto* picker = new QComboBox(parent);
        picker->addItems(items);
        picker->setCurrentIndex(current);
        widget = picker;
    } else if (kind == u"list") {
        auto* list = new QListWidget(parent);
        list->setUniformItemSizes(true);
        list->setItemDelegate(new FixedHeightDelegate(Number(c, name + QStringLiteral(".itemHeight")), list));
        list->addItems(items);
        list->setCurrentRow(current);
        widget = list;
    } else if (kind == u"edit") {
        widget = new QLineEdit(text, parent);
    } else if (kind == u"slider") {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        const QList<int> range = Numbers(First(c, name + QStringLiteral(".range")));
        slider->setRange(range.value(0), range.value(1));
        slider->setValue(current);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(Number(c, name + QStringLiteral(".ticks")));
        widget = slider;
    } else if (kind == u"status") {
        auto* status = new QStatusBar(parent);
        status->setSizeGripEnabled(false);
        widget = status;
    } else {
        return nullptr;
    }
    if (c.contains(name + QStringLiteral(".font"))) {
        QFont font;
        font.fromString(First(c, name + QStringLiteral(".font")));
        font.setFamilies(First(c, name + QStringLiteral(".families")).split(u','));
        widget->setFont(font);
    }
    const QList<int> g = Numbers(First(c, name + QStringLiteral(".geometry")));
    if (kind == u"label") {
        // A label sizes itself to its text, as the window's do.
        widget->move(g.value(0), g.value(1));
        widget->adjustSize();
    } else {
        widget->setGeometry(g.value(0), g.value(1), g.value(2), g.value(3));
    }
    return widget;
}

}  // namespace

bool DumpContent(const QWidget& window, const QString& contentFile) {
    ContentWriter out(contentFile);
    if (!out.Ok()) return false;
    out.Put(QStringLiteral("window.name"), window.objectName());
    out.Put(QStringLiteral("window.title"), window.windowTitle());
    out.Put(QStringLiteral("window.size"), Joined({window.width(), window.height()}));
    PutFont(out, QStringLiteral("window"), window.font());
    DumpControls(out, window);
    return true;
}

std::unique_ptr<QWidget> MakeLabelFloor(const QString& contentFile) {
    const Content c = ReadContent(contentFile);
    if (c.isEmpty()) return nullptr;
    auto window = MakeWindow(c);
    auto* label = new QLabel(First(c, QStringLiteral("lComparable")), window.get());
    label->setTextFormat(Qt::PlainText);
    const QList<int> g = Numbers(First(c, QStringLiteral("lComparable.geometry")));
    label->move(g.value(0), g.value(1));
    return window;
}

std::unique_ptr<QWidget> MakeContentFloor(const QString& contentFile) {
    const Content c = ReadContent(contentFile);
    if (c.isEmpty()) return nullptr;
    auto window = MakeWindow(c);
    QHash<QString, QWidget*> made{{First(c, QStringLiteral("window.name")), window.get()}};
    for (const QString& name : c.value(QStringLiteral("control"))) {
        QWidget* parent = made.value(First(c, name + QStringLiteral(".parent")), window.get());
        QWidget* control = MakeControl(c, name, parent);
        if (!control) return nullptr;
        made.insert(name, control);
    }
    return window;
}

}  // namespace brevanta::bench
