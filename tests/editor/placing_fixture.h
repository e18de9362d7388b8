#pragma once
// The editor with a picture in hand, as a picker's OK leaves it: the planes
// loaded from a small PNG of the open file's IMG1, the pending head, scale 1.
#include <QImage>

#include "editor_fixture.h"
#include "platform/imaging.h"
#include "render/loader.h"

namespace editor_test {

inline const QString kPicture = kFileFolder + QStringLiteral("IMG1\\P.PNG");

// Every pixel its own colour, so a drawn picture shows where each pixel went.
inline QRgb PixelOf(int x, int y) { return qRgb(40 + x * 8, 60 + y * 8, 200); }

class PlacingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        drawing::drawingHooks.PictureInHand = [this] {
            return drawing::HeldPicture{&pending, &scale, &paste};
        };
    }
    // Writes a w x h picture and hands it to the tool as the picker does.
    void Hold(drawing::ToolCode tool, const QString& head, int w = 15, int h = 10) {
        QImage picture(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture.setPixel(x, y, PixelOf(x, y));
        platform::MakeFolder(kFileFolder + QStringLiteral("IMG1"));
        ASSERT_EQ(platform::SavePicture(picture, kPicture), platform::WriteResult::Ok);
        HoldFile(tool, head, kPicture);
    }
    void HoldFile(drawing::ToolCode tool, const QString& head, const QString& path) {
        auto& rs = render::rs;
        rs.PictureOrientation = 0;
        rs.CutShape = 0;
        rs.PicturePath = path;
        rs.PictureLoadPath = path;
        render::LoadSpritePicture();
        drawing::KeepHeldPicture();
        pending = head;
        scale = 1;
        paste = 999;
        Tool(tool);
        render::CopyPicture5ToPicture11();
        drawing::feedback.LastX = drawing::feedback.LastY = -1;
    }
    static QRgb At(int canvasX, int canvasY) {
        return render::Picture5().image().pixel(canvasX, canvasY) | 0xFF000000u;
    }
    static QRgb White() { return qRgb(255, 255, 255); }

    QString pending;
    float scale = 1;
    int16_t paste = 999;
};

}  // namespace editor_test
