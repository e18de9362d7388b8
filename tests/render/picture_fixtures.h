#pragma once
// Small pictures written as files for the renderer's picture tests, and the
// folders they live in.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <vector>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

#include <gtest/gtest.h>
#include "support/testenv.h"

namespace picfix {

inline const QString kProgram = QStringLiteral("C:\\KIPORIN\\");
inline const QString kImages = QStringLiteral("C:\\DATA\\IMG\\");
inline const QString kFileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");

// A picture from rows of packed colours; -1 is a fully transparent pixel.
inline QImage Rows(const std::vector<std::vector<platform::Colour>>& rows) {
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const platform::Colour c = rows[y][x];
            img.setPixel(x, y, c < 0 ? 0u : platform::ToQRgb(c));
        }
    return img;
}

// A w by h picture whose every pixel has its own colour: red x * 16,
// green y * 16, blue 100 (so orientation is readable from any pixel).
inline platform::Colour Marker(int x, int y) { return platform::RGB(x * 16, y * 16, 100); }
inline QImage Marked(int w, int h) {
    std::vector<std::vector<platform::Colour>> rows(h, std::vector<platform::Colour>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rows[y][x] = Marker(x, y);
    return Rows(rows);
}

inline QByteArray Encode(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const bool alpha = QByteArray(format) == "png";
    writer.write(alpha ? img : img.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

inline void Write(const testenv::TempDrives& drives, const QString& path, const QImage& img, const char* format) {
    drives.WriteBytes(path, Encode(img, format));
}

// A GIF of palette indexes with an optional transparent index (Qt writes no
// GIF): a 4-colour table and 3-bit codes, cleared every two pixels.
inline QByteArray Gif(int w, int h, const std::vector<platform::Colour>& palette, const std::vector<int>& indexes,
                      int transparentIndex = -1) {
    QByteArray out("GIF89a");
    auto u16 = [&](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    u16(w);
    u16(h);
    out.append(char(0x81)).append(char(0)).append(char(0));
    for (int i = 0; i < 4; ++i) {
        const platform::Colour c = i < int(palette.size()) ? palette[i] : 0;
        out.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char((c >> 16) & 0xFF));
    }
    if (transparentIndex >= 0) out.append("\x21\xF9\x04\x01\x00\x00", 6).append(char(transparentIndex)).append(char(0));
    out.append(char(0x2C));
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out.append(char(0)).append(char(2));
    QByteArray data;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i % 2 == 0) put(4);
        put(indexes[i]);
    }
    put(5);
    if (count > 0) data.append(char(bits & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(char(0x3B));
    return out;
}

// Fresh renderer state, the folders above on a throw-away drive root, and a
// white 800 x 600 editing canvas.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        render::ForgetLoadedPictures();
        render::pictureKeys = {};
        platform::ClearWorkPictures();
        platform::ResetForms();
        store::folders.ProgramFolder = kProgram;
        store::folders.ImageFolder = kImages;
        store::folders.FileFolder = kFileFolder;
        platform::Canvas& c = render::Picture5();
        c.Resize(800, 600);
        c.BackColor = 0xFFFFFF;
        c.Cls();
    }
    void TearDown() override {
        render::ForgetLoadedPictures();
        platform::ClearWorkPictures();
    }
    static platform::Colour At(platform::Canvas& c, int x, int y) { return c.Point(x, y); }
    static platform::Colour At(const QImage& img, int x, int y) {
        return img.valid(x, y) ? platform::FromQRgb(img.pixel(x, y)) : -1;
    }
    // Loads a path as the picture step does.
    static bool Load(const QString& path, int orientation = 0, int cutShape = 0) {
        render::rs.PictureLoadPath = path;
        render::rs.PictureOrientation = int16_t(orientation);
        render::rs.CutShape = int16_t(cutShape);
        return render::LoadSpritePicture();
    }
    testenv::TempDrives drives;
};

}  // namespace picfix
