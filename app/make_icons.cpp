// Draws the program's icon at every size it carries, so the pictures are made
// by the build rather than committed. Usage: make_icons <output folder> <side>...
//
// Each size is written twice: brevanta-<side>.png for the icon theme, and
// brevanta-<side>.argb, the pixels as QImage::Format_ARGB32_Premultiplied
// holds them, which the program embeds so that showing its window decodes
// nothing.
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

namespace {

QImage DrawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    QLinearGradient face(0, 0, 0, 256);
    face.setColorAt(0.0, QColor(0x9a, 0x6c, 0xd6));
    face.setColorAt(1.0, QColor(0x4b, 0x25, 0x7f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);

    // Two columns of unequal height: here and there.
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(QRectF(58, 118, 54, 92), 10, 10);
    painter.setBrush(QColor(0xe9, 0xdb, 0xff));
    painter.drawRoundedRect(QRectF(144, 70, 54, 140), 10, 10);

    // A cut amethyst above the shorter column.
    QPainterPath gem;
    gem.moveTo(85, 52);
    gem.lineTo(111, 76);
    gem.lineTo(85, 104);
    gem.lineTo(59, 76);
    gem.closeSubpath();
    painter.setBrush(QColor(0xf4, 0xd8, 0xff));
    painter.drawPath(gem);
    painter.setBrush(QColor(0xc7, 0x9b, 0xf2));
    painter.drawPolygon(QPolygonF({QPointF(85, 52), QPointF(111, 76), QPointF(85, 76)}));

    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRoundedRect(QRectF(44, 210, 168, 10), 5, 5);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icons <output folder> <side>...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString stem = QStringLiteral("%1/brevanta-%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QImage icon = DrawIcon(size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QFile raw(stem + QStringLiteral(".argb"));
        const auto bytes = static_cast<qint64>(icon.sizeInBytes());
        if (size <= 0 || !icon.save(stem + QStringLiteral(".png")) || !raw.open(QIODevice::WriteOnly) ||
            raw.write(reinterpret_cast<const char*>(icon.constBits()), bytes) != bytes) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(stem));
            return 1;
        }
    }
    return 0;
}
