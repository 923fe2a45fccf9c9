#include "app/look/icon_engine.h"

#include <algorithm>
#include <array>

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>

namespace brevanta {
namespace {

// The icon as stored in the resources, one picture per size, as raw pixels:
// an X11 window takes every size it lists as it is created, so there is
// nothing to decode. A picture is read only when something first asks for it.
// `largestListed` limits the sizes listed, not the pictures drawn.
class IconEngine final : public QIconEngine {
public:
    explicit IconEngine(int largestListed) : largestListed_(largestListed) {}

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

    QIconEngine* clone() const override { return new IconEngine(*this); }

private:
    static constexpr int kSides[] = {BREVANTA_ICON_SIZES};

    // The smallest stored picture at least as large as asked, else the largest.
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

}  // namespace

QIcon ProgramIcon(int largestListed) { return QIcon(new IconEngine(largestListed)); }

}  // namespace brevanta
