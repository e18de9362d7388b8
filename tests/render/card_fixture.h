#pragma once
// A fresh card, fresh renderer state and an 800 x 600 white Picture5 for
// each test, with the folders on a throw-away drive.
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "render/render_reset.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

class CardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        drives = std::make_unique<testenv::TempDrives>();
        ResetRenderer();
        store::folders.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
        store::folders.FileFolder = QStringLiteral("C:\\USER\\KIPO_1\\");
        store::folders.ImageFolder = QStringLiteral("C:\\USER\\IMG\\");
        store::folders.MediaFolder = QStringLiteral("C:\\USER\\MMDRV\\");
    }
    void TearDown() override { drives.reset(); }

    static platform::Canvas& Canvas() { return render::Picture5(); }
    static platform::Colour At(int x, int y) { return render::Picture5().Point(x, y); }

    // A picture file of one colour, in any format Qt writes (ICO, BMP, PNG).
    void WritePicture(const QString& windowsPath, int w, int h, QColor colour, const char* format) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        drives->WriteBytes(windowsPath, bytes);
    }

    // Whether `text` printed with its top-left at (x, y) in the canvas's
    // current font has all its black pixels black on the canvas (lines
    // drawn through the text cell may add more).
    static bool TextShownAt(const QString& text, int x, int y) {
        platform::Canvas& c = render::Picture5();
        platform::Canvas probe(c.Width(), c.Height());
        probe.BackColor = platform::RGB(255, 255, 255);
        probe.Cls();
        probe.FontName = c.FontName;
        probe.FontSize = c.FontSize;
        probe.ForeColor = 0;
        probe.CurrentX = x;
        probe.CurrentY = y;
        probe.Print(text);
        const int w = probe.TextWidth(text), h = probe.TextHeight(text);
        int ink = 0;
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                if (probe.Point(px, py) != 0) continue;
                if (c.Point(px, py) != 0) return false;
                ++ink;
            }
        }
        return ink > 0;
    }

    std::unique_ptr<testenv::TempDrives> drives;
};
