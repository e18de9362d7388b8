#include "network/mailwindow.h"

#include "network/mailfiles.h"
#include "network/share.h"
#include "network/state.h"
#include "platform/basic.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/refusals.h"
#include "platform/windowrules.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/linkedfolder.h"
#include "store/state.h"
#include "store/unsaved.h"

namespace network {

WindowHooks windowHooks;

namespace {

const QString kForm1 = QStringLiteral("Form1");
constexpr int kChosen = 0xFFFFC0;
constexpr int kOther = 0xC0C000;

void Set(const char* control, const QString& text) {
    platform::SetControlText(kForm18, QString::fromLatin1(control), text);
}
// A box's text with its lines ended by CR LF, as the mail files keep them.
QString Text(const char* control) {
    QString t = platform::ControlText(kForm18, QString::fromLatin1(control));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

// Colours the four mode buttons with `chosen` marked.
void MarkButton(const char* chosen) {
    for (const char* b : {"Command1", "Command7", "Command4", "Command2"})
        platform::SetControlBackColor(kForm18, QString::fromLatin1(b),
                                      qstrcmp(b, chosen) == 0 ? kChosen : kOther);
}

void SetComposing(bool composing) {
    net.Composing = composing;
    // Sending takes nothing from the home list: a mail written from any tab can be sent.
    platform::SetControlVisible(kForm18, QStringLiteral("Command5"), composing);
    platform::SetControlVisible(kForm18, QStringLiteral("Command6"), composing);
    for (const char* c : {"Command1", "Command2", "Command3", "Command4", "Command7", "List1"})
        platform::SetControlEnabled(kForm18, QString::fromLatin1(c), !composing);
}

// A name padded with ideographic spaces and cut to ten characters.
QString Padded(const QString& name) { return (name + QString(10, QChar(0x3000))).left(10); }

void FillList(bool sent) {
    platform::ClearControlItems(kForm18, QStringLiteral("List1"));
    const int count = sent ? shell::mail.SentMailCount : shell::mail.ReceivedMailCount;
    for (int r = 1; r <= count; ++r)
        platform::AddControlItem(kForm18, QStringLiteral("List1"),
                                 sent ? SentLine(r) : ReceivedLine(r));
}

}  // namespace

QString ReceivedLine(int row) {
    const auto& m = shell::mail.ReceivedMails[row];
    return m[4] + u' ' + m[2] + u' ' + Padded(m[1]) + u' ' + m[0];
}

QString SentLine(int row) {
    const auto& m = shell::mail.SentMails[row];
    return QStringLiteral("　　 ") + m[2] + u' ' + Padded(m[1]) + u' ' + m[0];
}

void SaveReceivedMail() {
    if (!SaveReceivedRecords()) return;
    for (int r = 1; r <= shell::mail.ReceivedMailCount; ++r) {
        if (shell::mail.ReceivedMails[r][4] == kUnread) return;
    }
    platform::SetControlBackColor(kForm1, QStringLiteral("Command51"), 0xFFC0FF);
    net.MailWaitingFlag = 0;
}

void ResetMailWindow() {
    Set("Label2", kReceivedHeader);
    MarkButton("Command1");
    platform::SetControlEnabled(kForm18, QStringLiteral("Command2"), true);
    platform::SetControlEnabled(kForm18, QStringLiteral("Command4"), true);
    SetComposing(false);
    Set("Text1", QString());
    Set("Text2", QString());
    net.MailListMode = 0;
}

void Command51_Click() {
    platform::ClearControlItems(kForm18, QStringLiteral("List1"));
    FillParticipants(kForm18, QStringLiteral("List2"));
    net.MailWaitingFlag = 0;
    FillList(false);
    Set("Label2", kReceivedHeader);
    // A mail that the screen lock interrupted is given back to finish.
    if (!net.DraftTitle.isEmpty() || !net.DraftBody.isEmpty()) {
        MarkButton("Command4");
        SetComposing(true);
        Set("Text2", net.DraftTitle);
        Set("Text1", net.DraftBody);
        net.DraftTitle.clear();
        net.DraftBody.clear();
    }
    if (windowHooks.ShowModal) windowHooks.ShowModal(kForm18);
}

void Form18_Command1_Click() {
    ResetMailWindow();
    FillList(false);
}

void Form18_Command7_Click() {
    Set("Label2", kSentHeader);
    MarkButton("Command7");
    platform::SetControlEnabled(kForm18, QStringLiteral("Command2"), false);
    platform::SetControlEnabled(kForm18, QStringLiteral("Command4"), false);
    Set("Text1", QString());
    Set("Text2", QString());
    FillList(true);
    net.MailListMode = 1;
}

void Form18_List1_Click(int index) {
    const int r = index + 1;
    if (net.MailListMode == 1) {
        if (r < 1 || r > shell::mail.SentMailCount) return;
        Set("Text1", shell::mail.SentMails[r][3]);
        Set("Text2", shell::mail.SentMails[r][0]);
        return;
    }
    if (r < 1 || r > shell::mail.ReceivedMailCount) return;
    auto& row = shell::mail.ReceivedMails[r];
    Set("Text1", row[3]);
    Set("Text2", row[0]);
    row[4] = kRead;
    // The line is replaced in place; the list keeps its other lines.
    FillList(false);
}

void Form18_Command4_Click() {
    MarkButton("Command4");
    SetComposing(true);
    Set("Text1", QString());
    Set("Text2", QString());
}

void Form18_Command2_Click() {
    MarkButton("Command2");
    SetComposing(true);
    QString body = Text("Text1");
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n>"));
    Set("Text1", u'>' + body);
    Set("Text2", QStringLiteral("へんじ:") + Text("Text2"));
}

void Form18_Command5_Click() {
    MarkButton("Command1");
    const QString body = Text("Text1");
    const QString title = Text("Text2");
    if (body.isEmpty()) {
        platform::MsgBox(QStringLiteral("本文が書かれていません。"));
        return;
    }
    if (title.isEmpty()) {
        platform::MsgBox(QStringLiteral("タイトルが書かれていません。"));
        return;
    }
    // The mail files are CP932: the mail is mended here before it goes.
    if (store::RefuseUnsavedText(title + body)) return;
    // Only the teacher's machine can send the screen commands.
    if (title.startsWith(u'！') && !(shell::TeacherLogin() && IsMasterMachine()) &&
        (title == kScreenLock || title == kScreenUnlock)) {
        platform::MsgBox(QStringLiteral("このタイトルは、先生だけが使えます。"));
        return;
    }
    const QString code = TimeCode(platform::Now().time());
    int sent = 0;
    QStringList failed;
    for (int k = 0; k < net.ParticipantCount; ++k) {
        if (!net.ParticipantSelected[k]) continue;
        const auto& who = net.Participants[k + 1];
        if (!WriteDropFile(who[2], who[1], code, title, store::session.UserName, body)) {
            failed << who[1];
            continue;
        }
        AppendMailRow(shell::mail.SentMails, shell::mail.SentMailCount,
                      {title, who[1], MailDateText(), body, kSent});
        ++sent;
    }
    if (sent == 0 && failed.isEmpty()) {
        platform::MsgBox(QStringLiteral("だれに送りますか。"));
        return;
    }
    if (!failed.isEmpty()) {
        // A mail folder another account made that this one may not write.
        const QString folder = MailFolder().chopped(1);
        const QString refused = platform::RefusedFolderMessage(folder);
        platform::MsgBox(platform::ShownNames(failed, QStringLiteral("、"), 1, QStringLiteral("人")) +
                         QStringLiteral("さんに、メールを送れませんでした。") +
                         (refused.isEmpty() ? QString() : u'\n' + refused));
        if (sent == 0) return;
    }
    platform::Beep();
    platform::MsgBox(QStringLiteral("メールを送りました。"));
    if (!SaveSentRecords())
        platform::MsgBox(
            store::LockRefusedMessage(QStringLiteral("送ったメールの記録を書き出しできません。")));
    Set("Text1", QString());
    Set("Text2", QString());
    SetComposing(false);
    // The next mail starts with nobody chosen: one written to another
    // friend would go to these as well unless the pupil saw the highlight.
    ListParticipants(kForm18, QStringLiteral("List2"));
}

void Form18_Command6_Click() {
    MarkButton("Command1");
    // Reached by a stray Escape too: Enter and a letter typed on keep the mail.
    if (!platform::AskToDiscard(QStringLiteral("この文を取り消します。"))) return;
    Set("Text1", QString());
    Set("Text2", QString());
    SetComposing(false);
}

void Form18_Command3_Click() {
    SaveReceivedMail();
    ResetMailWindow();
    if (windowHooks.Hide) windowHooks.Hide(kForm18);
}

}  // namespace network
