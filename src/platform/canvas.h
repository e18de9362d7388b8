#pragma once
// A picture box that keeps its drawing: a stored image and the pen, fill and
// font state that drawing calls leave behind for the next call.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

namespace platform {

class Canvas : public QObject {
    Q_OBJECT
public:
    explicit Canvas(int width = 1, int height = 1);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Changes the size; the drawing is kept where it fits, new area is BackColor.
    void Resize(int width, int height);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // Shows what was drawn (the widget repaints synchronously).
    void Refresh();

signals:
    void changed(QRect area);  // a widget showing the canvas repaints this area

protected:
    QImage image_;
};

}  // namespace platform
