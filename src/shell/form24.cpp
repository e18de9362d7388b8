#include "shell/machinefolder.h"
#include "shell/form24.h"

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/linkedfolder.h"
#include "store/state.h"
#include "store/unsaved.h"

#include <QDateTime>
#include <QFileInfo>
#include <QWidget>
#include <optional>

namespace shell {

namespace {

const QString kNetwork = QStringLiteral("ネットワーク");
const QString kStandAlone = QStringLiteral("単体");

QString Field(const char* control) { return platform::ControlText(kForm24, QString::fromLatin1(control)); }

// A letter typed full- or half-width, as the half-width capital; null for anything else.
QChar DriveLetter(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'Ａ' && u <= u'Ｚ') return QChar(u'A' + (u - u'Ａ'));
    if (u >= u'ａ' && u <= u'ｚ') return QChar(u'A' + (u - u'ａ'));
    if (u >= u'A' && u <= u'Z') return c;
    if (u >= u'a' && u <= u'z') return QChar(u - u'a' + u'A');
    return QChar();
}

// The chosen registration folder name, "" when none is chosen.
QString ChosenFolderName() {
    const QString text = Field("Combo1");
    if (!text.isEmpty()) return text;
    const QStringList items = platform::ControlItems(kForm24, QStringLiteral("Combo1"));
    const int index = platform::ControlValue(kForm24, QStringLiteral("Combo1"));
    return index >= 0 && index < items.size() ? items[index] : QString();
}

bool NetworkTicked() {
    // Either way of ticking counts; both start ticked.
    return platform::ControlChecked(kForm24, QStringLiteral("Check1")) &&
           platform::ControlValue(kForm24, QStringLiteral("Check1")) != 0;
}

// The computer number 0..99 from half- or full-width digits; -1 when it is none.
int ComputerNumber(const QString& typed) {
    QString digits = typed.trimmed();
    for (QChar& c : digits) {
        if (c.unicode() >= u'０' && c.unicode() <= u'９') c = QChar(u'0' + (c.unicode() - u'０'));
    }
    if (digits.isEmpty() || digits.size() > 4) return -1;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') return -1;
    }
    const int n = digits.toInt();
    return n <= 99 ? n : -1;
}

void Refuse(const QString& message) {
    platform::Beep();
    platform::MsgBox(message);
}

// The number a machine of the program folder has in its drive settings; -1
// when none can be read.
int NumberOf(const FolderMachine& m) {
    const platform::TextReader r(m.folder + kDriveSettingsFile);
    return r.IsOpen() && r.Lines().size() >= 6 ? ComputerNumber(DelimitedField(r.Lines()[5])) : -1;
}

// When a machine's drive settings were written; 0 where it cannot be told.
qint64 SetAt(const FolderMachine& m) {
    const QDateTime at =
        QFileInfo(platform::LocalPath(m.folder + kDriveSettingsFile)).lastModified();
    return at.isValid() ? at.toMSecsSinceEpoch() : 0;
}

// What OK says when a machine of the program folder has `number`, "" when
// none has it. This computer under the name it had before it was renamed is
// none: it may take its own number again. A computer renamed since it set
// the number is named by its latest name, the one it had then besides.
QString NumberTakenBy(int number) {
    const QList<FolderMachine> others = OtherMachines();
    for (const FolderMachine& m : others) {
        if (platform::NamesThisComputer(m.name) || NumberOf(m) != number) continue;
        const QString mark = platform::MachineIdMarkIn(m.name);
        FolderMachine latest = m;
        for (const FolderMachine& other : others)
            if (!mark.isEmpty() && platform::MachineIdMarkIn(other.name) == mark &&
                SetAt(other) > SetAt(latest))
                latest = other;
        const QString name = platform::HostNameIn(latest.name);
        const QString then = platform::HostNameIn(m.name);
        return NumberTakenMessage(number, name, then == name ? QString() : then);
    }
    return QString();
}

// This computer under the name it had before it was renamed, where the
// program folder has it.
std::optional<FolderMachine> FormerSelf() {
    for (const FolderMachine& m : OtherMachines())
        if (platform::NamesThisComputer(m.name)) return m;
    return std::nullopt;
}

