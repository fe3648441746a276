#pragma once
// Image provider "photo": loads a picture file scaled down to at most the requested size (or a
// full-HD screen), turned by its EXIF orientation, so a camera-sized photo costs no more memory
// than the screen it fills. Ids are percent-encoded local paths.

#include <QQuickImageProvider>

class PhotoProvider final : public QQuickImageProvider {
public:
    PhotoProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1200;
};
