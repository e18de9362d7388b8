// Whether the desktop has a program for a file, read from desktop entries
// and mimeapps.list as the desktop's opener reads them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/opener.h"

namespace {

class DesktopAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        data = dir.filePath(QStringLiteral("data"));
        config = dir.filePath(QStringLiteral("config"));
        QDir().mkpath(data + QStringLiteral("/applications/sub"));
        QDir().mkpath(config);
        platform::SetDesktopFoldersForTest({data}, {config});
    }
    void TearDown() override { platform::SetDesktopFoldersForTest({}, {}); }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A desktop entry whose program is this test itself, which is there.
    void Entry(const QString& id, const QByteArray& extra,
               const QByteArray& program = QCoreApplication::applicationFilePath().toUtf8()) const {
        Write(data + QStringLiteral("/applications/") + id,
              "[Desktop Entry]\nType=Application\nName=x\nExec=" + program + " %f\n" + extra);
    }
    QString File(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.filePath(name);
        Write(path, bytes);
        return path;
    }
    QTemporaryDir dir;
    QString data, config;
};

}  // namespace

TEST_F(DesktopAppsTest, AFileOpensWhenAProgramThereTakesItsType) {
    Entry(QStringLiteral("viewer.desktop"), "MimeType=text/plain;image/png;\n");
    Entry(QStringLiteral("hidden.desktop"), "MimeType=application/pdf;\nHidden=true\n");
    Entry(QStringLiteral("gone.desktop"), "MimeType=image/gif;\n", "/nowhere/viewer");
    Entry(QStringLiteral("tried.desktop"), "MimeType=image/bmp;\nTryExec=/nowhere/viewer\n");
    Entry(QStringLiteral("sub/writer.desktop"), "");
    Write(config + QStringLiteral("/mimeapps.list"),
          "[Added Associations]\napplication/vnd.oasis.opendocument.text=sub-writer.desktop;\n");
    Write(data + QStringLiteral("/applications/mimeapps.list"),
          "[Removed Associations]\nimage/png=viewer.desktop;\n");
    const struct {
        const char* name;
        QByteArray bytes;
        bool opens;
    } cases[] = {
        {"memo.txt", "memo", true},
        {"kion.csv", "1,2\n", true},  // a ".csv" is plain text
        {"odai.odt", QByteArray("PK\x03\x04", 4), true},  // by mimeapps.list, in a sub-folder
        {"pic.png", "\x89PNG\r\n\x1a\n", false},        // the association was removed
        {"paper.pdf", "%PDF-1.4\n", false},             // its entry is hidden
        {"anim.gif", "GIF89a", false},                  // its program is not there
        {"old.bmp", "BM", false},                       // its TryExec is not there
        {"thing.zzqx", QByteArray("\x00\x01\x02", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DesktopOpens(File(QString::fromUtf8(c.name), c.bytes)), c.opens) << c.name;
}

TEST_F(DesktopAppsTest, NothingOpensWhereTheDesktopHasNoPrograms) {
    EXPECT_FALSE(platform::DesktopOpens(File(QStringLiteral("memo.txt"), "memo")));
}
