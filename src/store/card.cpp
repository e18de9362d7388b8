#include "store/card.h"

#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/filelock.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/refusals.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "store/linkedfolder.h"
#include "store/order.h"
#include "store/state.h"
#include "store/unsaved.h"

namespace store {

CurrentCard card;

namespace {

const QString kCardHead = QStringLiteral("！カード");
const QString kBackgroundHead = QStringLiteral("！背景");
const QString kTitleHead = QStringLiteral("＞カードタイトル");
const QString kAuthorHead = QStringLiteral("＞著作者");
const QString kSourcesHead = QStringLiteral("＞大本の資料情報");
const QString kTagsHead = QStringLiteral("＞タグ");
const QString kItemsHead = QStringLiteral("＞項目");
const QString kCommentHead = QStringLiteral("＞コメント");
const QString kMemoHead = QStringLiteral("＞メモ");

// The seven sections in file order.
enum Section { kText, kTable, kButtons, kOptions, kCardLines, kAnswers, kGame, kSectionCount };

const QString& SectionHead(int s) {
    static const QString heads[kSectionCount] = {
        QStringLiteral("！テキスト"), QStringLiteral("！表"),   QStringLiteral("！ボタン"),
        QStringLiteral("！オプション"), QStringLiteral("！提示"), QStringLiteral("！回答"),
        QStringLiteral("！ゲーム"),
    };
    return heads[s];
}

// The section whose head a line starts with, from `first` on; -1 when none.
int SectionOf(const QString& line, int first) {
    for (int s = first; s < kSectionCount; ++s) {
        if (line.startsWith(SectionHead(s))) return s;
    }
    return -1;
}

// Where each section keeps its lines.
struct SectionSlot {
    QString* lines;
    int16_t* count;
    int capacity;
    bool keepsEmptyLines;
};

SectionSlot Slot(int s) {
    switch (s) {
        case kText: return {card.TextLines.data(), &card.TextLineCount, kMaxTextLines, true};
        case kTable: return {card.TableLines.data(), &card.TableLineCount, kMaxTableLines, true};
        case kButtons: return {card.LinkButtons.data(), &card.LinkButtonCount, kMaxLinkButtons, true};
        case kOptions: return {card.OptionLines.data(), &card.OptionLineCount, kMaxOptionLines, true};
        case kCardLines: return {card.CardLines.data(), &card.CardLineCount, kMaxCardLines, false};
        case kAnswers: return {card.AnswerLines.data(), &card.AnswerCount, kMaxAnswerLines, false};
        default: return {card.GameLines.data(), &card.GameLineCount, kMaxGameLines, false};
    }
}

// Reads quoted values of a header line. Each value lies between the next "'"
// (from `from`, 0-based) and the one after it. Returns false when a value has
// no closing quote; stops quietly when no further value starts.
bool QuotedValues(const QString& line, int from, QString* const* values, int count, bool needFirst) {
    int p = from;
    for (int i = 0; i < count; ++i) {
        const int open = line.indexOf(u'\'', p);
        if (open < 0) return !(needFirst && i == 0);
        const int close = line.indexOf(u'\'', open + 1);
        if (close < 0) return false;
        *values[i] = line.mid(open + 1, close - open - 1);
        p = close + 1;
    }
    return true;
}

void AppendTextLine(QString& text, const QString& line) {
    if (line.isEmpty()) return;
    text += line;
    text += QStringLiteral("\r\n");
}

// The tag or item line: every value up to the last non-empty one, then ''.
QString ValueListLine(const QString& head, const std::array<QString, 5>& values) {
    int last = 0;
    for (int i = 1; i <= 4; ++i) {
        if (!values[i].isEmpty()) last = i;
    }
    QString line = head;
    for (int i = 1; i <= last; ++i) line += u'\'' + values[i] + QStringLiteral("',");
    return line + QStringLiteral("''");
}

void ShowLoadedTitle() {
    platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Label6"),
                             QString::number(openFile.CardPosition) + u' ' + card.CardTitle);
    platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Text3"), card.CardTitle);
    platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Text20"), card.CardTitle);
}

}  // namespace

QString CardFilePath(int number) { return folders.FilePrefix + u'_' + QString::number(number) + QStringLiteral(".DAT"); }

