#include "output/htmlexport.h"

#include "output/htmlpages.h"
#include "output/printpage.h"
#include "output/state.h"
#include "output/worktasks.h"
#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/removelater.h"
#include "platform/textfile.h"
#include "render/busybox.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/fileinfo.h"
#include "store/state.h"

#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace output {

namespace {

const QString kForm1 = QStringLiteral("Form1");

QString Stamp() { return platform::Now().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")); }

void SizeEditingCanvas() {
    const auto& g = store::geometry;
    platform::Canvas& c = render::Picture5();
    if (g.ScreenWidth == 640) c.Resize(636, 400);
    else if (g.ScreenWidth == 800) c.Resize(794, g.CardHeight == 492 ? 510 : 480);
    else if (g.ScreenWidth == 1024) c.Resize(1018, 668);
}

// The memo cut into lines as wide as the page allows; empty lines are dropped.
QStringList MemoLines(const QString& memo, int limit) {
    platform::Canvas& measure = render::Picture11();
    measure.FontName = QStringLiteral("ＭＳ 明朝");
    measure.FontSize = 14;
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < memo.size(); ++i) {
        const QChar c = memo[i];
        if (c == u'\r') {
            if (!line.isEmpty()) lines << line;
            line.clear();
            ++i;
            continue;
        }
        QString ch(c);
        if (c.isHighSurrogate() && i + 1 < memo.size()) ch += memo[++i];
        if (measure.TextWidth(line + ch) > limit) {
            lines << line;
            line = ch;
        } else {
            line += ch;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// The files one export writes. They are put in place together once every one
// is whole; pictures are encoded and written on workers meanwhile. A failed
// export leaves the folder as it was: nothing is put in place before every
// file is whole, and a rename refused part-way puts back what it replaced.
class ExportFiles {
public:
    explicit ExportFiles(QString folder)
        : folder_(std::move(folder)),
          local_(platform::LocalPath(folder_)),
          target_(local_),
          // A page may be missing while it is replaced (on a share, from
          // the moment the old pages go aside until the new ones stand): a
          // browser asks again, and this program's readers wait for it.
          batch_(local_, platform::SyncBatch::Sync::EachFile, platform::SyncBatch::Aside::MayMove) {
        // Listed once: the lookup of each new name would list the folder
        // again while the export changes it. What each entry is comes with
        // its name, asked of nothing else.
        DIR* dir = platform::sys::OpenDir(QFile::encodeName(local_).constData());
        while (const dirent* d = dir ? ::readdir(dir) : nullptr) {
            if (::strcmp(d->d_name, ".") == 0 || ::strcmp(d->d_name, "..") == 0) continue;
            const QString e = QFile::decodeName(d->d_name);
            entries_.insert(e);
            if (d->d_type == DT_REG) files_.insert(e);
            const QString folded = e.toCaseFolded();
            const auto same = folded_.find(folded);
            if (same == folded_.end()) folded_.insert(folded, e);
            else if (e < *same) *same = e;
        }
        if (dir) ::closedir(dir);
    }
    // A sound, put in place with the pages.
    bool Copy(const QString& name, const QString& from) {
        QFile in(platform::LocalPath(from));
        const QString entry = Note(name);
        if (!in.open(QIODevice::ReadOnly) || entry.isEmpty()) {
            failed_ = true;
            return false;
        }
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError ||
            platform::WriteLocalFile(target_, entry, bytes, &batch_) != platform::WriteResult::Ok)
            failed_ = true;
        return !failed_;
    }
    bool WritePage(const QString& name, const QStringList& lines) {
        const QString entry = Note(name);
        if (entry.isEmpty() ||
            platform::WriteLocalFile(target_, entry, platform::TextFileBytes(lines), &batch_) !=
                platform::WriteResult::Ok)
            failed_ = true;
        return !failed_;
    }
    // The card's picture and, when asked, its thumbnail.
    void WritePicture(const QString& name, const QImage& area, const QString& thumbnailName) {
        Encode(name, [area] { return area; });
        if (!thumbnailName.isEmpty())
            Encode(thumbnailName, [area] { return area.scaled(120, 65, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
    }
    bool Failed() const { return failed_; }
    // Waits for the pictures: what is written after names them.
    bool WaitForPictures() {
        tasks_.Wait();
        return !failed_;
    }
    // Puts the new files in place. The old files they replace are set aside
    // first and removed off this thread once every new one stands: the
    // teacher waits for the new files only. A failure puts the old ones back.
    bool Finish() {
        tasks_.Wait();
        if (!failed_ && (!SetAsideOldFiles() || !batch_.Finish())) {
            failed_ = true;
            PutBackOldFiles();
        }
        if (failed_) return false;
        QStringList asides;
        for (const auto& old : asides_) asides << old.second;
        platform::RemoveLater(asides);
        return true;
    }
    void Fail() { failed_ = true; }
    // After a failed Finish: the file of the folder that another machine
    // holds open, so that it could not be replaced; empty for any other failure.
    QString HeldOpen() const {
        const int error = asideError_ != 0 ? asideError_ : batch_.Error();
        if (!failed_ || !platform::HeldOpenElsewhere(error)) return QString();
        return QFileInfo(asideError_ != 0 ? asideTarget_ : batch_.FailedTarget()).fileName();
    }

private:
    // The entry of the folder a file goes to, found without regard to case
    // as the drives are; empty for a name Windows cannot hold.
    QString Note(const QString& name) {
        if (!platform::NameWindowsHolds(name)) return QString();
        QString entry = name;
        if (!entries_.contains(name)) entry = folded_.value(name.toCaseFolded());
        if (entry.isEmpty()) entry = name;
        if (files_.contains(entry) && !replaced_.contains(entry)) replaced_ << entry;
        return entry;
    }
    // Where the folder holds no hard links (a share), each old file this
    // export replaces goes to a hidden name of its own, in one rename, so
    // that the batch finds none to set aside and the file is removed later.
    // Where it does, the batch keeps each old name standing until the new
    // file takes it, and its removals cost next to nothing: it does it all.
    // False (the error kept) when an old file could not go.
    bool SetAsideOldFiles() {
        bool asked = false;
        for (const QString& entry : replaced_) {
            const QString target = target_.Path() + u'/' + entry;
            const QString aside = platform::TemporaryPathBeside(target);
            if (!std::exchange(asked, true) &&
                platform::sys::Link(QFile::encodeName(target).constData(),
                                    QFile::encodeName(aside).constData()) == 0) {
                platform::RemoveLocalFile(aside);
                return true;
            }
            if (platform::RenameLocalFile(target, aside)) {
                asides_.emplace_back(target, aside);
            } else if (errno != ENOENT) {
                asideError_ = errno;
                asideTarget_ = target;
                return false;
            }
        }
        return true;
    }
    // The batch took back what it put: the old files take their names again.
    void PutBackOldFiles() {
        for (auto it = asides_.rbegin(); it != asides_.rend(); ++it) {
            platform::UnhideBeforePut(it->second);
            platform::RenameLocalFile(it->second, it->first);
        }
        asides_.clear();
    }
    void Encode(const QString& name, std::function<QImage()> picture) {
        const QString entry = Note(name);
        tasks_.Run([this, entry, picture = std::move(picture)] {
            if (failed_) return;
            const QByteArray bytes = platform::PictureFileBytes(picture(), true);
            if (bytes.isEmpty() || entry.isEmpty() ||
                platform::WriteLocalFile(target_, entry, bytes, &batch_) !=
                    platform::WriteResult::Ok)
                failed_ = true;
        });
    }
    QString folder_;
    QString local_;
    // Checked once for links leading out of the drives: each file then only by its own name.
    const platform::TargetFolder target_;
    QSet<QString> entries_;
    QSet<QString> files_;             // the entries that are files in themselves
    QHash<QString, QString> folded_;  // case-folded name -> the first entry of that name
    QStringList replaced_;            // the files this export writes anew, as Note found them
    std::vector<std::pair<QString, QString>> asides_;  // an old file's path, and where it went
    int asideError_ = 0;   // errno of an old file that could not be set aside
    QString asideTarget_;  // and that file
    platform::SyncBatch batch_;
    std::atomic<bool> failed_{false};
    WorkTasks tasks_;  // last: its end waits for the workers before the rest goes
};

const QString kNotAPageNameMessage =
    QStringLiteral("ホームページのファイル名は、「.htm」か「.html」で終わる名前にしてください。");

// Why the export cannot write its pages at a chosen path; empty when it can.
// The pages and pictures beside the page are named from it and are longer:
// the longest of them must fit on a disk too. Every name must be one Windows
// holds, also on a local drive: the pages go to any server.
QString PageRefusal(const QString& page, int marked) {
    const QString name = page.mid(page.lastIndexOf(u'\\') + 1);
    const QString why = platform::FileNameRefusal(name);
    if (!why.isEmpty()) return why;
    const qsizetype dot = name.indexOf(QStringLiteral(".htm"), 0, Qt::CaseInsensitive);
    if (dot <= 0) return kNotAPageNameMessage;
    HtmlExportInfo named;
    named.base = name.left(dot);
    if (!platform::NameFitsOnDisk(ThumbnailName(named, marked)) ||
        !platform::NameFitsOnDisk(CardPageName(named, marked)))
        return platform::kNameTooLongMessage;
    return {};
}

// The page path, asked until the export can use it; empty when cancelled.
QString ChoosePage(int marked) {
    QString folder = store::folders.ProgramFolder.left(2) + u'\\';
    const FileRefusal refusal = [marked](const QString& page) { return PageRefusal(page, marked); };
    for (;;) {
        const QString page =
            hooks.ChooseFile ? hooks.ChooseFile(QStringLiteral("ホームページのファイル名入力"), folder,
                                                QStringLiteral("ホームページ|*.htm;*.html;|すべて|*.*"),
                                                true, refusal)
                             : QString();
        if (page.isEmpty()) return {};
        const QString why = refusal(page);
        if (why.isEmpty()) return page;
        // A dialog that let it through: told here, asked again in the same folder.
        platform::MsgBox(why);
        folder = page.left(page.lastIndexOf(u'\\') + 1);
    }
}

}  // namespace

void mnumakehp_Click() {
    auto& f = store::openFile;
    int n = 0;
    for (int p = 1; p <= f.CardCount && p <= store::kMaxCards; ++p)
        if (f.CardMarks[p] != 0) ++n;
    if (n == 0) {
        platform::MsgBox(QStringLiteral("マークされたカードがありません。"));
        return;
    }
    // The page keeps the case it was given: the pictures and pages beside it
    // are named and linked from its own file name.
    const QString page = ChoosePage(n);
    if (page.isEmpty()) {
        platform::Beep();
        return;
    }
    const qsizetype slash = page.lastIndexOf(u'\\');
    const QString pageFolder = page.left(slash + 1);
    const QString pageName = page.mid(slash + 1);
    const qsizetype dot = pageName.indexOf(QStringLiteral(".htm"), 0, Qt::CaseInsensitive);
    if (!hooks.ShowPageTypeDialog || !hooks.ShowPageTypeDialog(page)) {
        platform::Beep();
        return;
    }
    render::ShowBusyBox(QStringLiteral("【ﾎｰﾑﾍﾟｰｼﾞ作成中】"), 269, 188);
    SizeEditingCanvas();

    const auto& g = store::geometry;
    HtmlExportInfo x;
    x.fileTitle = f.FileTitle;
    x.subtitle = store::fileInfo.FileSubtitle;
    x.userName = store::session.UserName;
    x.stamp = Stamp();
    x.pageName = pageName;
    x.base = pageName.left(dot);
    x.database = f.FileTypeCode == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ");
    x.listPage = state.HtmlListPageFlag == 1;
    x.cardWidth = g.CardWidth;
    for (int i = 1; i <= 4; ++i) {
        x.tagNames[i] = store::fileInfo.TagChoices[i];
        x.itemNames[i] = store::fileInfo.TagCategories[i];
    }

    ExportFiles files(pageFolder);
    QStringList main = MainPageHead(x);
    int k = 0;
    for (int p = 1; p <= f.CardCount && p <= store::kMaxCards && !files.Failed(); ++p) {
        if (f.CardMarks[p] == 0) continue;
        ++k;
        f.CardPosition = int16_t(p);
        store::LoadCard();
        render::rs.CardSoundName.clear();
        render::rs.CardSoundPath.clear();
        render::view.CurrentPrintMode = 2;
        render::DrawCard();
        // The drawing stays on this thread, which owns the canvases.
        files.WritePicture(PictureName(x, k),
                           std::as_const(render::Picture5()).image().copy(g.CardLeft + 1, g.CardTop + 1, g.CardWidth, g.CardHeight),
                           x.listPage ? QString() : ThumbnailName(x, k));
        const auto& c = store::card;
        HtmlCard card;
        card.k = k;
        card.title = c.CardTitle;
        card.author = c.CardAuthor;
        card.created = c.CardCreated;
        card.updated = c.CardUpdated;
        card.sources = c.CardSources;
        card.tags = c.CardTags;
        card.items = c.CardItems;
        if (x.database) card.memoLines = MemoLines(c.CardMemo, 780 - std::min<int>(g.CardWidth, 500));
        // A sound travels only under a name Windows holds (pages go to any
        // server), from a file that is there.
        const QString sound = render::rs.CardSoundName;
        if (!render::rs.CardSoundPath.isEmpty() && platform::NameWindowsHolds(sound) &&
            platform::FileExists(render::rs.CardSoundPath)) {
            files.Copy(sound, render::rs.CardSoundPath);
            card.soundName = sound;
        }
        main << (x.listPage ? ListEntry(x, card) : LinkEntry(x, card));
        if (!x.listPage) files.WritePage(CardPageName(x, k), CardPage(x, card, n));
    }
    main << MainPageFoot(x);
    render::view.CurrentPrintMode = 0;
    // The pages that name the others go in place last.
    if (files.WaitForPictures() && files.WritePage(pageName, main)) {
        const QString menu = pageFolder + QStringLiteral("kpomenu.html");
        platform::TextReader old(menu);
        // A page of any length keeps all its lines. One that is there but
        // could not be read is not written over: its entries of the earlier
        // exports would be lost.
        const QString className = store::session.SchoolClassName;
        if (!old.IsOpen() && platform::FileExists(menu))
            files.Fail();
        else
            files.WritePage(QStringLiteral("kpomenu.html"),
                            MenuPage(old.Lines(), old.IsOpen(), x, className));
    }
    const bool ok = files.Finish();

    platform::Canvas& panel = platform::CanvasOf(kForm1, QStringLiteral("Picture2"));
    panel.Line(0, 0, 800, 600, platform::RGB(128, 192, 192), platform::LineKind::FilledBox);
    if (hooks.RedrawCardPanel) hooks.RedrawCardPanel();
    if (!ok) {
        const QString held = files.HeldOpen();
        platform::MsgBox(
            held.isEmpty() ? QStringLiteral("ホームページを作成できませんでした。\r\n") + pageFolder
                           : HeldOpenMessage(QStringLiteral("ホームページを作成できませんでした。"), pageFolder + held));
        return;
    }
    platform::Beep();
}

}  // namespace output
