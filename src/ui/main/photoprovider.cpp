#include "ui/main/photoprovider.h"

#include <QImageReader>
#include <QUrl>

PhotoProvider::PhotoProvider()
    : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage PhotoProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImageReader reader(QUrl::fromPercentEncoding(id.toLatin1()));
    reader.setAutoTransform(true);
    QSize bound =
        requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(kMaxWidth, kMaxHeight);
    // The scaled size applies to the file as stored, before its orientation is applied.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        bound.transpose();
    const QSize stored = reader.size();
    if (stored.isValid() && (stored.width() > bound.width() || stored.height() > bound.height())) {
        // Large enough to fill the bound when cropped, but never a long strip of many pixels.
        QSize target = stored.scaled(bound, Qt::KeepAspectRatioByExpanding).boundedTo(stored);
        if (qint64(target.width()) * target.height() > 4 * qint64(bound.width()) * bound.height())
            target = stored.scaled(bound, Qt::KeepAspectRatio);
        reader.setScaledSize(target);
    }
    QImage image = reader.read(); // a missing or broken file gives an empty image: the page shows none
    if (size)
        *size = image.size();
    return image;
}