// Offers the drive settings of the machine the program folder belongs to
// when this machine has none of its own there yet. It is told they were put
// in only where a field was filled: a first machine that never set its own
// (it died with this dialog open) leaves nothing to offer.
void OfferFolderSettings() {
    if (OwnsProgramFolder() || platform::FileExists(MachineFolder() + kDriveSettingsFile)) return;
    // A computer renamed is not new here: it is told so.
    const std::optional<FolderMachine> former = FormerSelf();
    const auto told = [&former](bool offered) {
        if (!former) return offered ? kNewToFolderText : kNewToFolderUnsetText;
        const int number = NumberOf(*former);
        return RenamedComputerText(platform::HostNameIn(former->name),
                                   platform::HostNameIn(platform::ThisMachineName()),
                                   number < 0 ? QString() : QString::number(number), offered);
    };
    platform::SetControlVisible(kForm24, QStringLiteral("Label7"), true);
    platform::SetControlText(kForm24, QStringLiteral("Label7"), told(false));
    const platform::TextReader r(store::folders.ProgramFolder + kDriveSettingsFile);
    if (!r.IsOpen()) return;
    const QStringList& l = r.Lines();
    auto line = [&](int n) { return n <= l.size() ? l[n - 1] : QString(); };
    bool offered = false;
    // Only what the dialog itself writes is offered: "X:\name\" and "X:\DUVEZER\".
    const QString data = line(1);
    const QChar drive = data.size() > 4 ? DriveLetter(data[0]) : QChar();
    const QString folder = data.mid(3).chopped(1);
    if (!drive.isNull() && data.mid(1, 2) == QStringLiteral(":\\") && data.endsWith(u'\\') &&
        platform::IsPlainName(folder)) {
        platform::SetControlText(kForm24, QStringLiteral("Text1"),
                                 QString(QChar(u'Ａ' + (drive.unicode() - u'A'))));
        QStringList items = platform::ControlItems(kForm24, QStringLiteral("Combo1"));
        if (!items.contains(folder)) {
            platform::AddControlItem(kForm24, QStringLiteral("Combo1"), folder);
            items << folder;
        }
        platform::SetControlValue(kForm24, QStringLiteral("Combo1"),
                                  static_cast<int>(items.indexOf(folder)));
        offered = true;
    }
    const bool network = DelimitedField(line(8)) == kNetwork;
    platform::SetControlChecked(kForm24, QStringLiteral("Check1"), network);
    platform::SetControlValue(kForm24, QStringLiteral("Check1"), network ? 1 : 0);
    const QString root = line(5);
    if (root.size() == 11 && !DriveLetter(root[0]).isNull() &&
        root.mid(1) == QStringLiteral(":\\DUVEZER\\")) {
        platform::SetControlText(kForm24, QStringLiteral("Text3"), QString(DriveLetter(root[0])));
        offered = true;
    }
    const QString school = DelimitedField(line(7));
    platform::SetControlText(kForm24, QStringLiteral("Text4"), school);
    offered = offered || !school.isEmpty();
    if (offered) platform::SetControlText(kForm24, QStringLiteral("Label7"), told(true));
}

// Something OK had to make could not be made.
void Fail(const QString& message) {
    platform::MsgBox(message, platform::MsgButtons::Ok, QStringLiteral("エラーメッセージ"));
}

}  // namespace

void Form24_Load() {
    for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) platform::SetControlText(kForm24, QString::fromLatin1(box), QString());
    platform::ClearControlItems(kForm24, QStringLiteral("Combo1"));
    platform::AddControlItem(kForm24, QStringLiteral("Combo1"), QStringLiteral("Kiporin"));
    for (int i = 1; i <= 9; ++i) {
        platform::AddControlItem(kForm24, QStringLiteral("Combo1"), QStringLiteral("Kiporin%1").arg(i));
    }
    platform::SetControlText(kForm24, QStringLiteral("Combo1"), QString());
    platform::SetControlValue(kForm24, QStringLiteral("Combo1"), -1);
    platform::SetControlChecked(kForm24, QStringLiteral("Check1"), true);
    platform::SetControlValue(kForm24, QStringLiteral("Check1"), 1);
    platform::SetControlVisible(kForm24, QStringLiteral("Label7"), false);
    OfferFolderSettings();
}

void Form24_DriveButton_Click(int index) {
    if (index < 0 || index > 9) return;
    // The ninth button is captioned with a half-width "I" but puts the full-width letter.
    platform::SetControlText(kForm24, QStringLiteral("Text1"), QString(QChar(u'Ａ' + index)));
}

