#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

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
    {"window", QPalette::Window},         {"windowText", QPalette::WindowText},
    {"base", QPalette::Base},             {"alternateBase", QPalette::AlternateBase},
    {"text", QPalette::Text},             {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText}, {"highlight", QPalette::Highlight},
    {"highlightedText", QPalette::HighlightedText}, {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited}, {"toolTipBase", QPalette::ToolTipBase},
    {"toolTipText", QPalette::ToolTipText}, {"light", QPalette::Light},
    {"midlight", QPalette::Midlight},     {"mid", QPalette::Mid},
    {"dark", QPalette::Dark},             {"shadow", QPalette::Shadow},
    {"placeholderText", QPalette::PlaceholderText},
};

}  // namespace

bool ApplyVisualStyle(QApplication& app, const char* name) {
    const QJsonDocument colours = QJsonDocument::fromJson(ReadResource(StyleResource(name, "json")));
    const QByteArray sheet = ReadResource(StyleResource(name, "qss"));
    if (!colours.isObject() || sheet.isEmpty())
        return false;

    app.setStyle(QStyleFactory::create(colours[QStringLiteral("base-style")].toString(QStringLiteral("Fusion"))));
    QPalette palette = app.style()->standardPalette();
    const QJsonObject roles = colours[QStringLiteral("palette")].toObject();
    for (const auto& [key, role] : kPaletteRoles) {
        const QString value = roles[QString::fromLatin1(key)].toString();
        if (!value.isEmpty())
            palette.setColor(role, QColor(value));
    }
    app.setPalette(palette);
    app.setStyleSheet(QString::fromUtf8(sheet));
    return true;
}

std::unique_ptr<TForm1> StartUp(QApplication& app, ErrorReporter& reporter) {
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationVersion(QStringLiteral(BREVANTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(BREVANTA_APP_ID));
    ApplyVisualStyle(app, kVisualStyle);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 72, 128, 256})
        icon.addFile(QStringLiteral(":/icons/brevanta-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    auto window = std::make_unique<TForm1>(reporter, QLocale::system().decimalPoint().toStdString());
    window->show();
    return window;
}

}  // namespace brevanta
