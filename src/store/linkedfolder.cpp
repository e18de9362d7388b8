#include "store/linkedfolder.h"

#include "platform/filelock.h"
#include "store/state.h"

namespace store {

QString LinkedFolderMessage(const QString& windowsFolder, const QString& refused,
                            const QString& step) {
    QString told = u'「' + windowsFolder +
                   QStringLiteral("」は、ドライブの外を指すリンクなので、その中には") + refused +
                   QStringLiteral("。\n");
    if (!step.isEmpty()) return told + step;
    if (folders.DataFolder.startsWith(windowsFolder + u'\\', Qt::CaseInsensitive))
        return told + QStringLiteral(
                          "先生に、「ドライブ・環境設定」で、リンクになっていない登録"
                          "フォルダをえらんでもらってください。");
    return told +
           QStringLiteral(
               "先生に、このリンクを、ドライブの中のふつうのフォルダにかえてもらってください。");
}

QString LockRefusedMessage(const QString& usual, const QString& refused) {
    const QString folder = platform::LockLinkedOutFolder();
    return folder.isEmpty() ? usual : LinkedFolderMessage(folder, refused);
}

}  // namespace store
