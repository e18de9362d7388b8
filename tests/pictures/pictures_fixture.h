/*
 * Gives each picture test a fresh start: SetUp makes a new drive, resets the global state the
 * modules share, rebuilds the picture windows and then points the folder settings at folders on
 * that drive. The helpers turn an in-memory image into file bytes and write them through the
 * drive, so a test calls Write or WritePng and then runs the program's own handlers. A derived
 * SetUp has to call this one first, since the drive and the folders come from it.
 */
#pragma once
// An open file on a throw-away drive with the picture windows built: the
// program in C:\KIPORIN\ (its stamp library in IMG\), the file in
// C:\DATA\KIPO_1\ (pictures in IMG1\ and IMG2\), shared pictures in C:\DATA\IMG\.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <memory>

#include "drawing/hooks.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "editor/modal.h"
#include "editor/state.h"
#include "pictures/connect.h"
#include "pictures/hooks.h"
#include "pictures/state.h"
#include "pictures/thumbnails.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/loader.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"
#include "support/testenv.h"

namespace pictures_test {

// Each folder ends in a backslash, so a file name can be appended directly.
inline const QString kProgram = QStringLiteral("C:\\KIPORIN\\");
inline const QString kFileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");
inline const QString kShared = QStringLiteral("C:\\DATA\\IMG\\");

inline QByteArray Encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(img);
    return bytes;
}

// RGB32 carries no alpha, so the picture is opaque; the fill is needed because a new QImage holds
// uninitialised pixels.
inline QImage Filled(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        drives = std::make_unique<testenv::TempDrives>();
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::editPoints = store::EditPoints{};
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        render::ForgetLoadedPictures();
        drawing::ResetDrawingState();
        editor::ResetEditorState();
        shell::state = shell::ShellState{};
        platform::ResetForms();
        pictures::ResetPicturesState();
        pictures::ForgetThumbnails();
        pictures::pictureHooks = pictures::PictureHooks{};
        pictures::BuildPictureWindows();
        store::folders.ProgramFolder = kProgram;
        store::folders.FileFolder = kFileFolder;
        store::folders.ImageFolder = kShared;
        for (const char* f : {"C:\\KIPORIN\\IMG", "C:\\DATA\\KIPO_1\\IMG1", "C:\\DATA\\KIPO_1\\IMG2", "C:\\DATA\\IMG"})
            MakeFolders(QString::fromLatin1(f));
        for (platform::Canvas* c : {&render::Picture5(), &render::Picture11()}) {
            c->Resize(800, 600);
            c->Cls();
        }
        // Has to follow the ShellState reset above, which would overwrite it.
        shell::state.PickerSelection = -1;
    }
    void TearDown() override { drives.reset(); }

    // Makes the levels parent first: C:\DATA\IMG gives C:\, then C:\DATA\, then C:\DATA\IMG\.
    static void MakeFolders(const QString& path) {
        QString sofar;
        for (const QString& part : path.split(u'\\')) {
            sofar += part + u'\\';
            platform::MakeFolder(sofar);
        }
    }
    void Write(const QString& path, const QByteArray& bytes) { drives->WriteBytes(path, bytes); }
    void WritePng(const QString& path, const QImage& img) { Write(path, Encoded(img, "png")); }

    std::unique_ptr<testenv::TempDrives> drives;
};

}  // namespace pictures_test
