#include "output/htmlexport.h"

#include "output/htmlpages.h"
#include "output/printpage.h"
#include "output/state.h"
#include "output/worktasks.h"
#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/filedialog.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/openread.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "render/busybox.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/fileinfo.h"
#include "store/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <cerrno>
#include <utility>

namespace output {

namespace {

const QString kForm1 = QStringLiteral("Form1");

// Why a card's sound did not go with the pages.
const QString kSoundNameRefused = QStringLiteral("この名前はホームページに使えません。");
const QString kSoundMissing = QStringLiteral("ファイルがありません。");
const QString kSoundUnreadable = QStringLiteral("ファイルを読みこめません。");

// Why a file could not be written, where the failure says; empty where it does not.
QString Reason(platform::WriteResult result, int error) {
    switch (result) {
        case platform::WriteResult::Busy:
            return QStringLiteral("ほかのコンピュータが同じ名前のファイルを開いています。");
        case platform::WriteResult::ReadOnly:
        case platform::WriteResult::WriteProtected:
            return QStringLiteral("書きこみが禁止されています。");
        default:
            break;
    }
    switch (error) {
        case ENOSPC:
        case EDQUOT: return QStringLiteral("ディスクの空きが足りません。");
        // A medium whose files have a largest size (a stick of FAT32 takes under 4 GB).
        case EFBIG: return QStringLiteral("このファイルは大きすぎて、書きこめません。");
        case EACCES:
        case EPERM:
        case EROFS: return QStringLiteral("書きこみが禁止されています。");
        case ENOENT:
        case ENOTDIR: return QStringLiteral("フォルダが見あたりません。");
        // What a share's client answers once the server is out of reach.
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
        case ENETRESET:
        case ECONNRESET:
        case ECONNABORTED:
        case ECONNREFUSED:
        case ETIMEDOUT:
        case ESHUTDOWN:
        case ESTALE:
        case ENODEV:
        case ENXIO: return QStringLiteral("ネットワークのフォルダとのつながりが切れました。");
        case EIO: return QStringLiteral("ディスクかネットワークの読み書きで、エラーがおきました。");
        default: return {};
    }
}

QString WhyNotWritten(platform::WriteResult result, int error) {
    const QString why = Reason(result, error);
    return why.isEmpty() ? QStringLiteral("書きこめませんでした。") : why;
}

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

// A file read a piece at a time that tells how far the reading has come.
class ToldRead final : public QFile {
public:
    using Told = std::function<void(qint64 done, qint64 size)>;
    explicit ToldRead(Told told) : told_(std::move(told)) {}

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 n = QFile::readData(data, most);
        if (n > 0) told_(pos() + n, size());
        return n;
    }

private:
    Told told_;
};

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
          // A page may be missing for the moment of its replacement: a
          // browser asks again, and this program's readers wait for it. The
          // old pages go off this thread once the new ones stand: the
          // teacher waits for the new pages only.
          batch_(std::in_place, local_, platform::SyncBatch::Sync::EachFile,
                 platform::SyncBatch::Aside::MayMove, platform::SyncBatch::OldFiles::RemovedLater) {
        // Listed once: the lookup of each new name would list the folder
        // again while the export changes it.
        const auto kinds = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& e : QDir(local_).entryList(kinds)) {
            entries_.insert(e);
            if (!folded_.contains(e.toCaseFolded())) folded_.insert(e.toCaseFolded(), e);
        }
    }
    // A sound, put in place with the pages, copied a piece at a time: a long
    // recording is never held whole. One that cannot go leaves the pages be:
    // why, or empty when it went.
    QString Copy(const QString& name, const QString& from,
                 const std::function<void(qint64 copied, qint64 size)>& progress) {
        const QString entry = Note(name);
        if (entry.isEmpty()) return kSoundNameRefused;
        ToldRead in(progress);
        if (!platform::OpenForRead(in, platform::LocalPath(from), platform::kAnySize))
            return errno == ENOENT ? kSoundMissing : kSoundUnreadable;
        const platform::WriteResult copied = platform::CopyToLocalFile(target_, entry, in, &*batch_);
        if (copied == platform::WriteResult::Ok) return {};
        if (in.error() != QFileDevice::NoError) return kSoundUnreadable;
        return WhyNotWritten(copied, errno);
    }
    bool WritePage(const QString& name, const QStringList& lines) {
        Write(Target(name), [&] { return platform::TextFileBytes(lines); });
        return !failed_;
    }
    // A card's page, written on a worker as its picture is: the window goes
    // on with the next card meanwhile.
    void WriteCardPage(const QString& name, const QStringList& lines) {
        tasks_.Run([this, target = Target(name), lines] {
            if (failed_) return;
            Write(target, [&] { return platform::TextFileBytes(lines); });
        });
    }
    // The card's picture and, when asked, its thumbnail.
    void WritePicture(const QString& name, const QImage& area, const QString& thumbnailName) {
        Encode(name, [area] { return area; });
        if (!thumbnailName.isEmpty())
            Encode(thumbnailName, [area] { return area.scaled(120, 65, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
    }
    bool Failed() const { return failed_; }
    // Waits for the pictures and the cards' pages: what is written after names them.
    bool WaitForPictures() {
        tasks_.Wait();
        return !failed_;
    }
    bool Finish() {
        tasks_.Wait();
        bool finished = true;
        // The puts in place go to the helper thread at once inside the wait.
        if (!failed_) platform::RunStep([&] { finished = batch_->Finish(); });
        if (!finished)
            NoteFailure(QFileInfo(batch_->FailedTarget()).fileName(),
                   Reason(platform::WriteResult::Failed, batch_->Error()));
        return !failed_;
    }
    // The first file of the folder that could not be written, and why (empty
    // where the failure does not say); `name` is empty where it met none.
    void NoteFailure(const QString& name, const QString& why) {
        const std::lock_guard<std::mutex> lock(failureMutex_);
        if (!failed_) {
            failedName_ = name;
            failedWhy_ = why;
        }
        failed_ = true;
    }
    QString FailedName() const { return failedName_; }
    QString FailedWhy() const { return failedWhy_; }
    // Removes the files not put in place (all of them after a failure).
    void Discard() {
        tasks_.Wait();
        platform::RunStep([&] { batch_.reset(); });
    }
    // After a failed Finish: the file of the folder that another machine
    // holds open, so that it could not be replaced; empty for any other failure.
    QString HeldOpen() const {
        if (!failed_ || !platform::HeldOpenElsewhere(batch_->Error())) return QString();
        return QFileInfo(batch_->FailedTarget()).fileName();
    }

private:
    // The entry of the folder a file goes to, found without regard to case
    // as the drives are; empty for a name Windows cannot hold.
    QString Note(const QString& name) {
        if (!platform::NameWindowsHolds(name)) return QString();
        QString entry = name;
        if (!entries_.contains(name)) entry = folded_.value(name.toCaseFolded());
        return entry.isEmpty() ? name : entry;
    }
    // The entry `name` is written as; the name itself where Windows cannot
    // hold it, for Write to refuse by name.
    QString Target(const QString& name) {
        const QString entry = Note(name);
        return entry.isEmpty() ? name : entry;
    }
    void Encode(const QString& name, std::function<QImage()> picture) {
        tasks_.Run([this, target = Target(name), picture = std::move(picture)] {
            if (failed_) return;
            Write(target, [&] { return platform::PictureFileBytes(picture(), true); });
        });
    }
    // Writes the file `name` of the bytes `make` gives into the batch;
    // a failure is noted with why.
    void Write(const QString& name, const std::function<QByteArray()>& make) {
        if (!platform::NameWindowsHolds(name)) return NoteFailure(name, platform::FileNameRefusal(name));
        const QByteArray bytes = make();
        if (bytes.isEmpty()) return NoteFailure(name, QString());
        errno = 0;
        const platform::WriteResult written = platform::WriteLocalFile(target_, name, bytes, &*batch_);
        if (written != platform::WriteResult::Ok) NoteFailure(name, Reason(written, errno));
    }
    QString folder_;
    QString local_;
    // Checked once for links leading out of the drives: each file then only by its own name.
    const platform::TargetFolder target_;
    QSet<QString> entries_;
    QHash<QString, QString> folded_;  // case-folded name -> the first entry of that name
    std::optional<platform::SyncBatch> batch_;  // gone once discarded
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    QString failedName_, failedWhy_;  // the first failure's file and why
    WorkTasks tasks_;  // last: its end waits for the workers before the rest goes
};

// How an export went.
struct ExportOutcome {
    bool ok = false;
    QString held;        // the file another machine holds open; empty for any other failure
    QString failedName;  // the file of the folder that could not be written; empty: none known
    QString why;         // why, where that is known
    QStringList soundsLeft;  // the sounds that did not go, each with its card and why
};

// Writes the pages, pictures and sounds of the `n` marked cards into
// `pageFolder`, the bar on the busy box moving on with each card.
ExportOutcome WriteExport(const HtmlExportInfo& x, int n, const QString& pageFolder) {
    const auto& f = store::openFile;
    const auto& g = store::geometry;
    ExportOutcome out;
    ExportFiles files(pageFolder);
    QStringList main = MainPageHead(x);
    // The bar: a share of it for each card, its sound's copy within it.
    constexpr int kCardSteps = 100;
    const int total = n * kCardSteps;
    QHash<QString, QString> copiedSounds;  // a card's sound file -> its copy beside the pages
    int k = 0;
    for (int p = 1; p <= f.CardCount && p <= store::kMaxCards && !files.Failed(); ++p) {
        if (f.CardMarks[p] == 0) continue;
        ++k;
        render::ShowBusyProgress((k - 1) * kCardSteps, total);
        store::openFile.CardPosition = int16_t(p);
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
        // server). One that cannot go is told by its card and name; the card
        // goes without it. Its copy is named after the page, as the pictures
        // are: another export into the folder whose card's sound has the
        // same name keeps its own. A sound of several cards goes once.
        const QString sound = render::rs.CardSoundName;
        const QString& from = render::rs.CardSoundPath;
        if (!from.isEmpty() && copiedSounds.contains(from)) {
            card.soundName = copiedSounds.value(from);
        } else if (!from.isEmpty()) {
            const QString copy = SoundCopyName(x, k, sound);
            const QString why = files.Copy(copy, from, [&](qint64 copied, qint64 size) {
                if (size > 0) render::ShowBusyProgress(int((k - 1) * kCardSteps + copied * kCardSteps / size), total);
            });
            if (why.isEmpty()) {
                card.soundName = copy;
                copiedSounds.insert(from, copy);
            } else {
                out.soundsLeft << QStringLiteral("カード%1「%2」の「%3」：").arg(p).arg(c.CardTitle, sound) + why;
            }
        }
        main << (x.listPage ? ListEntry(x, card) : LinkEntry(x, card));
        if (!x.listPage) files.WriteCardPage(CardPageName(x, k), CardPage(x, card, n));
    }
    main << MainPageFoot(x);
    render::view.CurrentPrintMode = 0;
    // The pages that name the others go in place last.
    if (files.WaitForPictures() && files.WritePage(x.pageName, main)) {
        const QString menu = pageFolder + QStringLiteral("kpomenu.html");
        platform::TextReader old(menu);
        // A page of any length keeps all its lines. One that is there but
        // could not be read is not written over: its entries of the earlier
        // exports would be lost.
        const QString className = store::session.SchoolClassName;
        if (!old.IsOpen() && platform::FileExists(menu))
            files.NoteFailure(QStringLiteral("kpomenu.html"), QStringLiteral("いまあるこのファイルを読みこめません。"));
        else
            files.WritePage(QStringLiteral("kpomenu.html"),
                            MenuPage(old.Lines(), old.IsOpen(), x, className));
    }
    out.ok = files.Finish();
    out.held = files.HeldOpen();
    out.failedName = files.FailedName();
    out.why = files.FailedWhy();
    // What a failed export wrote goes before the pupil is told.
    files.Discard();
    return out;
}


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

// What the pupil is told of a failed export: the file that could not be
// written and why, where they are known.
QString FailureMessage(const ExportOutcome& done, const QString& pageFolder) {
    const QString failed = QStringLiteral("ホームページを作成できませんでした。");
    if (!done.held.isEmpty()) return HeldOpenMessage(failed, pageFolder + done.held);
    QString text = failed + QStringLiteral("\r\n") +
                   (done.failedName.isEmpty()
                        ? pageFolder
                        : QStringLiteral("「%1」を書きこめませんでした。").arg(pageFolder + done.failedName));
    if (!done.why.isEmpty()) text += QStringLiteral("\r\n") + done.why;
    return text;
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

    ExportOutcome done;
    {
        // The folder is often on the share, a card's sound may be a long
        // recording: the window goes on painting, the bar moving on the
        // box, and what the pupil clicks meanwhile is not done afterwards.
        const platform::Waiting exporting{QString(), platform::Calls::Aside};
        done = WriteExport(x, n, pageFolder);
    }

    platform::Canvas& panel = platform::CanvasOf(kForm1, QStringLiteral("Picture2"));
    panel.Line(0, 0, 800, 600, platform::RGB(128, 192, 192), platform::LineKind::FilledBox);
    if (hooks.RedrawCardPanel) hooks.RedrawCardPanel();
    if (!done.ok) {
        platform::MsgBox(FailureMessage(done, pageFolder));
        return;
    }
    const QStringList& soundsLeft = done.soundsLeft;
    if (!soundsLeft.isEmpty()) {
        platform::MsgBox(QStringLiteral("ホームページを作成しました。つぎの音はコピーできませんでした。\r\n") +
                             platform::ShownNames(soundsLeft, QStringLiteral("\r\n")),
                         platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
        return;
    }
    platform::Beep();
}

}  // namespace output
