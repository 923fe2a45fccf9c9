#include "startup.h"

#include <array>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "carried_style.h"
#include "sqlite_process.h"
#include "tform1.h"

namespace brevanta {
namespace {

// "Amethyst Kamri" is carried as :/styles/amethyst-kamri.{json,qss}.
QString StyleResource(const char* name, const char* extension) {
    QString stem = QString::fromUtf8(name).toLower();
    stem.replace(u' ', u'-');
    return QStringLiteral(":/styles/%1.%2").arg(stem, QString::fromLatin1(extension));
}

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const std::pair<const char*, QPalette::ColorRole> kPaletteRoles[] = {
    {"window", QPalette::Window},
    {"windowText", QPalette::WindowText},
    {"base", QPalette::Base},
    {"alternateBase", QPalette::AlternateBase},
    {"text", QPalette::Text},
    {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText},
    {"highlight", QPalette::Highlight},
    {"highlightedText", QPalette::HighlightedText},
    {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited},
    {"toolTipBase", QPalette::ToolTipBase},
    {"toolTipText", QPalette::ToolTipText},
    {"light", QPalette::Light},
    {"midlight", QPalette::Midlight},
    {"mid", QPalette::Mid},
    {"dark", QPalette::Dark},
    {"shadow", QPalette::Shadow},
    {"placeholderText", QPalette::PlaceholderText},
};

// The icon as carried in the resources, one picture per size, as raw pixels:
// an X11 window takes every size it lists as it is created, so there is
// nothing to decode. A picture is read only when something first asks for it.
// `largestListed` limits the sizes listed, not the pictures drawn.
class CarriedIconEngine final : public QIconEngine {
public:
    explicit CarriedIconEngine(int largestListed = kSides[std::size(kSides) - 1]) : largestListed_(largestListed) {}

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kSides)
            if (side <= largestListed_) sizes << QSize(side, side);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return Picture(size).size(); }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QPixmap& picture = Picture(size);
        return picture.size() == size ? picture : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QIconEngine* clone() const override { return new CarriedIconEngine(*this); }

private:
    static constexpr int kSides[] = {BREVANTA_ICON_SIZES};

    // The smallest carried picture at least as large as asked, else the largest.
    const QPixmap& Picture(const QSize& size) {
        std::size_t chosen = std::size(kSides) - 1;
        for (std::size_t i = 0; i < std::size(kSides); ++i) {
            if (kSides[i] >= std::max(size.width(), size.height())) {
                chosen = i;
                break;
            }
        }
        QPixmap& picture = pictures_[chosen];
        if (picture.isNull()) {
            const int side = kSides[chosen];
            // Stored uncompressed: the bytes are the resource's own, not a copy.
            const QByteArray pixels =
                QResource(QStringLiteral(":/icons/brevanta-%1.argb").arg(side)).uncompressedData();
            if (pixels.size() == qsizetype(side) * side * 4)
                picture = QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels.constData()), side, side,
                                                    side * 4, QImage::Format_ARGB32_Premultiplied));
        }
        return picture;
    }

    int largestListed_;
    std::array<QPixmap, std::size(kSides)> pictures_;
};

// The main window's title bar, task bar and switcher take its icon from the
// X property that lists every size; larger renderings come from the theme
// icon that the desktop file names, installed in every size.
constexpr int kLargestWindowIcon = 64;

}  // namespace

bool ApplyVisualStyle(QApplication& app, const char* name) {
    const QJsonDocument colours = QJsonDocument::fromJson(ReadResource(StyleResource(name, "json")));
    const QByteArray sheet = ReadResource(StyleResource(name, "qss"));
    if (!colours.isObject() || sheet.isEmpty()) return false;

    auto* style = new CarriedStyle(
        QStyleFactory::create(colours[QStringLiteral("base-style")].toString(QStringLiteral("Fusion"))),
        colours[QStringLiteral("widgets")].toObject(), colours[QStringLiteral("frames")].toObject(),
        QString::fromUtf8(sheet));
    style->setObjectName(QString::fromUtf8(name));
    app.setStyle(style);
    QPalette palette = app.style()->standardPalette();
    const QJsonObject roles = colours[QStringLiteral("palette")].toObject();
    for (const auto& [key, role] : kPaletteRoles) {
        const QString value = roles[QString::fromLatin1(key)].toString();
        if (!value.isEmpty()) palette.setColor(role, QColor(value));
    }
    app.setPalette(palette);
    return true;
}

std::unique_ptr<TForm1> StartUp(QApplication& app, ErrorReporter& reporter) {
    SetUpSqlite();
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(BREVANTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BREVANTA_APP_ID));
    ApplyVisualStyle(app, kVisualStyle);

    auto window = std::make_unique<TForm1>(reporter, QLocale::system().decimalPoint().toStdString());
    window->setWindowIcon(QIcon(new CarriedIconEngine(kLargestWindowIcon)));
    window->show();
    // Only now: an X window sends the application's icon as it is created,
    // before it takes its own.
    QApplication::setWindowIcon(QIcon(new CarriedIconEngine));
    return window;
}

}  // namespace brevanta
