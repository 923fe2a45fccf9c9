#include "app/prices_path.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace brevanta {

std::string PricesPath() {
    const std::string local = "Prices";
    // Whatever the working folder's entry is (a link to nothing, a folder), it
    // is the one meant: opening it then fails as a bad file does.
    struct stat entry {};
    if (::lstat(local.c_str(), &entry) == 0 || errno != ENOENT) return local;
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("brevanta/Prices"));
    return installed.isEmpty() ? local : QFile::encodeName(installed).toStdString();
}

}  // namespace brevanta
