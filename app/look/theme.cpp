/*
 * Turns a theme's name into an application style and palette read from embedded resources. The
 * name is mapped to a json and a sheet path, and both are read whole; if either is unusable the
 * Theme comes back empty and nothing is changed. Otherwise the style is installed first, because
 * the palette starts from that style's standard colours and the json's entries are laid over them.
 */
#include "app/look/theme.h"

#include <utility>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "app/look/style.h"

namespace brevanta {
namespace {

// "Amethyst Kamri" is stored as :/styles/amethyst-kamri.{json,qss}; the build
// writes the sheet from the json.
QString StyleResource(const char* name, const char* extension) {
    QString stem = QString::fromUtf8(name).toLower();
    stem.replace(u' ', u'-');
    return QStringLiteral(":/styles/%1.%2").arg(stem, QString::fromLatin1(extension));
}

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    // A resource that cannot be opened reads the same as an empty one, so StoredTheme needs only
    // to test the contents.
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

}  // namespace

Theme StoredTheme(const char* name) {
    const QJsonDocument json = QJsonDocument::fromJson(ReadResource(StyleResource(name, "json")));
    const QByteArray sheet = ReadResource(StyleResource(name, "qss"));
    // Text that does not parse gives a null document, for which isObject() is false.
    if (!json.isObject() || sheet.isEmpty()) return {};
    return {json.object(), QString::fromUtf8(sheet)};
}

bool ApplyVisualStyle(QApplication& app, const char* name) {
    const Theme theme = StoredTheme(name);
    if (theme.json.isEmpty()) return false;

    auto* style = new ThemeStyle(
        QStyleFactory::create(theme.json[QStringLiteral("base-style")].toString(QStringLiteral("Fusion"))), theme.json,
        theme.sheet);
    style->setObjectName(QString::fromUtf8(name));
    // The application takes ownership of the style here, so nothing in this function deletes it.
    app.setStyle(style);
    QPalette palette = app.style()->standardPalette();
    const QJsonObject roles = theme.json[QStringLiteral("palette")].toObject();
    for (const auto& [key, role] : kPaletteRoles) {
        const QString value = roles[QString::fromLatin1(key)].toString();
        // A role the json leaves out keeps the style's standard colour; one it gives is set for
        // the active, inactive and disabled groups alike.
        if (!value.isEmpty()) palette.setColor(role, QColor(value));
    }
    app.setPalette(palette);
    return true;
}

}  // namespace brevanta