void ClearCard() {
    card.CardTitle.clear();
    card.CardBackground.clear();
    for (int i = 1; i <= 4; ++i) {
        card.CardSources[i].clear();
        card.CardTags[i].clear();
        card.CardItems[i].clear();
    }
    card.CardComment.clear();
    card.CardMemo.clear();
    card.PendingText.clear();
    card.CardCreated = platform::CardStamp();
    card.CardUpdated = card.CardCreated;
    card.TextLines.fill(QString());
    card.TableLines.fill(QString());
    card.LinkButtons.fill(QString());
    card.OptionLines.fill(QString());
    card.CardLines.fill(QString());
    card.AnswerLines.fill(QString());
    card.GameLines.fill(QString());
    card.UndoLines.fill(QString());
    card.TextLineCount = card.TableLineCount = card.LinkButtonCount = card.OptionLineCount = 0;
    card.CardLineCount = card.AnswerCount = card.GameLineCount = 0;
    card.VideoCount = card.MovingStampCount = 0;
    card.Damaged = false;
}

namespace {

void NoteSeenLocal(const QString& local, std::optional<QByteArray> bytes) {
    card.SeenFilePath = local;
    card.SeenFileBytes = std::move(bytes);
}

void NoteSeen(const QString& path, std::optional<QByteArray> bytes) {
    NoteSeenLocal(platform::LocalPath(path), std::move(bytes));
}

}  // namespace

static CardReadResult ReadInto(const QString& path) {
    CardReadResult result;
    ClearCard();
    card.CurrentTransition.clear();
    QByteArray raw;
    std::optional<platform::TextReader> read;
    // Inside a wait the read and the look at its path go to the helper thread
    // at once, or are made here on this machine's disks.
    platform::RunReadStep(path, [&] {
        read.emplace(path, &raw);
        NoteSeen(path, read->IsOpen() ? std::optional<QByteArray>(raw) : std::nullopt);
    });
    platform::TextReader& reader = *read;
    if (!reader.IsOpen()) return result;
    result.opened = true;
    if (reader.HadInvalidBytes()) {
        result.damaged = true;
        result.problem = QStringLiteral("読めない文字があります。");
    }
    auto fail = [&](const QString& problem) {
        result.damaged = true;
        result.problem = problem;
        return result;
    };
    auto normalEnd = [&] {
        result.normalEnd = true;
        return result;
    };
    const QString truncated = QStringLiteral("ファイルが途中で終わっています。");
    const QString badQuote = QStringLiteral("引用符が閉じていない行があります。");

    QString line;
    bool commentMode = false;
    bool memoMode = false;
    int section = -1;
    if (!reader.ReadLine(line)) return normalEnd();  // an empty file is an empty card
    // Header phase: heads are matched before content.
    while (section < 0) {
        if (line.startsWith(kCardHead)) {
            const int comma = line.indexOf(u',', 4);
            if (comma >= 0) card.CurrentTransition = line.mid(comma + 1);
            if (!reader.ReadLine(line)) return fail(truncated);
            continue;
        }
        if (line.startsWith(kBackgroundHead)) {
            const int open = line.indexOf(u'\'', 3);
            if (open < 0) {
                card.CardBackground.clear();
            } else {
                const int close = line.indexOf(u'\'', open + 1);
                if (close < 0) return fail(badQuote);
                card.CardBackground = line.mid(open + 1, close - open - 1);
            }
            if (!reader.ReadLine(line)) return fail(truncated);
            continue;
        }
        const int s = SectionOf(line, 0);
        if (s >= 0) {
            section = s;
            break;
        }
        if (line.startsWith(kTitleHead)) {
            QString* v[] = {&card.CardTitle};
            if (!QuotedValues(line, 8, v, 1, true)) return fail(badQuote);
        } else if (line.startsWith(kAuthorHead)) {
            QString* v[] = {&card.CardAuthor, &card.CardCreated, &card.CardUpdated};
            if (!QuotedValues(line, 4, v, 3, true)) return fail(badQuote);
        } else if (line.startsWith(kSourcesHead)) {
            QString* v[] = {&card.CardSources[1], &card.CardSources[2], &card.CardSources[3], &card.CardSources[4]};
            if (!QuotedValues(line, 8, v, 4, true)) return fail(badQuote);
        } else if (line.startsWith(kTagsHead)) {
            QString* v[] = {&card.CardTags[1], &card.CardTags[2], &card.CardTags[3], &card.CardTags[4]};
            if (!QuotedValues(line, 3, v, 4, false)) return fail(badQuote);
        } else if (line.startsWith(kItemsHead)) {
            QString* v[] = {&card.CardItems[1], &card.CardItems[2], &card.CardItems[3], &card.CardItems[4]};
            if (!QuotedValues(line, 3, v, 4, false)) return fail(badQuote);
        } else if (line.startsWith(kCommentHead)) {
            commentMode = true;
            memoMode = false;
        } else if (line.startsWith(kMemoHead)) {
            memoMode = true;
            commentMode = false;
        } else if (commentMode) {
            AppendTextLine(card.CardComment, line);
        } else if (memoMode) {
            AppendTextLine(card.CardMemo, line);
        }
        if (!reader.ReadLine(line)) return normalEnd();
    }

    // Sections, in their fixed order; only a later head starts a section.
    auto enter = [&](int s) {
        if (section == kAnswers && card.AnswerCount > 0) --card.AnswerCount;  // the type line is no answer
        section = s;
        if (section >= kAnswers) result.reachedAnswers = true;
    };
    auto leave = [&] { enter(section); };
    enter(section);
    while (true) {
        // The line after a head. Every card without a game ends right after the
        // "！ゲーム" head; a file that ends after an earlier head lost its later ones.
        if (!reader.ReadLine(line)) {
            leave();
            if (section < kCardLines) return fail(truncated);
            return result;
        }
        while (true) {
            const int next = section + 1 < kSectionCount ? SectionOf(line, section + 1) : -1;
            if (next >= 0) {
                enter(next);
                break;
            }
            const SectionSlot slot = Slot(section);
            if (!line.isEmpty() || slot.keepsEmptyLines) {
                if (*slot.count >= slot.capacity) {
                    leave();
                    return fail(QStringLiteral("行の数が多すぎます。"));
                }
                ++*slot.count;
                slot.lines[*slot.count] = line;
            }
            if (!reader.ReadLine(line)) {
                leave();
                return normalEnd();
            }
        }
    }
}

