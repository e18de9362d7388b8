#pragma once
// Class mail on the share: the drop files in MAIL\, the user's record files,
// the time code that names what one send makes, and the participant list.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "shell/mailrecords.h"

namespace network {

// Status words of the mail tables.
inline const QString kUnread = QStringLiteral("未読");
inline const QString kRead = QStringLiteral("　　");
inline const QString kSent = QStringLiteral("====");
// Command titles: the lock and unlock of the screen.
inline const QString kScreenLock = QStringLiteral("！画面表示停止");
inline const QString kScreenUnlock = QStringLiteral("！画面表示再開");

// Told once when the user's folder will not take the mail record.
inline const QString kMailRecordRefused =
    QStringLiteral("あなたのフォルダに書き込めないため、メールを受け取れません。");

// Three characters for the hour, minute and second of `time`.
QString TimeCode(const QTime& time);
// "mm-dd-yyyy hh:mm:ss" of the current time.
QString MailDateText();

// Fills the participant table (and, when given, a list control's items) from
// the share's SANKASYA\RIYOSYA<m>.DAT files, machines 0 to 99 in order.
void FillParticipants(const QString& formName = QString(), const QString& listName = QString());
// Shows the participant table in a list control with nobody chosen.
void ListParticipants(const QString& formName, const QString& listName);

// A mail record file as the login reads it back.
QStringList MailRecordLines(const shell::MailTable& table, int count);
// Rewrites the user's MAILREC_ (received) or sMAILREC_ (sent) file under its
// lock. True when written. `refused`, when given, is set when the user's
// folder would not take the file (not when another machine held the lock).
bool SaveReceivedRecords(bool* refused = nullptr);
bool SaveSentRecords();

// Writes a drop file for the pupil `addressee` on machine `to` into MAIL\:
// MAIL_<to>_<own>_<code>~<addressee's UTF-8 in hexadecimal>.TXT, or, when
// that name is taken (a second send in the same second, or the same time of
// another day still waiting), the same with "_2", "_3", … after the code. The
// addressee is left out where none is given or the name would grow too long;
// older machines take the file by its machine number alone. Written whole
// and renamed in. False when it could not be written.
bool WriteDropFile(const QString& to, const QString& addressee, const QString& code,
                   const QString& title, const QString& sender, const QString& body);
// The pupil a drop file is for, by its name (also as older machines wrote
// it, "-" and the name itself); "" when it names none.
QString DropAddressee(const QString& name);

// A drop file as read: title, sender and body (each line followed by CR LF).
struct DropMail {
    QString title, sender, body;
};
// Reads a drop file; false when it cannot be read or ends before its sender line.
bool ReadDropFile(const QString& path, DropMail& mail);

// Appends a row to a mail table; in a table of 100 rows the oldest read row
// (else the oldest) gives way.
void AppendMailRow(shell::MailTable& table, int16_t& count, const std::array<QString, 5>& row);

}  // namespace network
