#pragma once
// The current card: the one card held in memory, and its card file
// N_<number>.DAT (CP932, CR LF, header lines then seven sections).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/textfile.h"

namespace store {

constexpr int kMaxTextLines = 100;
constexpr int kMaxTableLines = 105;
constexpr int kMaxLinkButtons = 100;
constexpr int kMaxOptionLines = 100;
constexpr int kMaxCardLines = 1000;
constexpr int kMaxAnswerLines = 20;  // the type line and at most 19 answers
constexpr int kMaxGameLines = 1000;

struct CurrentCard {
    QString CurrentTransition;  // caption of the card's transition; empty for a plain copy
    QString CardBackground;     // background picture name; empty for none
    QString CardTitle;
    QString CardAuthor;
    QString CardCreated;  // stamp "yyyy/mm/dd <hh:mm:ss>"
    QString CardUpdated;  // renewed by every write
    std::array<QString, 5> CardSources;  // 1..4
    QString CardComment;                 // every line followed by CR LF
    std::array<QString, 5> CardTags;     // 1..4
    std::array<QString, 5> CardItems;    // 1..4
    QString CardMemo;                    // every line followed by CR LF

    // Sections in file order; element 0 is never used.
    std::array<QString, kMaxTextLines + 1> TextLines;
    int16_t TextLineCount = 0;
    std::array<QString, kMaxTableLines + 1> TableLines;
    int16_t TableLineCount = 0;
    std::array<QString, kMaxLinkButtons + 1> LinkButtons;
    int16_t LinkButtonCount = 0;
    std::array<QString, kMaxOptionLines + 1> OptionLines;  // carried unchanged
    int16_t OptionLineCount = 0;
    std::array<QString, kMaxCardLines + 1> CardLines;  // drawing commands in drawing order
    int16_t CardLineCount = 0;
    std::array<QString, kMaxAnswerLines + 1> AnswerLines;  // 1: type line, 2..AnswerCount+1: answers
    int16_t AnswerCount = 0;                               // answers only; 0 = no quiz
    std::array<QString, kMaxGameLines + 1> GameLines;
    int16_t GameLineCount = 0;

    // One-level undo copy of CardLines, taken by ReserveCommandLine.
    std::array<QString, kMaxCardLines + 1> UndoLines;
    int16_t UndoLineCount = 0;

    QString PendingText;           // text block being typed
    int16_t VideoCount = 0;        // filled by the renderer
    int16_t MovingStampCount = 0;  // filled by the renderer

    // Set when the card file could not be read whole: the card is not saved
    // over its file without asking.
    bool Damaged = false;
    // The card file last read or written (its path, and the bytes it held;
    // none when there was no file): a save over a file another machine
    // changed since then asks first.
    QString SeenFilePath;
    std::optional<QByteArray> SeenFileBytes;
};

extern CurrentCard card;

// Path of a card file of the open file: FilePrefix + "_" + number + ".DAT".
QString CardFilePath(int number);

void ClearCard();
// Writes the current card to the file of CurrentCardNumber. Returns the flag:
// 0 written, 1 not.
int WriteCard();
// What a card write does when the card's file is a link outside the drives.
enum class LinkedCardFile {
    Refuse,       // the write is refused with its message
    ReplaceLink,  // the link itself is replaced by a plain file; what it named stays
};
// Why a card write was refused as leading out of the drives, if it was.
enum class LinkRefusal {
    None,
    CardFile,  // the card's file is the link: a plain file may take its place
    Folder,    // a folder on its way is: no file put in that folder stays in the drives
};
// WriteCard, saying in `linkRefusal` (when given) whether it was refused as
// leading out of the drives, and through what.
int WriteCardFile(LinkedCardFile linked, LinkRefusal* linkRefusal);
// Makes room for one more command line; 1 when the card is full.
// The undo copy: the card's command lines as they are now, with their count.
void TakeUndoCopy();
int ReserveCommandLine();
// Fills the main window's information boxes from the card.
void ShowCardInfo();

// How a card file read ended.
struct CardReadResult {
    bool opened = false;          // the file could be opened
    bool normalEnd = false;       // read to its end without a failure
    bool reachedAnswers = false;  // the "！回答" head was read before the reading ended
    bool damaged = false;         // the card could not be read whole (see `problem`)
    QString problem;              // what was wrong, for the user
    // The window shows the title after a normal end or a failure at or after "！回答".
    bool ShowsTitle() const { return normalEnd || reachedAnswers; }
};

// Reads a card file into the current card (after ClearCard) with the rules of
// LoadCard; the shared reader of every card file.
CardReadResult ReadCardFile(const QString& path);
// Reads the card at CardPosition of the open file; shows its title. Says how
// the file could be read (a caller that copies the card elsewhere must not
// copy an empty card for one it could not read).
CardReadResult LoadCard();

// The lines of the card file format for the current card, with `number` on
// the first line. `untilCardLines` stops after the "！提示" section.
QStringList CardFileLines(int number, bool untilCardLines = false);

// Typed characters that the card files' code page cannot hold are written as
// "?"; the rest of the card is written as typed and the user is told which
// characters could not be kept, with this text before them.
inline const QString kUnsavedCharactersMessage = QStringLiteral("この文字は保存できません：");
inline const QString kUnsavedCharactersNote = QStringLiteral("「?」に置き換えて保存しました。");

// Writes lines that hold typed text, as WriteTextFile does; when written, but
// with characters that could not be written as typed, tells the user which.
// With `replaceLink` a link at the path is replaced (see WriteLocalFile).
platform::WriteResult WriteTypedLines(const QString& path, const QStringList& lines,
                                      bool replaceLink = false,
                                      const platform::PutConfirm& confirm = {});

// Writes card-file lines to a path with the write messages of the card file:
// the read-only question, the write-protect message naming `driveText`.
// Returns 0 written, 1 not; `linkRefusal` (when given) says whether the file
// was refused as leading out of the drives. A write that `confirm` stopped
// right before its file was put in place says nothing and returns 1.
int WriteCardLines(const QString& path, const QStringList& lines, const QString& driveText,
                   bool replaceLink = false, LinkRefusal* linkRefusal = nullptr,
                   const platform::PutConfirm& confirm = {});

// The question before a save over a card file another machine changed (or
// removed) since it was read; はい keeps the card as a new card.
inline const QString kCardChangedElsewhereMessage = QStringLiteral(
    "このカードは、開いたあとで、ほかのコンピュータで書きかえられました。\n"
    "あなたのカードを、新しいカードとしてファイルの最後に保存しますか。\n"
    "「いいえ」：保存しないで、編集にもどります。");
inline const QString kCardRemovedElsewhereMessage = QStringLiteral(
    "このカードは、開いたあとで、ほかのコンピュータで消されました。\n"
    "あなたのカードを、新しいカードとしてファイルの最後に保存しますか。\n"
    "「いいえ」：保存しないで、編集にもどります。");
// A save that found the card's file held by another machine's save for the
// whole wait.
inline const QString kCardSaveBusyMessage = QStringLiteral(
    "ほかのコンピュータがこのカードを保存しています。しばらくしてから、もう一度保存してください。");
// A save the share refused for the whole wait because other computers had
// the card's file open (reading it to show it).
inline const QString kCardInUseMessage = QStringLiteral(
    "ほかのコンピュータがこのカードを開いているため、保存できませんでした。しばらくしてから、もう一"
    "度保存してください。");

}  // namespace store