CardReadResult ReadCardFile(const QString& path) {
    const CardReadResult r = ReadInto(path);
    card.Damaged = r.damaged;
    return r;
}

CardReadResult LoadCard() {
    ClearCard();
    card.CurrentTransition.clear();
    const int position = openFile.CardPosition;
    openFile.CurrentCardNumber = (position >= 1 && position <= kMaxCards) ? openFile.CardOrder[position] : 0;
    platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Label6"), QString());
    platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Text3"), QString());
    const CardReadResult r = ReadCardFile(CardFilePath(openFile.CurrentCardNumber));
    if (r.ShowsTitle()) ShowLoadedTitle();
    // A card that could not be read whole is kept from being saved over its file unasked.
    if (r.damaged) {
        platform::MsgBox(QStringLiteral("カードのファイルが壊れているため、一部しか読み込めませんでした。") + u'\n' + r.problem,
                         platform::MsgButtons::Ok, QStringLiteral("エラーメッセージ"), platform::MsgIcon::Exclamation);
    }
    return r;
}

QStringList CardFileLines(int number, bool untilCardLines) {
    QStringList out;
    QString first = kCardHead + u' ' + QString::number(number);
    if (!card.CurrentTransition.isEmpty()) first += u',' + card.CurrentTransition;
    out << first;
    if (!card.CardBackground.isEmpty()) out << kBackgroundHead + QStringLiteral(" '") + card.CardBackground + u'\'';
    out << kTitleHead + QStringLiteral(" '") + card.CardTitle + u'\'';
    out << kAuthorHead + QStringLiteral(" '") + card.CardAuthor + QStringLiteral("','") + card.CardCreated +
               QStringLiteral("','") + card.CardUpdated + u'\'';
    out << kSourcesHead + QStringLiteral(" '") + card.CardSources[1] + QStringLiteral("','") + card.CardSources[2] +
               QStringLiteral("','") + card.CardSources[3] + QStringLiteral("','") + card.CardSources[4] + u'\'';
    out << kCommentHead;
    out << card.CardComment;  // its own line ends stay inside; the writer adds one more
    out << ValueListLine(kTagsHead, card.CardTags);
    out << ValueListLine(kItemsHead, card.CardItems);
    out << kMemoHead;
    out << card.CardMemo;
    auto section = [&](int s, const QString* lines, int count) {
        out << SectionHead(s);
        for (int i = 1; i <= count; ++i) out << lines[i];
    };
    section(kText, card.TextLines.data(), card.TextLineCount);
    section(kTable, card.TableLines.data(), card.TableLineCount);
    section(kButtons, card.LinkButtons.data(), card.LinkButtonCount);
    section(kOptions, card.OptionLines.data(), card.OptionLineCount);
    section(kCardLines, card.CardLines.data(), card.CardLineCount);
    if (untilCardLines) return out;
    section(kAnswers, card.AnswerLines.data(), card.AnswerCount > 0 ? card.AnswerCount + 1 : 0);
    section(kGame, card.GameLines.data(), card.GameLineCount);
    return out;
}

