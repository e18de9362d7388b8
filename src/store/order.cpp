#include "store/order.h"

#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "store/card.h"

#include <QImage>
#include <QLockFile>
#include <QRegularExpression>

namespace store {

bool ReadCardOrderFile(const QString& path, QList<int16_t>& numbers, int maxCount) {
    numbers.clear();
    platform::TextReader reader(path);
    if (!reader.IsOpen()) return false;
    // Numbers are read as items: blanks, commas and line ends separate them.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QList<int16_t> items;
    for (const QString& line : reader.Lines()) {
        for (const QString& item : line.split(separators, Qt::SkipEmptyParts))
            items.append(platform::CInt(platform::Val(item)));
    }
    if (items.isEmpty()) return false;
    const int count = items.first();
    if (count < 0 || count > maxCount) return false;
    numbers = items.mid(1, count);
    return numbers.size() == count;
}

bool WriteCardOrderFile(const QString& path, const QList<int16_t>& numbers) {
    QStringList lines;
    lines.reserve(numbers.size() + 1);
    lines.append(platform::NumberLine(numbers.size()));
    for (int16_t n : numbers) lines.append(platform::NumberLine(n));
    return platform::WriteTextFile(path, lines) == platform::WriteResult::Ok;
}

int16_t NewCardNumber(const std::array<int16_t, kMaxCards + 1>& order, int count) {
    for (int n = 1; n <= count; ++n) {
        bool held = false;
        for (int i = 1; i <= count && !held; ++i) held = order[i] == n;
        if (!held) return static_cast<int16_t>(n);
    }
    return static_cast<int16_t>(count + 1);
}

bool SaveBlankThumbnail(const QString& path) {
    QImage image(84, 54, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));  // the window colour of a picture box
    return platform::SavePicture(image, path) == platform::WriteResult::Ok;
}

namespace {

QList<int16_t> OrderList(const std::array<int16_t, kMaxCards + 1>& order, int count) {
    QList<int16_t> list;
    for (int i = 1; i <= count; ++i) list.append(order[i]);
    return list;
}

// The card file of a new card: an empty card with its author and stamps.
QStringList NewCardLines(int number, const QString& author, const QString& stamp) {
    return {
        QStringLiteral("！カード ") + QString::number(number),
        QStringLiteral("＞カードタイトル ''"),
        QStringLiteral("＞著作者 '") + author + QStringLiteral("','") + stamp + QStringLiteral("','") + stamp +
            QStringLiteral("'"),
        QStringLiteral("＞大本の資料情報 '','','',''"),
        QStringLiteral("＞コメント"),
        QStringLiteral("＞メモ"),
        QStringLiteral("！テキスト"),
        QStringLiteral("！表"),
        QStringLiteral("！ボタン"),
        QStringLiteral("！オプション"),
        QStringLiteral("！ビデオ"),
        QStringLiteral("！提示"),
    };
}

}  // namespace

int AddNewCard() {
    if (openFile.CardCount >= kMaxCards) {
        platform::Beep();
        return 1;
    }
    const int16_t number = NewCardNumber(openFile.CardOrder, openFile.CardCount);
    const QString stamp = platform::CardStamp();
    const QString base = folders.FilePrefix + QStringLiteral("_") + QString::number(number);

    // The card file goes first, so that the order file never names a card
    // that is not there; until both are written nothing in memory changes.
    if (platform::WriteTextFile(base + QStringLiteral(".DAT"), NewCardLines(number, session.UserName, stamp)) !=
        platform::WriteResult::Ok)
        return 1;
    // A missing thumbnail only shows as a blank picture; the card stands without it.
    SaveBlankThumbnail(base + QStringLiteral(".BMP"));

    QList<int16_t> order = OrderList(openFile.CardOrder, openFile.CardCount);
    order.append(number);
    if (!WriteCardOrderFile(folders.FilePrefix + QStringLiteral("FRAME.DAT"), order)) return 1;

    openFile.CurrentCardNumber = number;
    openFile.CardCount = static_cast<int16_t>(openFile.CardCount + 1);
    openFile.CardOrder[openFile.CardCount] = number;
    openFile.CardMarks[openFile.CardCount] = 0;
    openFile.CardPosition = openFile.CardCount;

    ClearCard();
    card.CardAuthor = session.UserName;
    card.CardCreated = stamp;
    card.CardUpdated = stamp;
    return 0;
}

int AddTargetCardNumber() {
    target.TargetCardNumber = 0;
    const QString orderPath = target.TargetFileFolder + QStringLiteral("NFRAME.DAT");

    // The other file may lie on the class share, where another machine can
    // give out a number at the same moment: the read and the rewrite are held
    // together under a lock file beside the order file (a lock left by a
    // machine that stopped is taken over after a few seconds).
    QLockFile lock(platform::LocalPath(target.TargetFileFolder + QStringLiteral("NFRAME.LCK")));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(6000)) return 1;

    QList<int16_t> order;
    const bool read = ReadCardOrderFile(orderPath, order);
    target.TargetCardCount = static_cast<int16_t>(order.size());
    for (int i = 0; i < order.size(); ++i) target.TargetCardOrder[i + 1] = order[i];
    if (!read) return 1;
    if (order.size() >= kMaxCards) {
        platform::Beep();
        return 1;
    }

    const int16_t number = NewCardNumber(target.TargetCardOrder, target.TargetCardCount);
    order.append(number);
    if (!WriteCardOrderFile(orderPath, order)) return 1;
    target.TargetCardCount = static_cast<int16_t>(order.size());
    target.TargetCardOrder[target.TargetCardCount] = number;
    target.TargetCardNumber = number;
    return 0;
}

}  // namespace store
