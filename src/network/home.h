#pragma once
// The network's buttons on the home screen: the four tabs, posting to the
// board, taking a shared file into my files and removing it.
#include <QString>

namespace network {

// Asked when the file to post is on the board already (posted before, or
// still waiting to be listed); Enter keeps the board as it is.
inline const QString kPostedAgainQuestion =
    QStringLiteral("このファイルは、もうけいじしてあります。もう一度けいじしますか。");
// Told when the selected row names no folder of ours (a broken or foreign row).
inline const QString kCannotPostRowMessage =
    QStringLiteral("このファイルはフォルダ名が正しくないので、けいじできません。");

// Said where the board or the gallery was never put together: only the
// teacher's machine does that.
inline const QString kGatheredByTheTeachersMachine = QStringLiteral(
    "けいじ板とギャラリーは、先生のコンピュータ（番号0）がまとめます。");
// Said where the gallery has no file to send cards to: on the teacher's
// machine, where its 作る makes one, and on the others. A file takes the
// name and class of whoever made it, and only that pupil may send to it: a
// pupil makes their own on the teacher's machine, under the same name and
// class as here.
inline const QString kNoGalleryFileOnTheTeachersMachine = QStringLiteral(
    "ギャラリーには、まだファイルがありません。\n"
    "ホーム画面の「ギャラリー」で「作る」をおして、カードを送るファイルを作ってください。");
inline const QString kNoGalleryFile = QStringLiteral(
    "ギャラリーには、まだファイルがありません。\n"
    "カードを送れるのは、自分の名前で作ったギャラリーのファイルだけです。\n"
    "先生のコンピュータ（番号0）で、いまと同じ名前を入れて同じクラスをえらび、"
    "ホーム画面の「ギャラリー」の「作る」から、自分のファイルを作ってください。");
inline const QString kPostedMessage = QStringLiteral("えらんだファイルをけいじしました。");

// The signs of the steps that wait for the share.
inline const QString kPostingHeading = QStringLiteral("【けいじしています。】");
inline const QString kReadingListHeading = QStringLiteral("【一覧を読んでいます。】");
inline const QString kTakingInHeading = QStringLiteral("【コピーしています。】");
inline const QString kDeletingHeading = QStringLiteral("【消しています。】");

// The tabs: my files, friends' files, the bulletin board, the gallery.
void Command48_Click();
void Command50_Click();
void Command49_Click();
void Command61_Click();

// "けいじする": posts the selected file of my files to the board.
void Command37_Click();

// "私のﾌｧｲﾙに加える" on the board's and the friends' strips.
void Command38_Click();
void Command40_Click();
// "私が けいじしたﾌｧｲﾙを 消す" (board) and "消　す" (friends' files).
void Command31_Click();
void Command47_Click();

}  // namespace network
