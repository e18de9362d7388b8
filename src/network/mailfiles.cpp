#include "network/mailfiles.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

#include "network/share.h"
#include "network/state.h"
#include "platform/basic.h"
#include "platform/filelock.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/login.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/state.h"

namespace network {

namespace {

// Put the addressee after the code in a drop file's name. A share client
// may list a name otherwise than it was written ("%" as "%25", "@" as "%40"),
// and a share refuses some characters outright: the addressee is written as
// the hexadecimal digits of its UTF-8 bytes after "~", which every share
// keeps and lists as written. Older machines wrote the name itself after
// "-"; their drops are still read, and they take a drop of ours by its
// machine number alone.
constexpr QChar kAddresseeMark = u'~';
constexpr QChar kOldAddresseeMark = u'-';

QString AddresseeInName(const QString& addressee) {
    return QString::fromLatin1(addressee.toUtf8().toHex().toUpper());
}

// The addressee a drop's name holds after its mark; a part that is no
// encoded name stands for itself, which no pupil's name matches. An older
// machine's name itself comes back from the listing as the client spells it.
QString AddresseeFromName(QChar mark, const QString& part) {
    if (mark == kOldAddresseeMark)
        return part.contains(u'%') ? QUrl::fromPercentEncoding(part.toUtf8()) : part;
    const QByteArray hex = part.toLatin1();
    const bool digits = part.size() % 2 == 0 && std::all_of(part.begin(), part.end(), [](QChar c) {
                            return c.isDigit() || QStringLiteral("ABCDEFabcdef").contains(c);
                        });
    const QByteArray bytes = QByteArray::fromHex(hex);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = decoder(bytes);
    return digits && !decoder.hasError() && !name.isEmpty() ? name : kAddresseeMark + part;
}

const QString kCodeDigits =
    QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

bool SaveRecords(const QString& prefix, const shell::MailTable& table, int count, bool* refused) {
    if (refused) *refused = false;
    const QString path =
        store::folders.UserFolder + prefix + store::session.UserName + QStringLiteral(".TXT");
    // The user may be logged in on two machines at once.
    platform::FileLock lock(path);
    bool written = false;
    const platform::LockResult held = lock.Run([&] {
        written =
            platform::WriteTextFileConfirmed(path, MailRecordLines(table, count),
                                             lock.Confirmation()) == platform::WriteResult::Ok;
    });
    if (held != platform::LockResult::Held) {
        if (refused) *refused = held == platform::LockResult::Failed;
        return false;
    }
    if (refused) *refused = !written;
    return written;
}

}  // namespace

QString TimeCode(const QTime& time) {
    return QString(kCodeDigits.at(time.hour())) + kCodeDigits.at(time.minute()) +
           kCodeDigits.at(time.second());
}

QString MailDateText() { return platform::Now().toString(QStringLiteral("MM-dd-yyyy hh:mm:ss")); }

void ListParticipants(const QString& formName, const QString& listName) {
    platform::ClearControlItems(formName, listName);
    for (int k = 1; k <= net.ParticipantCount; ++k)
        platform::AddControlItem(formName, listName, net.Participants[k][1]);
    net.ParticipantSelected.fill(false);
}

namespace {

// When the share last wrote a file, in ms; -1 where it cannot be told. Looked
// at only for a pupil several machines list: on a share each look is a
// round trip.
qint64 WrittenAt(const QString& windowsPath) {
    const QDateTime written = QFileInfo(platform::LocalPath(windowsPath)).lastModified();
    return written.isValid() ? written.toMSecsSinceEpoch() : -1;
}

}  // namespace

void FillParticipants(const QString& formName, const QString& listName) {
    int count = 0;
    const QString folder = store::folders.NetworkRoot + QStringLiteral("SANKASYA\\");
    // One listing instead of a hundred opens; machines are still taken in rising order.
    QSet<QString> present;
    for (const QString& name : platform::ListFiles(folder, QStringLiteral("RIYOSYA*.DAT")))
        present.insert(name.toUpper());
    struct Entry {
        int machine;
        QString name;
        QString file;
        QString inbox;
    };
    QList<Entry> entries;
    // Where a pupil is listed by several machines, the latest login: an
    // entry left by a machine switched off while its pupil was logged in
    // would list them twice and take their mail. The latest is told by the
    // time the share gave the files, which every machine sees alike; the
    // time a login wrote in its file is its own machine's clock.
    QHash<QString, qsizetype> latest;
    for (int m = 0; m <= 99; ++m) {
        const QString file = QStringLiteral("RIYOSYA%1.DAT").arg(m);
        if (!present.contains(file)) continue;
        platform::TextReader r(folder + file);
        QString first;
        if (!r.IsOpen() || !r.ReadLine(first)) continue;
        const QString name = shell::DelimitedField(first);
        if (name.isEmpty()) continue;
        // The class inbox the login named; any other name (a full-width digit,
        // a class no button has) is an inbox nobody reads, and the friend gets
        // the file in the sender's class, as from a file of three lines.
        QString date, time, inbox;
        const bool stamped = r.ReadLine(date) && r.ReadLine(time);
        if (!stamped || !r.ReadLine(inbox) || !shell::IsLoginClassInbox(inbox)) inbox.clear();
        const Entry entry{m, name, file, inbox};
        const QString key = name.toCaseFolded();
        const auto seen = latest.constFind(key);
        if (seen == latest.cend()) {
            latest.insert(key, entries.size());
            entries << entry;
        } else if (WrittenAt(folder + file) > WrittenAt(folder + entries[*seen].file)) {
            entries[*seen] = entry;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.machine < b.machine; });
    for (const Entry& e : entries) {
        ++count;
        net.Participants[count] = {e.inbox, e.name, QString::number(e.machine)};
    }
    net.ParticipantCount = static_cast<int16_t>(count);
    net.ParticipantSelected.fill(false);
    if (!listName.isEmpty()) ListParticipants(formName, listName);
}

QStringList MailRecordLines(const shell::MailTable& table, int count) {
    QStringList lines;
    for (int r = 1; r <= count && r <= shell::kMaxMailRecords; ++r) {
        const auto& row = table[r];
        lines << row[0] << row[1] << row[2] << row[4];
        // The body with one more line end; a body line reading "//END" would
        // end the record early, so it is written with a full-width slash.
        QStringList body = platform::SplitLines(row[3]);
        if (row[3].isEmpty() || row[3].endsWith(u'\n') || row[3].endsWith(u'\r')) body << QString();
        for (QString& line : body) {
            if (line == QStringLiteral("//END")) line = QStringLiteral("／/END");
        }
        lines << body;
        lines << QStringLiteral("//END");
    }
    return lines;
}

bool SaveReceivedRecords(bool* refused) {
    return SaveRecords(QStringLiteral("MAILREC_"), shell::mail.ReceivedMails,
                       shell::mail.ReceivedMailCount, refused);
}

bool SaveSentRecords() {
    return SaveRecords(QStringLiteral("sMAILREC_"), shell::mail.SentMails,
                       shell::mail.SentMailCount, nullptr);
}

bool WriteDropFile(const QString& to, const QString& addressee, const QString& code,
                   const QString& title, const QString& sender, const QString& body) {
    QStringList lines = {title, sender};
    lines << platform::SplitLines(body);
    const QString base =
        QStringLiteral("MAIL_") + to + u'_' + shell::state.MachineNumber + u'_' + code;
    for (int n = 1; n <= 100; ++n) {
        const QString plain = base + (n == 1 ? QString() : QStringLiteral("_%1").arg(n));
        QString name = plain + kAddresseeMark + AddresseeInName(addressee) + QStringLiteral(".TXT");
        if (addressee.isEmpty() || !platform::NameWindowsHolds(name))
            name = plain + QStringLiteral(".TXT");
        if (!platform::NameWindowsHolds(name)) return false;
        const QString path = MailFolder() + name;
        if (platform::FileExists(path)) continue;
        if (PublishTextFile(path, lines)) return true;
        if (!platform::FileExists(path)) return false;  // not a race lost: the share refuses
    }
    return false;
}

QString DropAddressee(const QString& name) {
    // The mark is looked for after MAIL_<to>_<from>_ and the code's three
    // characters; the counter holds none.
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i) {
        at = name.indexOf(u'_', at + 1);
        if (at < 0) return QString();
    }
    qsizetype mark = at + 4;
    while (mark < name.size() && name[mark] != kAddresseeMark && name[mark] != kOldAddresseeMark)
        ++mark;
    if (mark >= name.size() || !name.endsWith(QStringLiteral(".TXT"), Qt::CaseInsensitive))
        return QString();
    return AddresseeFromName(name[mark], name.mid(mark + 1, name.size() - mark - 5));
}

bool ReadDropFile(const QString& path, DropMail& mail) {
    platform::TextReader r(path);
    if (!r.IsOpen() || r.Lines().size() < 2) return false;
    mail.title = r.Lines().at(0);
    mail.sender = r.Lines().at(1);
    mail.body.clear();
    for (qsizetype i = 2; i < r.Lines().size(); ++i)
        mail.body += r.Lines().at(i) + QStringLiteral("\r\n");
    return true;
}

void AppendMailRow(shell::MailTable& table, int16_t& count, const std::array<QString, 5>& row) {
    if (count >= shell::kMaxMailRecords) {
        // The oldest mail already read gives way; when all are unread, the oldest.
        int drop = 1;
        for (int r = 1; r <= count; ++r) {
            if (table[r][4] != kUnread) {
                drop = r;
                break;
            }
        }
        for (int r = drop; r < count; ++r) table[r] = table[r + 1];
        count = static_cast<int16_t>(count - 1);
    }
    table[++count] = row;
}

}  // namespace network