Form24Outcome Form24_Command7_Click() {
    QString folderName = ChosenFolderName();
    if (folderName.isEmpty()) {
        Refuse(QStringLiteral("登録フォルダを設定してください"));
        return Form24Outcome::StayOpen;
    }
    // The settings file is CP932: the folder is made, and the school named,
    // as it will read them back.
    QString school = Field("Text4");
    if (store::RefuseUnsavedName(folderName) || store::RefuseUnsavedName(school))
        return Form24Outcome::StayOpen;
    const QString numberText = Field("Text2");
    if (numberText.isEmpty()) {
        Refuse(QStringLiteral("コンピュータ番号を設定してください"));
        return Form24Outcome::StayOpen;
    }
    // Text that is no number would silently make this computer the master machine.
    const int number = ComputerNumber(numberText);
    if (number < 0) {
        Refuse(QStringLiteral("コンピュータ番号は、０～９９の数字で設定してください"));
        return Form24Outcome::StayOpen;
    }
    // Two machines with one number would share their participant entry and mail.
    const QString taken = NumberTakenBy(number);
    if (!taken.isEmpty()) {
        Refuse(taken);
        return Form24Outcome::StayOpen;
    }
    const QString saveDrive = Field("Text1");
    QChar drive = saveDrive.isEmpty() ? QChar(u'A') : DriveLetter(saveDrive[0]);
    if (drive.isNull() || saveDrive.size() > 1) {
        Refuse(QStringLiteral("使用機保存ドライブ名を設定してください"));
        return Form24Outcome::StayOpen;
    }

    QString networkRoot;
    QString mode = kStandAlone;
    if (NetworkTicked()) {
        const QString server = Field("Text3");
        QChar letter = u'A';
        if (!server.isEmpty()) {
            const QChar c = server[0];
            const char16_t u = c.unicode();
            if (u >= u'Ａ' && u <= u'Ｇ') letter = QChar(u'A' + (u - u'Ａ'));
            else if (u >= u'ａ' && u <= u'ｇ') letter = QChar(u'A' + (u - u'ａ'));
            else letter = c;
        }
        networkRoot = QString(letter) + QStringLiteral(":\\DUVEZER\\");
        const bool usual = (letter >= u'A' && letter <= u'G') || (letter >= u'a' && letter <= u'g');
        if (!usual) {
            // Only a drive letter names a drive; anything else would make a path of its own.
            const bool isLetter = (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
            if (!isLetter) {
                platform::Beep();
                return Form24Outcome::StayOpen;
            }
            const platform::MsgAnswer a = platform::MsgBox(
                QStringLiteral("サーバードライブは、") + networkRoot + QStringLiteral("です。"), platform::MsgButtons::YesNo);
            if (a != platform::MsgAnswer::Yes) {
                platform::Beep();
                return Form24Outcome::StayOpen;
            }
        }
        mode = kNetwork;
    }
    // Line 7 is read back as a delimited field: a comma would cut the name there.
    school.replace(u',', u'，');
    school.replace(u'\'', u'’');

    const QString root = QString(drive) + QStringLiteral(":\\") + folderName;
    const QStringList dataFolders = {root, root + QStringLiteral("\\IMG"),
                                     root + QStringLiteral("\\MMDRV"),
                                     root + QStringLiteral("\\CRS")};
    // Nothing is made where a link out of the drives leads: every folder is
    // looked at before the first is made.
    for (const QString& folder : dataFolders) {
        const QString out = platform::FolderLinkedOutOfDrives(folder);
        if (out.isEmpty()) continue;
        Fail(store::LinkedFolderMessage(out, store::kNothingWrittenThere,
                                        out == root ? kLinkedDataFolderStep : QString()));
        return Form24Outcome::StayOpen;
    }
    // The data folder and its catalogue must be there before the settings
    // name them: settings naming a folder that could not be made (a drive
    // that is not there, a medium that refuses writing) would bring every
    // start back to this dialog. The dialog stays for another choice.
    for (const QString& folder : dataFolders) {
        if (!platform::MakeFolderIfMissing(folder)) {
            Fail(FolderNotMadeMessage(folder));
            return Form24Outcome::StayOpen;
        }
    }
    // A catalogue already there keeps its rows, readable or not.
    const QString catalogue = root + QStringLiteral("\\KIPOMENU2.DAT");
    switch (store::MakeCatalogueIfNone(catalogue)) {
    case store::CatalogueChange::Unreadable:
        Fail(CatalogueUnreadableMessage(catalogue));
        return Form24Outcome::StayOpen;
    case store::CatalogueChange::WriteFailed:
        Fail(CatalogueNotMadeMessage(catalogue));
        return Form24Outcome::StayOpen;
    default:  // made, there already, or being written by another machine
        break;
    }
    const QString setupData = root + QStringLiteral("\\");
    const QString crs = root + QStringLiteral("\\CRS\\");
    const QStringList lines = {setupData,   root + QStringLiteral("\\IMG\\"), root + QStringLiteral("\\MMDRV\\"),
                               crs,         networkRoot,                     QString::number(number),
                               school,      mode};
    if (platform::WriteTextFile(MachineFolder() + kDriveSettingsFile, lines) != platform::WriteResult::Ok) {
        // Saying the settings changed would be untrue; the dialog stays for another try.
        Fail(QStringLiteral("ドライブ設定を書き込めませんでした。"));
        return Form24Outcome::StayOpen;
    }
    state.CrsFolder = crs;
    store::folders.NetworkRoot = networkRoot;
    state.MachineNumber = QString::number(number);
    state.NetworkModeText = mode;
    store::session.SchoolClassName = school;

    if (QWidget* w = platform::FindForm(kForm24)) w->hide();
    platform::MsgBox(QStringLiteral("ドライブ設定を変更しました。「きぽりん」を再度立ち上げしてください。"),
                     platform::MsgButtons::Ok, QStringLiteral("終了メッセージ"));
    return Form24Outcome::Ended;
}

Form24Outcome Form24_Command8_Click() { return Form24Outcome::Closed; }

bool mnudriveset_Click() {
    // Nothing of the running program changes before OK: Cancel leaves the mode as it was.
    return ShowForm24Modal();
}

bool mnufileset_Click() { return ShowForm24Modal(); }

}  // namespace shell
