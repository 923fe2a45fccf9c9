#include "app/prices_path.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brevanta {

std::string PricesPath() {
    const QString local = QStringLiteral("Prices");
    if (QFileInfo::exists(local)) return local.toStdString();
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("brevanta/Prices"));
    return installed.isEmpty() ? local.toStdString() : QFile::encodeName(installed).toStdString();
}

}  // namespace brevanta
