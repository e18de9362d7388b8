#include "output/htmlexport.h"

#include "output/busybox.h"
#include "output/htmlpages.h"
#include "output/printpage.h"
#include "output/state.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/gdi.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/fileinfo.h"
#include "store/state.h"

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

// The files one export writes, so that a failed export takes back those it made.
class ExportFiles {
public:
    explicit ExportFiles(QString folder) : folder_(std::move(folder)) {}
    bool Write(const QString& name, const std::function<platform::WriteResult(const QString&)>& write) {
        const QString path = folder_ + name;
        const bool existed = platform::FileExists(path);
        if (write(path) != platform::WriteResult::Ok) return false;
        if (!existed) made_ << path;
        return true;
    }
    void TakeBack() {
        for (const QString& path : made_) platform::RemoveFile(path);
        made_.clear();
    }

private:
    QString folder_;
    QStringList made_;
};

QString ChooseFile(const QString& title, const QString& folder, const QString& filter) {
    return hooks.ChooseFile ? hooks.ChooseFile(title, folder, filter, true) : QString();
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
    QString page;
    qsizetype dot = -1;
    QString pageFolder, pageName;
    for (;;) {
        page = ChooseFile(QStringLiteral("ホームページのファイル名入力"), store::folders.ProgramFolder.left(2) + u'\\',
                          QStringLiteral("ホームページ|*.htm;*.html;|すべて|*.*"));
        if (page.isEmpty()) {
            platform::Beep();
            return;
        }
        const qsizetype slash = page.lastIndexOf(u'\\');
        pageFolder = page.left(slash + 1);
        pageName = page.mid(slash + 1);
        dot = pageName.indexOf(QStringLiteral(".htm"), 0, Qt::CaseInsensitive);
        if (dot > 0 && platform::IsPlainName(pageName)) break;
    }
    if (!hooks.ShowPageTypeDialog || !hooks.ShowPageTypeDialog(page)) {
        platform::Beep();
        return;
    }
    ShowBusyBox(QStringLiteral("【ﾎｰﾑﾍﾟｰｼﾞ作成中】"), 269, 188);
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
    bool ok = true;
    int k = 0;
    for (int p = 1; p <= f.CardCount && p <= store::kMaxCards && ok; ++p) {
        if (f.CardMarks[p] == 0) continue;
        ++k;
        f.CardPosition = int16_t(p);
        store::LoadCard();
        render::rs.CardSoundName.clear();
        render::rs.CardSoundPath.clear();
        render::view.CurrentPrintMode = 2;
        render::DrawCard();
        const QImage area = render::Picture5().image().copy(g.CardLeft + 1, g.CardTop + 1, g.CardWidth, g.CardHeight);
        ok = files.Write(PictureName(x, k), [&](const QString& path) { return platform::SavePicture(area, path); });
        if (ok && !x.listPage) {
            const QImage thumb = area.scaled(120, 65, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            ok = files.Write(ThumbnailName(x, k), [&](const QString& path) { return platform::SavePicture(thumb, path); });
        }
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
        // A sound travels only under one plain name, from a file that is there.
        const QString sound = render::rs.CardSoundName;
        if (ok && !render::rs.CardSoundPath.isEmpty() && platform::IsPlainName(sound) &&
            platform::FileExists(render::rs.CardSoundPath)) {
            ok = files.Write(sound, [&](const QString& path) {
                return platform::CopyFile(render::rs.CardSoundPath, path) ? platform::WriteResult::Ok
                                                                          : platform::WriteResult::Failed;
            });
            card.soundName = sound;
        }
        main << (x.listPage ? ListEntry(x, card) : LinkEntry(x, card));
        if (ok && !x.listPage) {
            const QStringList lines = CardPage(x, card, n);
            ok = files.Write(CardPageName(x, k), [&](const QString& path) { return platform::WriteTextFile(path, lines); });
        }
    }
    main << MainPageFoot(x);
    if (ok) ok = files.Write(pageName, [&](const QString& path) { return platform::WriteTextFile(path, main); });
    render::view.CurrentPrintMode = 0;
    if (ok) {
        const QString menuPath = pageFolder + QStringLiteral("kpomenu.html");
        platform::TextReader old(menuPath);
        // A page of any length keeps all its lines.
        const QStringList menu = MenuPage(old.Lines(), old.IsOpen(), x, store::session.SchoolClassName);
        ok = files.Write(QStringLiteral("kpomenu.html"), [&](const QString& path) { return platform::WriteTextFile(path, menu); });
    }
    if (!ok) files.TakeBack();

    platform::Canvas& panel = platform::CanvasOf(kForm1, QStringLiteral("Picture2"));
    panel.Line(0, 0, 800, 600, platform::RGB(128, 192, 192), platform::LineKind::FilledBox);
    if (hooks.RedrawCardPanel) hooks.RedrawCardPanel();
    if (!ok) {
        platform::MsgBox(QStringLiteral("ホームページを作成できませんでした。\r\n") + pageFolder);
        return;
    }
    platform::Beep();
}

}  // namespace output
