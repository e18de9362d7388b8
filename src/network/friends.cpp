#include "network/friends.h"

#include <memory>

#include "network/mailfiles.h"
#include "network/mailwindow.h"
#include "network/share.h"
#include "network/sharecopy.h"
#include "network/state.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/waiting.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/state.h"

namespace network {

namespace {

QString g_inboxRoot;  // the class inbox the send goes to, kept from the opening

}  // namespace

QString ClaimInboxFolder(const QString& inbox, const QString& row, const QString& code) {
    const QString base =
        QStringLiteral("TKIPO_") + shell::state.MachineNumber + u'_' + row + u'_' + code;
    for (int n = 1; n <= 100; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("_%1").arg(n);
        const QString fragment =
            QStringLiteral("TKIPOMENU2_") + name.mid(6) + QStringLiteral(".DAT");
        if (platform::FileExists(inbox + fragment)) continue;
        if (platform::MakeFolder(inbox + name)) return name;
        if (!platform::FolderExists(inbox + name)) return QString();  // the inbox refuses
    }
    return QString();
}

void Command36_Click() {
    auto& c = store::catalogue;
    const int r = SelectedRow();
    if (!store::CatalogueRowUsable(r)) {
        platform::Beep();
        return;
    }
    shell::state.SelectedCatalogueRow = static_cast<int16_t>(r);
    if (c.Catalogue[r][0] != OwnerKey() &&
        platform::MsgBox(QStringLiteral("他の人が作ったファイルです。送りますか。"),
                         platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    store::openFile.FileTitle = c.Catalogue[r][1];
    g_inboxRoot = ClassInbox();
    store::target.TargetFolder = g_inboxRoot;
    platform::SetControlText(kForm17, QStringLiteral("Label2"), store::openFile.FileTitle);
    platform::SetControlChecked(kForm17, QStringLiteral("Check1"), false);
    FillParticipants(kForm17, QStringLiteral("List1"));
    net.MailWaitingFlag = 0;
    if (windowHooks.ShowModal) windowHooks.ShowModal(kForm17);
}

void Form17_Command1_Click() {
    auto& c = store::catalogue;
    const int r = shell::state.SelectedCatalogueRow;
    if (!store::CatalogueRowUsable(r)) return;
    const auto row = c.Catalogue[r];
    const bool tell = platform::ControlChecked(kForm17, QStringLiteral("Check1"));
    const auto selected = net.ParticipantSelected;
    // A click that missed the list chooses nobody: the pupil is told, and
    // the window stays to choose in.
    bool anyone = false;
    for (int k = 0; k < net.ParticipantCount; ++k) anyone = anyone || selected[k];
    if (!anyone) {
        platform::MsgBox(kNoFriendChosenMessage);
        return;
    }
    if (windowHooks.Hide) windowHooks.Hide(kForm17);
    // Reading the file and copying it to each friend on the share take
    // seconds: the window says so at once and goes on painting.
    auto sending = std::make_unique<platform::Waiting>(kSendingHeading, platform::Calls::Aside);
    if (!ReadSourceFile(store::CatalogueFileFolder(r))) {
        sending.reset();
        platform::MsgBox(kCannotReadFile);
        return;
    }
    const QString code = TimeCode(platform::Now().time());
    const QString title = store::openFile.FileTitle;
    const QString me = store::session.UserName;
    QStringList failed;
    for (int k = 0; k < net.ParticipantCount; ++k) {
        if (!selected[k]) continue;
        const QString friendName = net.Participants[k + 1][1];
        const QString m = net.Participants[k + 1][2];
        // The friend looks in its own class's inbox, which may be another
        // class's than the sender's (a teacher and a pupil); a participant
        // file that names none keeps the sender's class.
        const QString& friendClass = net.Participants[k + 1][0];
        const QString classInbox =
            friendClass.isEmpty() ? g_inboxRoot : ClassInboxNamed(friendClass);
        const QString inbox = classInbox + QStringLiteral("NODE") + m + u'\\';
        store::target.TargetFolder = inbox;
        platform::MakeFolder(classInbox);
        platform::MakeFolder(inbox);
        const QString name = ClaimInboxFolder(inbox, QString::number(r), code);
        std::array<QString, store::kCatalogueColumns> record{};
        record[0] = OwnerKey();
        record[1] = title;
        record[2] = name;
        record[3] = row[3];
        record[4] = row[4];
        record[5] = row[5];
        // The file, then the fragment that lists it, then the mail that tells of it.
        const bool ok = !name.isEmpty() && CopyOpenFileTo(inbox + name + u'\\') &&
                        PublishTextFile(inbox + QStringLiteral("TKIPOMENU2_") + name.mid(6) +
                                            QStringLiteral(".DAT"),
                                        FragmentLines(record));
        if (!ok) {
            failed << friendName;
            continue;
        }
        if (tell) {
            const QString body = QStringLiteral("「") + title +
                                 QStringLiteral("」を送りました。\r\n\r\n　　　　") + me +
                                 QStringLiteral("より");
            WriteDropFile(m, friendName, code, me + QStringLiteral(" ファイル送信"), me, body);
        }
    }
    sending.reset();  // the sign goes before the pupil is told
    if (!failed.isEmpty()) {
        platform::MsgBox(platform::ShownNames(failed, QStringLiteral("、"), 1, QStringLiteral("人")) +
                         QStringLiteral("さんに、ファイルを送れませんでした。"));
        return;
    }
    platform::MsgBox(QStringLiteral("えらんだファイルを送りました。"));
}

void Form17_Command2_Click() {
    if (windowHooks.Hide) windowHooks.Hide(kForm17);
}

}  // namespace network