namespace {

void TellUnsavedCharacters(const QString& lost) {
    if (lost.isEmpty()) return;
    platform::MsgBox(RefusedCharactersLine(lost) + u'\n' + kUnsavedCharactersNote, platform::MsgButtons::Ok,
                     QStringLiteral("ファイル保存メッセージ"), platform::MsgIcon::Exclamation);
}

// The folder on the way to the file `windowsPath` that leads out of the
// drives (a link, where every folder before it stays inside), empty where
// none does: then the file itself is the link.
QString FolderLinkedOutside(const QString& windowsPath) {
    return platform::FolderLinkedOutOfDrives(windowsPath.left(windowsPath.lastIndexOf(u'\\')));
}

// What the user is told of a card write that did not go through, with the
// card file's messages; true when the write is to be tried again.
bool AskAfterFailedWrite(platform::WriteResult r, const QString& path, const QString& driveText,
                         LinkRefusal* linkRefusal) {
    switch (r) {
        case platform::WriteResult::Ok: return false;
        case platform::WriteResult::ReadOnly: {
            const platform::MsgAnswer a = platform::MsgBox(
                QStringLiteral("既にﾌｧｲﾙがあり、読み込み専用ﾌｧｲﾙになっています。上書きします。"),
                platform::MsgButtons::YesNo);
            if (a != platform::MsgAnswer::Yes) return false;
            if (!platform::IsReadOnly(path) || !platform::ClearReadOnly(path)) {
                platform::MsgBox(QStringLiteral("このﾌｧｲﾙは書き出しできません。"));
                return false;
            }
            return true;
        }
        case platform::WriteResult::WriteProtected: {
            // A folder or file this account may not write, on a drive that
            // takes writes: named, for the teacher to mend.
            if (const QString told = platform::RefusedWriteMessage(path); !told.isEmpty()) {
                platform::MsgBox(told);
                return false;
            }
            // The user may put the protection off and retry, or give up.
            const platform::MsgAnswer a = platform::MsgBox(
                QStringLiteral("データドライブ") + driveText.left(2) + QStringLiteral("が書き込み禁止です。"),
                platform::MsgButtons::RetryCancel);
            return a != platform::MsgAnswer::Cancel;
        }
        case platform::WriteResult::Failed:
            platform::MsgBox(QStringLiteral("ファイルに書き込めませんでした。ディスクの空きや書き込み先を確かめてください。"));
            return false;
        case platform::WriteResult::Busy:
            platform::MsgBox(kCardInUseMessage);
            return false;
        case platform::WriteResult::LinkOutside: {
            // A link a classmate made on the share is never written through to a file of the
            // user's.
            // A look at each folder on the way, inside the save's wait.
            QString folder;
            platform::RunStep([&] { folder = FolderLinkedOutside(path); });
            if (!folder.isEmpty()) {
                platform::MsgBox(LinkedFolderMessage(folder, kCardsNotSavedThere));
                if (linkRefusal) *linkRefusal = LinkRefusal::Folder;
                return false;
            }
            platform::MsgBox(QStringLiteral(
                "このファイルはドライブの外を指すリンクになっているため、保存できません。"));
            if (linkRefusal) *linkRefusal = LinkRefusal::CardFile;
            return false;
        }
    }
    return false;
}

}  // namespace

platform::WriteResult WriteTypedLines(const QString& path, const QStringList& lines,
                                      bool replaceLink, const platform::PutConfirm& confirm) {
    bool lossy = false;
    const platform::WriteResult r =
        platform::WriteLocalFile(platform::LocalPath(path), platform::TextFileBytes(lines, &lossy),
                                 nullptr, replaceLink, confirm);
    if (r == platform::WriteResult::Ok && lossy)
        TellUnsavedCharacters(platform::UnencodableCharacters(lines.join(u'\n')));
    return r;
}

