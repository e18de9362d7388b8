/*
 * Reads mail records line by line into a table the caller owns and hands back the count, which the
 * caller must keep beside it; rows past that count are left as they were.
 */
#include "shell/mailrecords.h"

#include "platform/textfile.h"
#include "shell/settings.h"

namespace shell {

MailState mail;

void ResetMailState() { mail = MailState{}; }

int16_t ReadMailRecords(const QString& path, MailTable& table) {
    platform::TextReader r(path);
    if (!r.IsOpen()) return 0;
    int16_t count = 0;
    QString line;
    while (!r.AtEnd()) {
        if (count == kMaxMailRecords) break;
        auto& row = table[++count];
        row = {};
        // A record cut short keeps what was read of it.
        if (!r.ReadLine(row[0]) || !r.ReadLine(row[1]) || !r.ReadLine(row[2])) break;
        if (!r.ReadLine(line)) break;
        row[4] = DelimitedField(line);
        if (row[4].isEmpty()) row[4] = QStringLiteral("　　");
        QString body;
        QString pendingEmpty;
        while (r.ReadLine(line) && line != QStringLiteral("//END")) {
            if (line.isEmpty()) {
                // Blank lines wait here until text follows, so those just before //END are
                // dropped: a, blank, b, blank gives a, blank, b.
                pendingEmpty += QStringLiteral("\r\n");
            } else {
                body += pendingEmpty + line + QStringLiteral("\r\n");
                pendingEmpty.clear();
            }
        }
        row[3] = body;
    }
    return count;
}

}  // namespace shell
