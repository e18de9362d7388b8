#include "platform/canvas.h"

#include <QPainter>

namespace platform {

Canvas::Canvas(int width, int height) : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

void Canvas::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == image_.width() && height == image_.height()) return;
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(Qt::white);
    QPainter p(&next);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = next;
    emit changed(image_.rect());
}

void Canvas::Refresh() { emit changed(image_.rect()); }

}  // namespace platform