int WriteCardLines(const QString& path, const QStringList& lines, const QString& driveText,
                   bool replaceLink, LinkRefusal* linkRefusal, const platform::PutConfirm& confirm) {
    if (linkRefusal) *linkRefusal = LinkRefusal::None;
    bool stopped = false;
    platform::PutConfirm put;
    if (confirm)
        put = [&] {
            stopped = !confirm();
            return !stopped;
        };
    while (true) {
        const platform::WriteResult r = WriteTypedLines(path, lines, replaceLink, put);
        if (r == platform::WriteResult::Ok) return 0;
        if (r == platform::WriteResult::Failed && stopped) return 1;
        if (!AskAfterFailedWrite(r, path, driveText, linkRefusal)) return 1;
    }
}

int WriteCard() { return WriteCardFile(LinkedCardFile::Refuse, nullptr); }

namespace {

// After a save found the card's file changed elsewhere: whether the card
// goes to a new card (the file's order and the card's place in it follow).
// A card that cannot be added is told as the new-card slot tells it.
bool KeepAsNewCard(bool removed) {
    const platform::MsgAnswer a =
        platform::MsgBox(removed ? kCardRemovedElsewhereMessage : kCardChangedElsewhereMessage,
                         platform::MsgButtons::YesNo, QStringLiteral("ファイル保存メッセージ"),
                         platform::MsgIcon::Question);
    if (a != platform::MsgAnswer::Yes) return false;
    // Cards removed elsewhere meanwhile are not put back into the order.
    ReadOpenFileOrderAgain();
    const bool full = openFile.CardCount >= kMaxCards;
    const CurrentCard kept = card;
    const int added = AddNewCard();
    if (added == kOrderFileBusy) platform::MsgBox(platform::LockBusyMessage(kCardFileBusyMessage));
    if (added == kOrderFileInUse) platform::MsgBox(platform::kFileInUseMessage);
    if (added == kCardNotAdded && !full)
        platform::MsgBox(LockRefusedMessage(kCardNotWrittenMessage, kCardsNotSavedThere));
    if (added == kOrderFileBusy || added == kOrderFileInUse || added == kCardNotAdded) return false;
    // The new card's file, just made, is the one this card now goes to.
    card = kept;
    const QString local = platform::LocalPath(CardFilePath(openFile.CurrentCardNumber));
    NoteSeenLocal(local, platform::ReadLocalFile(local));
    return true;
}

// How one put of the current card over its file went.
struct CardPut {
    enum Outcome { NotWritten, Written, ChangedElsewhere, RemovedElsewhere } outcome = NotWritten;
    platform::WriteResult result = platform::WriteResult::Failed;
    QString lost;  // characters written as "?"
};

// Compares the card's file with what this machine last read or wrote of it
// and, unchanged, puts the card in its place, asking `confirm` right before.
// Under the file's lock nothing lands between the compare and the put.
// `local`: the card's file, resolved once for the save (each resolution is
// a look at every folder on the way, a round trip each on a share).
CardPut PutCard(const QString& local, bool replaceLink, const platform::PutConfirm& confirm) {
    CardPut put;
    const std::optional<QByteArray> now = platform::ReadLocalFile(local);
    const auto elsewhere = [&](const std::optional<QByteArray>& file) {
        put.outcome = file ? CardPut::ChangedElsewhere : CardPut::RemovedElsewhere;
    };
    // Another machine saved or removed this card since it was read here.
    if (card.SeenFilePath == local && now != card.SeenFileBytes) {
        elsewhere(now);
        return put;
    }
    card.CardUpdated = platform::CardStamp();
    const QStringList lines = CardFileLines(openFile.CurrentCardNumber);
    bool lossy = false;
    const QByteArray bytes = platform::TextFileBytes(lines, &lossy);
    put.result = platform::WriteLocalFile(local, bytes, nullptr, replaceLink, confirm);
    if (put.result == platform::WriteResult::Ok) {
        put.outcome = CardPut::Written;
        NoteSeenLocal(local, bytes);
        if (lossy) put.lost = platform::UnencodableCharacters(lines.join(u'\n'));
        return put;
    }
    // A put that met another machine's card is told as that, never as a
    // fault of the disk.
    if (put.result == platform::WriteResult::Failed || put.result == platform::WriteResult::Busy) {
        const std::optional<QByteArray> after = platform::ReadLocalFile(local);
        if (after != now) elsewhere(after);
    }
    return put;
}

}  // namespace

