#include "output/archives.h"

#include "output/state.h"
#include "platform/archive.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/ownfolder.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"
#include "store/state.h"
#include "store/writers.h"

namespace output {

namespace {

const QString kFilter = QStringLiteral("「きぽりん」圧縮ファイル(*.KPO)|*.KPO;|すべてのファイル|*.*");

QString Choose(const QString& title) {
    const QString folder = hooks.ArchiveFolder ? hooks.ArchiveFolder() : QString();
    return hooks.ChooseFile ? hooks.ChooseFile(title, folder, kFilter, false, {}) : QString();
}

// Empties the work folder; false when a file stays.
bool EmptyWorkFolder() {
    return platform::EmptyOwnFolder(store::folders.WorkFolder);
}

QStringList DefaultFileInfo() {
    QStringList lines{QStringLiteral("ファイル名 ='") + platform::ControlText(QStringLiteral("Form1"), QStringLiteral("Text2")) +
                          u'\'',
                      QStringLiteral("サブタイトル=''")};
    for (int i = 1; i <= 4; ++i) lines << QStringLiteral("タグ(%1)='','','',''").arg(i);
    for (int i = 1; i <= 4; ++i) lines << QStringLiteral("項目(%1)='','','',''").arg(i);
    return lines;
}

// Collects the open file in the work folder; the first failure, or empty.
QString CollectFile() {
    const auto& f = store::folders;
    auto& file = store::openFile;
    const QString work = f.WorkFolder + u'\\';
    if (!EmptyWorkFolder()) return work;
    auto write = [](const QString& path, const QStringList& lines) {
        return platform::WriteTextFile(path, lines) == platform::WriteResult::Ok;
    };
    if (!write(work + QStringLiteral("KIPOMENU.DAT"), {platform::NumberLine(1), file.FileTitle}))
        return work + QStringLiteral("KIPOMENU.DAT");
    store::target.TargetFileFolder = work;
    // Pictures and sounds of the shared folders travel flat, beside the cards.
    store::target.TargetBaseFolder = work;
    platform::TextReader info(f.FilePrefix + QStringLiteral("FILEINF.DAT"));
    if (!write(work + QStringLiteral("NFILEINF.DAT"), info.IsOpen() ? info.Lines() : DefaultFileInfo()))
        return work + QStringLiteral("NFILEINF.DAT");
    QStringList order{platform::NumberLine(file.CardCount)};
    for (int p = 1; p <= file.CardCount && p <= store::kMaxCards; ++p) order << platform::NumberLine(file.CardOrder[p]);
    if (!write(work + QStringLiteral("NFRAME.DAT"), order)) return work + QStringLiteral("NFRAME.DAT");
    for (int p = 1; p <= file.CardCount && p <= store::kMaxCards; ++p) {
        file.CardPosition = int16_t(p);
        store::LoadCard();
        if (store::WriteCardForArchive().flag != 0) return work + QStringLiteral("N_%1.DAT").arg(file.CardOrder[p]);
    }
    file.CardPosition = int16_t(file.CardCount + 1);
    return QString();
}

}  // namespace

void mnumakekpo_Click() {
    const QString path = Choose(QStringLiteral("「きぽりん」圧縮ファイル　(保存）"));
    if (path.isEmpty()) return;
    if (platform::MsgBox(path + QStringLiteral(" を 作成してよろしいですか？"), platform::MsgButtons::YesNo) !=
        platform::MsgAnswer::Yes)
        return;
    state.ArchiveSavePath = path;
    const QString failed = CollectFile();
    if (!failed.isEmpty()) {
        platform::MsgBox(QStringLiteral("圧縮ファイルを作成できませんでした。\r\n") + failed);
        return;
    }
    const QString work = store::folders.WorkFolder + u'\\';
    QList<platform::ArchiveMember> members;
    for (const QString& name : platform::ListFiles(work)) members.append({name, work + name});
    const platform::WriteArchiveResult r = platform::WriteArchive(path, members);
    if (!r.ok) platform::MsgBox(QStringLiteral("圧縮ファイルを作成できませんでした。\r\n") + r.error);
}

void mnuopenkpo_Click() {
    EmptyWorkFolder();
    const QString path = Choose(QStringLiteral("「きぽりん」圧縮ファイル　（開く）"));
    if (path.isEmpty()) return;
    // The shell tells why an archive it was handed cannot be opened.
    if (!hooks.OpenArchive)
        platform::MsgBox(QStringLiteral("圧縮ファイルを開けませんでした。\r\n") + path);
    else
        hooks.OpenArchive(path);
}

}  // namespace output
