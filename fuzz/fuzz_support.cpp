#include "fuzz_support.h"

#include "network/state.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/hooks.h"
#include "render/state.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/testenv.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>

namespace fuzz {

namespace {

QByteArray PictureBytes(int w, int h, QColor colour, const char* format) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A few media the card lines of the seeds and the dictionary name, so that
// the picture paths are taken as well as the missing-file ones.
void WriteMedia() {
    WriteBytes(QStringLiteral("C:\\USER\\IMG\\red.bmp"), PictureBytes(20, 10, Qt::red, "BMP"));
    WriteBytes(QStringLiteral("C:\\USER\\IMG\\a.bmp"), PictureBytes(8, 8, Qt::blue, "BMP"));
    WriteBytes(QStringLiteral("C:\\USER\\IMG\\hana.png"), PictureBytes(16, 24, QColor(0, 200, 0, 128), "PNG"));
    WriteBytes(QStringLiteral("C:\\USER\\KIPO_1\\red.bmp"), PictureBytes(20, 10, Qt::red, "BMP"));
    WriteBytes(QStringLiteral("C:\\USER\\MMDRV\\a.wav"), QByteArray("RIFF\0\0\0\0WAVE", 12));
    WriteBytes(QStringLiteral("C:\\KIPORIN\\back005.PNG"), PictureBytes(40, 30, Qt::yellow, "PNG"));
    WriteBytes(QStringLiteral("C:\\KIPORIN\\ノート100.PNG"), PictureBytes(30, 20, QColor(127, 255, 31), "PNG"));
}

}  // namespace

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's font caches stay reachable at exit (lsan.supp).
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static testenv::TempDrives drives;  // lives as long as the process
    static platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    static platform::ScriptedDialogs dialogs;  // every message is answered, none shown
    store::InitTables();  // constant: the readers and DrawCard only read them
    WriteMedia();
}

QString Utf8(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString Local(const QString& windowsPath) {
    // The harnesses name a few files again and again: each is looked up on
    // the drive (a listing of every folder on its way) only once.
    static QHash<QString, QString> known;
    auto it = known.constFind(windowsPath);
    if (it == known.constEnd()) it = known.insert(windowsPath, platform::LocalPath(windowsPath));
    return *it;
}

void Remove(const QString& windowsPath) { QFile::remove(Local(windowsPath)); }

void WriteBytes(const QString& windowsPath, const QByteArray& bytes) {
    const QString local = Local(windowsPath);
    // Unbuffered: one write of the whole input, no ring buffer per run; the
    // folder is made only the first time.
    QFile f(local);
    const auto mode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
    if (!f.open(mode)) {
        QDir().mkpath(QFileInfo(local).absolutePath());
        f.open(mode);
    }
    f.write(bytes);
}

namespace {

void ResetDialogRecord() {
    if (platform::DialogScript* s = platform::ActiveDialogScript()) {
        s->seen.clear();  // keep the record from growing over a run
        s->unexpected = 0;
        s->beeps = 0;
    }
}

}  // namespace

void ResetReaderState() {
    ResetDialogRecord();
    store::ResetSharedState();
    store::card = store::CurrentCard{};
    store::folders.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
    store::folders.FileFolder = QStringLiteral("C:\\USER\\KIPO_1\\");
    store::folders.FilePrefix = QStringLiteral("C:\\USER\\KIPO_1\\N");
    store::folders.CurrentFolder = QStringLiteral("C:\\USER\\");
    store::folders.ImageFolder = QStringLiteral("C:\\USER\\IMG\\");
    store::folders.MediaFolder = QStringLiteral("C:\\USER\\MMDRV\\");
}

void ResetCatalogueRows() {
    auto& c = store::catalogue;
    for (int r = 1; r <= c.CatalogueCount && r <= store::kMaxCatalogueRows; ++r)
        c.Catalogue[r].fill(QString());
    for (int r = 1; r <= c.MergeCatalogueCount && r <= store::kMaxCatalogueRows; ++r)
        c.MergeCatalogue[r].fill(QString());
    c.CatalogueCount = 0;
    c.MergeCatalogueCount = 0;
    c.VScroll2Max = 1;
}

QString ShareRoot() { return QStringLiteral("S:\\DUVEZER\\"); }
QString UserFolder() { return QStringLiteral("C:\\DATA\\CLASS_31\\"); }

void ResetShareState() {
    static const bool made = [] {
        for (const char* sub :
             {"SAKUHIN", "GALLERY", "MAIL", "SANKASYA", "ZYUSIN\\CLASS3-1\\NODE5"})
            QDir().mkpath(Local(ShareRoot() + QString::fromLatin1(sub)));
        QDir().mkpath(Local(UserFolder()));
        return true;
    }();
    (void)made;
    // No share reader touches the current card: it is left as it is.
    ResetDialogRecord();
    store::ResetSharedState();
    ResetCatalogueRows();
    shell::ResetShellState();
    network::ResetNetworkState();
    auto& s = shell::state;
    s.MachineNumber = QStringLiteral("5");
    s.NetworkModeText = QStringLiteral("ネットワーク");
    s.ClassCode = QStringLiteral("3-1");
    s.LoginGrade = 3;
    s.LoginClass = 1;
    auto& f = store::folders;
    f.NetworkRoot = ShareRoot();
    f.DataFolder = QStringLiteral("C:\\DATA\\");
    f.UserFolder = UserFolder();
    f.CurrentFolder = UserFolder();
    store::session.UserName = QStringLiteral("はなこ");
    store::session.SchoolClassName = QStringLiteral("ひかり小3-1");
}

void ResetCardState() {
    ResetReaderState();
    render::ResetRenderState();
    render::InstallDefaultHooks();
    platform::ResetForms();
    platform::Canvas& c = render::Picture5();
    c.Resize(800, 600);
    c.DrawWidth = 1;
    c.DrawStyle = 0;
    c.DrawMode = 13;
    c.FillStyle = 1;
    c.ForeColor = 0;
    c.FillColor = 0;
    c.BackColor = 0xFFFFFF;
    c.Cls();
}

}  // namespace fuzz