int WriteCardFile(LinkedCardFile linked, LinkRefusal* linkRefusal) {
    if (linkRefusal) *linkRefusal = LinkRefusal::None;
    if (card.Damaged) {
        const platform::MsgAnswer a = platform::MsgBox(
            QStringLiteral("このカードは正しく読み込めなかったため、内容の一部が失われています。上書きしますか？"),
            platform::MsgButtons::YesNo, QStringLiteral("ファイル保存メッセージ"));
        if (a != platform::MsgAnswer::Yes) return 1;
        card.Damaged = false;
    }
    const bool replaceLink = linked == LinkedCardFile::ReplaceLink;
    while (true) {
        const QString path = CardFilePath(openFile.CurrentCardNumber);
        CardPut put;
        QString busy;
        // Two machines saving one card take turns: the second compares
        // after the first one's put and is asked. No question is asked
        // while the lock is held. Inside a wait the locked put is handed to
        // the helper thread whole.
        platform::RunStep([&] {
            platform::FileLock lock(path);
            const QString& local = lock.DataPath();
            // Refused before the lock is made or the card read where a
            // link out of the drives leads: its folder by the lock's own
            // check, which the put then goes by, the card's file by a look
            // at its name.
            const platform::TargetFolder& folder = lock.Folder();
            if (!folder.Inside() || platform::WriteLeadsOutOfDrives(local, folder, replaceLink)) {
                put.result = platform::WriteResult::LinkOutside;
                return;
            }
            const platform::LockResult locked =
                lock.Run([&] { put = PutCard(local, replaceLink, lock.Confirmation()); });
            if (locked == platform::LockResult::Busy) {
                lock.Release();
                busy = platform::LockBusyMessage(kCardSaveBusyMessage);
                return;
            }
            // Where no lock can be made the write itself tells why.
            if (locked == platform::LockResult::Failed) put = PutCard(local, replaceLink, {});
        });
        if (!busy.isEmpty()) {
            platform::MsgBox(busy);
            return 1;
        }
        switch (put.outcome) {
            case CardPut::Written:
                TellUnsavedCharacters(put.lost);
                return 0;
            case CardPut::ChangedElsewhere:
            case CardPut::RemovedElsewhere:
                if (!KeepAsNewCard(put.outcome == CardPut::RemovedElsewhere)) return 1;
                continue;
            case CardPut::NotWritten:
                if (!AskAfterFailedWrite(put.result, path, folders.CurrentFolder, linkRefusal)) return 1;
                continue;
        }
    }
}

void TakeUndoCopy() {
    for (int i = 1; i <= card.CardLineCount; ++i) card.UndoLines[i] = card.CardLines[i];
    card.UndoLineCount = card.CardLineCount;
}

int ReserveCommandLine() {
    if (card.CardLineCount >= kMaxCardLines) return 1;
    TakeUndoCopy();
    ++card.CardLineCount;
    return 0;
}

void ShowCardInfo() {
    const QString f = QStringLiteral("Form1");
    platform::SetControlText(f, QStringLiteral("Text1"), card.CardCreated);
    platform::SetControlText(f, QStringLiteral("Text17"), card.CardUpdated);
    platform::SetControlText(f, QStringLiteral("Text3"), card.CardTitle);
    platform::SetControlText(f, QStringLiteral("Text4"), card.CardAuthor);
    for (int i = 1; i <= 4; ++i) {
        platform::SetControlText(f, QStringLiteral("Text%1").arg(4 + i), card.CardSources[i]);
    }
    platform::SetControlText(f, QStringLiteral("Text18"), card.CardMemo);
    platform::SetControlText(f, QStringLiteral("Text9"), card.CardComment);
    for (int k = 0; k <= 3; ++k) {
        platform::SetControlText(f, QStringLiteral("Combo1(%1)").arg(k), card.CardTags[k + 1]);
        platform::SetControlText(f, QStringLiteral("Text19(%1)").arg(k), card.CardItems[k + 1]);
    }
}

}  // namespace store
