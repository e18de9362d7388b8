#include "store/fileinfo.h"

#include "platform/textfile.h"
#include "store/state.h"

namespace store {

FileInfo fileInfo;

namespace {

// The quoted value whose opening quote is the first one at or after `from`;
// `from` moves past its closing quote. False when either quote is missing.
bool NextQuoted(const QString& line, qsizetype& from, QString& value) {
    const qsizetype open = line.indexOf(u'\'', from);
    if (open < 0) return false;
    const qsizetype close = line.indexOf(u'\'', open + 1);
    if (close < 0) return false;
    value = line.mid(open + 1, close - open - 1);
    from = close + 1;
    return true;
}

// The one-character index after the first "(" and where the values begin
// (after the ")" that follows). -1 when the index is out of range.
int LineIndex(const QString& line, qsizetype& valuesFrom) {
    const qsizetype paren = line.indexOf(u'(');
    const QString c = line.mid(paren + 1, 1);
    const int index = (!c.isEmpty() && c[0] >= u'0' && c[0] <= u'9') ? c[0].unicode() - u'0' : 0;
    const qsizetype close = line.indexOf(u')', paren + 1);
    valuesFrom = close + 1;
    return index > 5 ? -1 : index;
}

}  // namespace

void LoadFileInfo() {
    // Entry 5 is not cleared: a line with index 5 fills it, but nothing shows it.
    for (int i = 0; i <= 4; ++i) {
        fileInfo.TagChoices[i].clear();
        fileInfo.ItemNames[i].clear();
        fileInfo.TagCategories[i].clear();
    }
    platform::TextReader reader(folders.FilePrefix + QStringLiteral("FILEINF.DAT"));
    if (!reader.IsOpen()) return;
    QString line;
    while (reader.ReadLine(line)) {
        if (line.startsWith(QStringLiteral("ファイル名"))) continue;
        if (line.startsWith(QStringLiteral("サブタイトル"))) {
            qsizetype from = 0;
            QString value;
            if (NextQuoted(line, from, value)) fileInfo.FileSubtitle = value;
            continue;
        }
        const bool tag = line.startsWith(QStringLiteral("タグ"));
        if (!tag && !line.startsWith(QStringLiteral("項目"))) continue;
        qsizetype from = 0;
        const int i = LineIndex(line, from);
        if (i < 0) return;  // an index above 5 ends the reading
        QString value;
        if (tag) {
            if (!NextQuoted(line, from, value)) return;
            fileInfo.TagChoices[i] = value;
            if (!NextQuoted(line, from, value)) return;
            fileInfo.ItemNames[i] = value;
        } else {
            if (!NextQuoted(line, from, value)) return;
            fileInfo.TagCategories[i] = value;
        }
    }
}

}  // namespace store
