#include "content_floor.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStatusBar>
#include <QStyledItemDelegate>

namespace brevanta::bench {
namespace {

using Content = QHash<QString, QStringList>;

QFont Font(const char* family, int pixelHeight, bool bold = false) {
    static const bool tahoma =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) >= 0;
    (void)tahoma;
    QFont font;
    font.setFamilies({QString::fromLatin1(family), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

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

class FixedHeightDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 19};
    }
};

void Label(QWidget* parent, const Content& content, const char* name, const QFont& font, int left, int top) {
    const QString key = QString::fromLatin1(name);
    auto* label = new QLabel(First(content, key), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->move(
        content.contains(key + QStringLiteral(".left")) ? First(content, key + QStringLiteral(".left")).toInt() : left,
        top);
    label->adjustSize();
}

void Picker(QWidget* parent, const Content& content, int left, int top) {
    auto* picker = new QComboBox(parent);
    picker->setFont(Font("Tahoma", 16));
    picker->setGeometry(left, top, 250, 27);
    picker->addItems(content.value(QStringLiteral("state")));
    picker->setCurrentIndex(0);
}

void Cities(QWidget* parent, const Content& content, const char* key, const char* rowKey, int left, int top,
            int height) {
    auto* list = new QListWidget(parent);
    list->setFont(Font("Tahoma", 16));
    list->setGeometry(left, top, 250, height);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new FixedHeightDelegate(list));
    list->addItems(content.value(QString::fromLatin1(key)));
    list->setCurrentRow(First(content, QString::fromLatin1(rowKey)).toInt());
}

}  // namespace

std::unique_ptr<QWidget> MakeLabelFloor() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Brevanta"));
    window->setFont(Font("Tahoma", 13));
    window->setFixedSize(693, 551);
    auto* label = new QLabel(QStringLiteral("Comparable salary in Auburn-Opelika, Alabama:"), window.get());
    label->setTextFormat(Qt::PlainText);
    label->move(65, 381);
    return window;
}

std::unique_ptr<QWidget> MakeContentFloor(const QString& contentFile) {
    const Content c = ReadContent(contentFile);
    if (c.isEmpty()) return nullptr;
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Brevanta"));
    window->setFont(Font("Tahoma", 13));
    window->setFixedSize(693, 551);

    auto* panel1 = new QFrame(window.get());
    panel1->setGeometry(0, 0, 693, 292);
    Label(panel1, c, "Label1", Font("Tahoma", 19, true), 18, 16);
    Label(panel1, c, "Label3", Font("Tahoma", 16), 18, 56);
    Label(panel1, c, "Label4", Font("Tahoma", 16), 18, 98);
    Picker(panel1, c, 65, 52);
    Cities(panel1, c, "city1", "row1", 65, 97, 168);
    Label(panel1, c, "Label2", Font("Tahoma", 19, true), 338, 16);
    Label(panel1, c, "Label5", Font("Tahoma", 16), 338, 55);
    Label(panel1, c, "Label6", Font("Tahoma", 16), 338, 98);
    Picker(panel1, c, 388, 52);
    Cities(panel1, c, "city2", "row2", 388, 98, 167);

    auto* panel2 = new QFrame(window.get());
    panel2->setGeometry(0, 292, 693, 77);
    Label(panel2, c, "Label8", Font("Arial", 16), 65, 27);
    auto* salary = new QLineEdit(First(c, QStringLiteral("salary")), panel2);
    salary->setFont(Font("Tahoma", 16));
    salary->setGeometry(189, 22, 111, 27);
    Label(panel2, c, "Label7", Font("Arial", 16), 306, 27);
    Label(panel2, c, "Label14", Font("Arial", 16), 388, 27);
    auto* slider = new QSlider(Qt::Horizontal, panel2);
    slider->setGeometry(416, 24, 168, 45);
    slider->setRange(0, 500000);
    slider->setValue(First(c, QStringLiteral("position")).toInt());
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(20000);
    Label(panel2, c, "Label15", Font("Arial", 16), 590, 27);

    Label(window.get(), c, "lComparable", Font("Tahoma", 16), 65, 381);
    Label(window.get(), c, "lSalary", Font("Tahoma", 16, true), 419, 381);
    Label(window.get(), c, "lCity", Font("Tahoma", 16), 65, 422);
    Label(window.get(), c, "Label9", Font("Tahoma", 16), 210, 422);
    Label(window.get(), c, "LGroceries", Font("Tahoma", 16), 288, 422);
    Label(window.get(), c, "Label13", Font("Tahoma", 16), 210, 457);
    Label(window.get(), c, "LHealthcare", Font("Tahoma", 16), 304, 457);
    Label(window.get(), c, "Label12", Font("Tahoma", 16), 210, 494);
    Label(window.get(), c, "LUtilities", Font("Tahoma", 16), 274, 494);
    Label(window.get(), c, "Label11", Font("Tahoma", 16), 432, 422);
    Label(window.get(), c, "LTransportation", Font("Tahoma", 16), 548, 422);
    Label(window.get(), c, "Label10", Font("Tahoma", 16), 432, 457);
    Label(window.get(), c, "LHousing", Font("Tahoma", 16), 502, 457);

    auto* status = new QStatusBar(window.get());
    status->setSizeGripEnabled(false);
    status->setGeometry(0, 522, 693, 29);
    auto* link = new QLabel(First(c, QStringLiteral("link")), window.get());
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setAlignment(Qt::AlignCenter);
    link->setGeometry(First(c, QStringLiteral("link.left")).toInt(), 529, 153, 20);
    return window;
}

}  // namespace brevanta::bench
