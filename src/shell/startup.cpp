#include "shell/startup.h"

#include "platform/archive.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folderaccess.h"
#include "platform/filesystem.h"
#include "platform/folders.h"
#include "platform/lefttemporaries.h"
#include "platform/ownfolder.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/refusals.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "render/busybox.h"
#include "render/loader.h"
#include "shell/cardpanel.h"
#include "shell/install.h"
#include "shell/machinefolder.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/scrapbook.h"
#include "shell/state.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/order.h"
#include "store/state.h"
#include "store/tables.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

#include <QFile>
#include <QTime>

namespace shell {

StartupHooks startupHooks;

namespace {

const QString kFallbackProgramFolder = QStringLiteral("C:\\KPOPRG\\");

// Notes a file of the start's that could not be read when another account
// made it its own alone; whether it is so.
bool NoteReadRefused(const QString& windowsFile) {
    if (!platform::ReadRefusedAsAnotherAccounts(windowsFile)) return false;
    state.StartReadRefused = windowsFile;
    return true;
}

// What a start that could not read the program folder says: the file
// another account keeps to itself where that is why, as no wait mends it.
QString UnreadableMessage() {
    return state.StartReadRefused.isEmpty() ? ProgramFolderUnreadableMessage()
                                            : FileOfAnotherAccountMessage(state.StartReadRefused);
}

// The folder itself where it stands, else the nearest on its way that does
// (a drive's own folder at most): the one a refusal comes from. A look that
// fails is no absence.
QString NearestStandingFolder(const QString& windowsFolder) {
    QString folder = windowsFolder;
    while (folder.size() > 3 && platform::LookFor(folder) == platform::Presence::Absent) {
        const qsizetype cut = folder.lastIndexOf(u'\\');
        if (cut < 2) break;
        folder.truncate(std::max<qsizetype>(cut, 3));
    }
    return folder;
}

// The folder that refuses this account the program folder (see
// ProgramFolderRefusedMessage), empty where no refusal by access is seen: a
// later try may then succeed, a share reconnecting. `refused`: a write in
// the program folder was refused by access, which a server may decide
// whatever the folder's look says.
QString RefusingProgramFolder(bool refused) {
    const QString folder = NearestStandingFolder(store::folders.ProgramFolder.chopped(1));
    return refused || platform::FolderRefusesThisAccount(folder) ? folder : QString();
}

// Says why the program folder was not written where this account is refused
// it; whether it did.
bool TellProgramFolderRefused(bool refused, AfterRefusal next) {
    const QString refusing = RefusingProgramFolder(refused);
    if (refusing.isEmpty()) return false;
    // A start that ends on the program folder names with it all else this
    // account may not use there: one step of the teacher's mends them all.
    const bool standing = refusing.compare(store::folders.ProgramFolder.chopped(1), Qt::CaseInsensitive) == 0;
    if (next == AfterRefusal::StartEnds && standing && !platform::OnReadOnlyMedium(refusing))
        platform::MsgBox(StartRefusedMessage(LookForStartRefusals({refusing})));
    else
        platform::MsgBox(ProgramFolderRefusedMessage(refusing, next));
    return true;
}

// A machine new to a program folder that another machine set up starts at
// the usual size; that machine's screen is not its own.
bool StartAtUsualScreen() {
    MakeMachineFolder();
    store::geometry = store::Geometry{};
    // Never through a link in the way: the start ends naming it.
    if (MachineFolderOnARealWay()) WriteScreenSettings(MachineFolder());
    return true;
}

// Reads this machine's screen settings of `programFolder`, which becomes the
// program folder when they are there. True also where a file read is
// another account's alone (noted): the start ends.
bool ReadScreenSettingsOf(const QString& programFolder) {
    // No start can write in a folder on a medium mounted read-only, whoever
    // made it: its settings count as none, so that every account is offered
    // the computer's own folder, as where the folder was never made.
    if (platform::OnReadOnlyMedium(programFolder.chopped(1))) return false;
    const QString before = store::folders.ProgramFolder;
    store::folders.ProgramFolder = programFolder;
    // A record that cannot be read ends the start at the claim, before
    // anything is written.
    if (!ChooseMachineFolder()) return true;
    if (ReadScreenSettings(MachineFolder())) {
        NoteMachineFolderStands();
        return true;
    }
    if (NoteReadRefused(MachineFolder() + kScreenSettingsFile)) return true;
    if (!OwnsProgramFolder()) return StartAtUsualScreen();
    store::folders.ProgramFolder = before;
    ChooseMachineFolder();
    return false;
}

// The program folder is recorded as this machine's when no machine is yet;
// one that another machine took first meanwhile gives this machine its own
// folder there, at the usual size. What ends the start is said here: a
// record that cannot be read, or one that cannot be put.
bool SettleMachineFolder() {
    const ClaimOutcome claim = ClaimProgramFolder();
    if (claim == ClaimOutcome::Unreadable) {
        platform::MsgBox(UnreadableMessage());
        return false;
    }
    if (claim == ClaimOutcome::Unwritable || claim == ClaimOutcome::Refused) {
        // A refusal by access is no matter of time.
        if (!TellProgramFolderRefused(claim == ClaimOutcome::Refused, AfterRefusal::StartEnds))
            platform::MsgBox(ProgramFolderUnwritableMessage());
        return false;
    }
    if (claim == ClaimOutcome::Moved && !ReadScreenSettings(MachineFolder())) StartAtUsualScreen();
    MakeMachineFolder();
    return true;
}

// The usual screen settings, written where this machine's own settings go:
// the program folder's record says where that is only once this machine is
// recorded (another may take the folder first meanwhile). A folder that
// takes no record gets no settings either: Refused where it refuses
// writing, NoRecord where the put failed for the time a share takes to
// reconnect; NotWritten where the settings themselves were not. One whose
// record cannot be read ends the start, said here.
enum class UsualScreen { Written, Refused, NotWritten, NoRecord, StartEnds };
UsualScreen WriteUsualScreenSettings() {
    const ClaimOutcome claim = ClaimProgramFolder();
    if (claim == ClaimOutcome::Unreadable) {
        platform::MsgBox(UnreadableMessage());
        return UsualScreen::StartEnds;
    }
    if (claim == ClaimOutcome::Refused) return UsualScreen::Refused;
    if (claim == ClaimOutcome::Unwritable) return UsualScreen::NoRecord;
    // Another machine took the folder first: this machine's own folder, and
    // its own settings where it has them there.
    if (claim == ClaimOutcome::Moved && ReadScreenSettings(MachineFolder())) return UsualScreen::Written;
    MakeMachineFolder();
    // A link in the way writes nothing: the start goes on to end where the
    // copy's folder is chosen, naming it.
    if (!MachineFolderOnARealWay()) return UsualScreen::Written;
    return WriteScreenSettings(MachineFolder()) ? UsualScreen::Written : UsualScreen::NotWritten;
}

// Screen settings with the fallback folder and the question; false ends the program.
bool LoadScreenSettings() {
    bool answeredYes = false;
    while (true) {
        if (ReadScreenSettingsOf(store::folders.ProgramFolder) || ReadScreenSettingsOf(kFallbackProgramFolder)) {
            // A file another account keeps to itself ends the start, named.
            if (state.StartReadRefused.isEmpty()) return true;
            platform::MsgBox(UnreadableMessage());
            return false;
        }
        if (answeredYes) return true;
        platform::StopKeepingFolderNames();
        const platform::MsgAnswer a = platform::MsgBox(
            QStringLiteral("環境ドライブを変更する　はい =「C:\\KPOPRG」　いいえ =「ﾌﾟﾛｸﾞﾗﾑの登録ドライブ」"),
            platform::MsgButtons::YesNo);
        if (a == platform::MsgAnswer::Yes) {
            answeredYes = true;
            store::folders.ProgramFolder = kFallbackProgramFolder;
            ChooseMachineFolder();
            platform::MakeFolder(QStringLiteral("C:\\KPOPRG"));
            UsualScreen written = UsualScreen::NotWritten;
            if (platform::FolderExists(QStringLiteral("C:\\KPOPRG")))
                written = WriteUsualScreenSettings();
            if (written == UsualScreen::StartEnds) return false;
            if (written != UsualScreen::Written) {
                TellProgramFolderRefused(written == UsualScreen::Refused, AfterRefusal::Told);
                platform::MsgBox(QStringLiteral("「C:\\KPOPRG」は　作成できません。終了します。"));
                return false;
            }
            continue;
        }
        // What a teacher mended while the question stood counts now: the
        // folder is made again, then its record.
        MakeProgramFolder(store::folders.ProgramFolder);
        const UsualScreen written = WriteUsualScreenSettings();
        if (written == UsualScreen::Written) return true;
        if (written == UsualScreen::StartEnds) return false;
        // A folder that refuses this account is told before the question
        // comes again; where はい names the same folder, or one on a drive
        // mounted read-only, the start ends.
        const bool offered =
            store::folders.ProgramFolder.compare(kFallbackProgramFolder, Qt::CaseInsensitive) != 0 &&
            !platform::OnReadOnlyMedium(NearestStandingFolder(kFallbackProgramFolder.chopped(1)));
        if (TellProgramFolderRefused(written == UsualScreen::Refused,
                                     offered ? AfterRefusal::AskedAgain : AfterRefusal::StartEnds)) {
            if (!offered) return false;
            continue;
        }
        // Asked again, the question would come back after every wait for
        // the put, for good.
        if (written == UsualScreen::NoRecord) {
            platform::MsgBox(ProgramFolderUnwritableMessage());
            return false;
        }
    }
}

constexpr int kLookTries = 3;
constexpr int64_t kLookRetryMs = 500;

// A look into the program folder, tried again while it fails: a share that
// reconnects answers EIO for a moment. `failed` is the answer of a failed look.
template <typename Look>
auto TriedAsLooksAre(Look look, decltype(look()) failed) {
    auto answer = look();
    for (int tries = 1; tries < kLookTries && answer == failed; ++tries) {
        platform::Sleep(kLookRetryMs);
        answer = look();
    }
    return answer;
}

platform::Presence LookInProgramFolder(const QString& path) {
    return TriedAsLooksAre([&] { return platform::LookFor(path); }, platform::Presence::Unknown);
}

// Whether a file found there can be opened.
bool OpensInProgramFolder(const QString& path) {
    return TriedAsLooksAre([&] { return platform::TextReader(path).IsOpen(); }, false);
}

enum class StampLibrary { Installed, Missing, MasterMissing, Unreadable };

// Only a marker plainly absent makes the library missing.
StampLibrary LookAtStampLibrary(const QString& img) {
    using platform::Presence;
    const Presence marker = LookInProgramFolder(img + kStampMarkerFile);
    if (marker == Presence::Absent) return StampLibrary::Missing;
    if (marker == Presence::Unknown) return StampLibrary::Unreadable;
    switch (LookInProgramFolder(img + kStampMasterFile)) {
    case Presence::Absent: return StampLibrary::MasterMissing;
    case Presence::Unknown: return StampLibrary::Unreadable;
    default:
        return OpensInProgramFolder(img + kStampMasterFile) ? StampLibrary::Installed
                                                            : StampLibrary::Unreadable;
    }
}

// The title and the card order of the file unpacked into the work folder.
// A menu file without its title line opens the file untitled.
void ReadUnpackedFile(const QStringList& menu) {
    auto& f = store::folders;
    auto& cat = store::catalogue;
    cat.CatalogueCount = 1;
    cat.Catalogue[1] = {};
    cat.Catalogue[1][1] = menu.value(1);
    cat.SelectedListRow = 1;
    f.FilePrefix = f.CurrentFolder + QStringLiteral("\\N");
    f.FileFolder = f.CurrentFolder + u'\\';
    ReadOpenFileOrder(f.FilePrefix + QStringLiteral("FRAME.DAT"));
}

// Says what is missing of the drive settings, asks them once more and ends.
StartOutcome EndAskingDriveSettings(const QString& told) {
    platform::MsgBox(told);
    if (startupHooks.ShowDriveDialog) startupHooks.ShowDriveDialog();
    return StartOutcome::End;
}

const QStringList kHiddenWhileOpening{QStringLiteral("Picture1"), QStringLiteral("Picture4"),
                                      QStringLiteral("Picture5")};

// What the opening of a class file changes before it knows that the file
// opens: a file that does not open puts it back.
struct BeforeOpening {
    store::Folders folders = store::folders;
    QString commandLineArchive = state.CommandLineArchive;
    int16_t screen = state.CurrentScreen;
    QList<bool> shown;
    bool panelShown = platform::ControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture2"));
    QRect panel = platform::ControlGeometry(QStringLiteral("Form1"), QStringLiteral("Picture2"));

    BeforeOpening() {
        for (const QString& c : kHiddenWhileOpening) shown << platform::ControlVisible(QStringLiteral("Form1"), c);
    }
    void PutBack() const {
        render::HideBusyBox();
        platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture2"), panelShown);
        platform::SetControlGeometry(QStringLiteral("Form1"), QStringLiteral("Picture2"), panel);
        for (int i = 0; i < kHiddenWhileOpening.size(); ++i)
            platform::SetControlVisible(QStringLiteral("Form1"), kHiddenWhileOpening[i], shown[i]);
        state.CurrentScreen = screen;
        state.CommandLineArchive = commandLineArchive;
        store::folders = folders;
    }
};

// Unpacks the archive into a fresh folder beside the work folder and, when
// it is a file of cards, puts that in the work folder's place; what it read
// of the menu file in `menu`. A file that does not open leaves the work
// folder as it was.
platform::ExtractResult UnpackClassFile(const QString& archivePath, QStringList& menu) {
    const QString work = store::folders.WorkFolder;
    const QString fresh = platform::MakeFolderBeside(work);
    platform::ExtractResult x;
    if (fresh.isEmpty()) {
        x.error = QStringLiteral("「%1」の横に、ファイルを取り出すフォルダを作れません。").arg(work);
        return x;
    }
    {
        // The window goes on painting while the file is unpacked, and shows
        // how far it has come; what the pupil clicks meanwhile is not done
        // afterwards.
        const platform::Waiting opening{QString()};
        x = platform::ExtractArchive(archivePath, fresh, platform::UnpackInto::WorkFolder,
                                     render::ShowBusyProgress);
    }
    // An archive of other files, or one whose menu file was lost, is no file
    // of cards: it would open empty and without a title.
    const QString menuPath = fresh + QStringLiteral("\\KIPOMENU.DAT");
    if (x.ok && !platform::FileExists(menuPath)) {
        x.ok = false;
        x.error = kNotACardArchiveMessage;
    }
    if (x.ok) {
        const platform::TextReader reader(menuPath);
        menu = reader.Lines();
        if (!reader.IsOpen()) {
            x.ok = false;
            x.error = kUnreadableMenuMessage;
        }
    }
    if (x.ok && !platform::ReplaceOwnFolder(work, fresh)) {
        x.ok = false;
        x.error = QStringLiteral("取り出したファイルを「%1」に置けません。").arg(work);
    }
    if (!x.ok) platform::DropFolderBeside(fresh);
    return x;
}

}  // namespace

QString ProgramFolderUnreadableMessage() {
    return QStringLiteral("「%1」を読み取れませんでした。きぽりんを終了します。\nしばらくしてから、もう一度起動してください。")
        .arg(store::folders.ProgramFolder.chopped(1));
}

QString ProgramFolderUnwritableMessage() {
    return QStringLiteral("「%1」に書き込めませんでした。きぽりんを終了します。\nしばらくしてから、もう一度起動してください。")
        .arg(store::folders.ProgramFolder.chopped(1));
}

namespace {

// Said of a folder on a medium mounted read-only, and what a teacher does.
const QString kOnReadOnlyDrive = QStringLiteral("は、読み取り専用のドライブにあり、どのアカウントでも書き込めません。");
const QString kMakeTheDriveWritable = QStringLiteral("先生に、このドライブに書き込めるようにしてもら");
// The group of the accounts a folder was set up for, where it gives that
// group, not every account, writing; none where it gives neither.
std::optional<gid_t> ClassGroupOf(const QString& windowsFolder) {
    struct stat st {};
    if (::stat(QFile::encodeName(platform::LocalPath(windowsFolder)).constData(), &st) != 0) return std::nullopt;
    if ((st.st_mode & S_IWOTH) || !(st.st_mode & S_IWGRP) || !::getgrgid(st.st_gid)) return std::nullopt;
    return st.st_gid;
}

bool ThisAccountIsIn(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    return count > 0 && ::getgroups(count, groups.data()) == count &&
           std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool GroupMayWrite(const QString& windowsFolder, gid_t group) {
    struct stat st {};
    return ::stat(QFile::encodeName(platform::LocalPath(windowsFolder)).constData(), &st) == 0 &&
           st.st_gid == group && (st.st_mode & S_IWGRP);
}

// What a teacher does so that this account may write `folders`, as the
// program folder was set up: where a class's group of accounts may write
// it, this account put in that group or the folders given to it; writing
// by every account would undo that. Else every account of the computer
// may write them, as the folder a school shares for the program.
QString MakeWritableStep(const QStringList& folders) {
    const QString these = folders.size() == 1 ? QStringLiteral("このフォルダ") : QStringLiteral("これらのフォルダ");
    const QString everyAccount = QStringLiteral("このコンピュータのどのアカウントでも、") + these +
                                 QStringLiteral("に書き込めるようにして");
    const std::optional<gid_t> group = ClassGroupOf(NearestStandingFolder(store::folders.ProgramFolder.chopped(1)));
    if (!group) return everyAccount;
    const QString name = u'「' + QString::fromLocal8Bit(::getgrgid(*group)->gr_name) + u'」';
    QStringList steps;
    if (!ThisAccountIsIn(*group)) steps << QStringLiteral("このアカウントをグループ") + name + QStringLiteral("に入れて");
    if (!std::all_of(folders.begin(), folders.end(), [&](const QString& f) { return GroupMayWrite(f, *group); }))
        steps << these + QStringLiteral("に、グループ") + name + QStringLiteral("のアカウントが書き込めるようにして");
    // In the group that may write them, and still refused: the folders' own
    // access (an access list) decides.
    return steps.isEmpty() ? everyAccount : steps.join(QStringLiteral("、"));
}

// A step only a teacher may take where another account made what is in the
// way (in a sticky folder, only its maker or a teacher may remove it).
QString ByTheTeacher(const QString& step) {
    return QStringLiteral("先生に、") + step + QStringLiteral("もらって");
}

// What a start that ends on a folder says: what is wrong with it, and what
// to do before the next start.
QString EndingOnFolder(const QString& windowsFolder, const QString& wrong, const QString& first) {
    return u'「' + windowsFolder + u'」' + wrong + QStringLiteral("きぽりんを終了します。\n") +
           first + QStringLiteral("から、もう一度起動してください。");
}

}  // namespace

QString ProgramFolderRefusedMessage(const QString& refusing, AfterRefusal next) {
    const QString program = store::folders.ProgramFolder.chopped(1);
    // The program folder that was never made, where a folder on its way refuses.
    const QString never = refusing.compare(program, Qt::CaseInsensitive) == 0
                              ? QString()
                              : u'「' + program + QStringLiteral("」を作れません。");
    // No account's access mends a medium mounted read-only: only the drive
    // made writable, or the computer's own folder, does.
    const bool readOnly = platform::OnReadOnlyMedium(refusing);
    const QString wrong = readOnly ? kOnReadOnlyDrive : QStringLiteral("に、このアカウントでは書き込めません。");
    const QString mend = readOnly ? kMakeTheDriveWritable : QStringLiteral("先生に、") + MakeWritableStep({refusing}) + QStringLiteral("もら");
    const QString fallback = QStringLiteral("次の質問に「はい」と答えて、このコンピュータの「") +
                             kFallbackProgramFolder.chopped(1) + QStringLiteral("」を使ってください。");
    switch (next) {
    case AfterRefusal::AskedAgain:
        return never + u'「' + refusing + u'」' + wrong + u'\n' +
               (readOnly ? fallback : mend + QStringLiteral("うか、") + fallback);
    case AfterRefusal::Told: return never + u'「' + refusing + u'」' + wrong + u'\n' + mend + QStringLiteral("ってください。");
    case AfterRefusal::StartEnds: break;
    }
    return never + EndingOnFolder(refusing, wrong, mend + QStringLiteral("って"));
}

QString StartRefusedMessage(const StartRefusals& refusals) {
    // Few folders; the names the login remembers may be many.
    const auto named = [](const QStringList& paths, const QString& separator) {
        QStringList quoted;
        for (const QString& path : paths) quoted << u'「' + path + u'」';
        return platform::ShownNames(quoted, separator, 2);
    };
    QString text;
    QStringList steps;
    if (!refusals.folders.isEmpty()) {
        text += named(refusals.folders, QString()) + QStringLiteral("に、このアカウントでは書き込めません。");
        steps << MakeWritableStep(refusals.folders);
    }
    if (!refusals.files.isEmpty()) {
        text += named(refusals.files, QStringLiteral("、")) +
                QStringLiteral("は、このコンピュータのほかのアカウントのきぽりんが自分だけのものにしたファイルで、"
                               "このアカウントでは書きかえられません。");
        steps << (refusals.files.size() == 1 ? QStringLiteral("このファイルを削除して")
                                             : QStringLiteral("これらのファイルを削除して"));
    }
    return text + QStringLiteral("きぽりんを終了します。\n") + ByTheTeacher(steps.join(QStringLiteral("、"))) +
           QStringLiteral("から、もう一度起動してください。");
}

QString FolderNotWritableMessage(const QString& windowsFolder) {
    return StartRefusedMessage(LookForStartRefusals({windowsFolder}));
}

QString FileOfAnotherAccountMessage(const QString& windowsFile) {
    return EndingOnFolder(windowsFile,
                          QStringLiteral("は、このコンピュータのほかのアカウントのきぽりんが作ったファイルで、"
                                         "このアカウントでは読み取れません。"),
                          ByTheTeacher(QStringLiteral("このファイルをほかのアカウントも読めるようにして")));
}

QString FolderIsALinkMessage(const QString& windowsFolder) {
    return EndingOnFolder(windowsFolder,
                          QStringLiteral("は、フォルダではなく、ほかの場所へのリンクです。"),
                          ByTheTeacher(QStringLiteral("このリンクを削除して")));
}

QString FolderOfAnotherAccountMessage(const QString& windowsFolder) {
    return EndingOnFolder(windowsFolder,
                          QStringLiteral("は、このコンピュータのほかのアカウントが作ったフォルダで、"
                                         "このアカウントでは使えません。"),
                          ByTheTeacher(QStringLiteral("このフォルダを削除して")));
}

QString NotAFolderMessage(const QString& windowsFolder) {
    return EndingOnFolder(windowsFolder, QStringLiteral("は、フォルダではありません。"),
                          ByTheTeacher(QStringLiteral("これを削除して")));
}

namespace {

// The folder to make writable named, or, where it lies on a medium mounted
// read-only, its drive, which no folder's access mends.
QString MakeWritableMessage(const QString& windowsFolder) {
    if (!platform::OnReadOnlyMedium(windowsFolder)) return FolderNotWritableMessage(windowsFolder);
    return EndingOnFolder(windowsFolder, kOnReadOnlyDrive, kMakeTheDriveWritable + QStringLiteral("って"));
}

}  // namespace

QString UnusableFolderMessage(const QString& windowsFolder, bool ownFolder) {
    const QString local = platform::LocalPath(windowsFolder);
    struct stat st {};
    if (::lstat(QFile::encodeName(local).constData(), &st) == 0) {
        // What stands in the folder's place must go: making it writable
        // does not make it this account's folder.
        if (S_ISLNK(st.st_mode)) return FolderIsALinkMessage(windowsFolder);
        if (!S_ISDIR(st.st_mode)) return NotAFolderMessage(windowsFolder);
        // A share shows one owner for every file.
        if (ownFolder && st.st_uid != ::geteuid() && !platform::NamesReachWindows(local, st))
            return FolderOfAnotherAccountMessage(windowsFolder);
        return MakeWritableMessage(windowsFolder);
    }
    // One that could not be made: the folder it is made in is named, the
    // nearest that stands.
    return MakeWritableMessage(NearestStandingFolder(windowsFolder));
}

bool ReadOpenFileOrder(const QString& path) {
    QList<int16_t> numbers;
    const bool ok = store::ReadCardOrderFile(path, numbers);
    auto& o = store::openFile;
    o.CardCount = static_cast<int16_t>(numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        o.CardOrder[i + 1] = numbers[i];
        o.CardMarks[i + 1] = 0;
    }
    return ok;
}

bool EmptyWorkFolder() {
    // A file of thousands of members left it full: set aside at once, removed off the window's thread.
    return platform::EmptyOwnFolder(store::folders.WorkFolder);
}

void RunImagingSelfTest() {
    const platform::PictureSelfTest r = platform::RunPictureSelfTest(store::folders.ProgramFolder);
    render::pictureKeys.KeyColour1 = r.KeyColour1;
    render::pictureKeys.KeyColour2 = r.KeyColour2;
}

bool OpenArchiveFromCommandLine(const QString& archivePath) {
    auto& f = store::folders;
    const BeforeOpening before;
    state.CommandLineArchive = archivePath;
    for (const QString& panel : kHiddenWhileOpening) platform::SetControlVisible(QStringLiteral("Form1"), panel, false);
    // The card panel at the window's corner, at its design size.
    platform::SetControlGeometry(QStringLiteral("Form1"), QStringLiteral("Picture2"), QRect(0, 0, 757, 513));
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Picture2"), true);
    // Unpacking a large file onto a share takes long: the window says so at
    // once instead of standing black until it is done.
    render::ShowBusyBox(kOpeningHeading, 266, 188);
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::CardList);
    QStringList menu;
    const platform::ExtractResult x = UnpackClassFile(archivePath, menu);
    // A file that does not open leaves the pupil where they were.
    if (!x.ok) before.PutBack();
    // Why it cannot be opened, and which members were passed over as unsafe.
    const QString told = platform::ExtractMessage(x);
    if (!told.isEmpty())
        platform::MsgBox(told, platform::MsgButtons::Ok, QString(), platform::MsgIcon::Exclamation);
    if (!x.ok) return false;
    f.CurrentFolder = f.WorkFolder;
    f.ImageFolder = f.WorkFolder + u'\\';
    f.MediaFolder = f.WorkFolder + u'\\';
    // The picture picker starts afresh in this file's folders, as after any
    // opening: left unprepared it would list and copy into no folder at all.
    state.PickerSelection = -1;
    ReadUnpackedFile(menu);
    // No login: no pupil's folder, so no scrapbook on the hard disk.
    OfferScrapbookSteps();
    // The panel's focus, which drew them when the window came up only after
    // the unpacking, does not come again now that the window is shown first.
    render::HideBusyBox();
    Picture2_GotFocus();
    return true;
}

StartOutcome RunStartup(const QString& programFolder, const QString& commandLine) {
    auto& f = store::folders;
    const QTime now = platform::Now().time();
    platform::Randomize(static_cast<uint32_t>(now.minute() * 100 + now.second()));
    state.PickerOpenedFlag = 0;
    state.LoginClass = 0;

    f.ProgramFolder = programFolder;
    state.StartReadRefused.clear();
    state.FloppyDrive = QStringLiteral("A:");
    store::geometry = store::Geometry{};

    // Up to the first question to the user, the folders on the way to the
    // program's files are looked at once: on a share each look is a round trip.
    const platform::KeptFolderNames kept;
    if (!LoadScreenSettings()) return StartOutcome::End;
    if (!SettleMachineFolder()) return StartOutcome::End;

    if (startupHooks.OtherInstanceRunning && startupHooks.OtherInstanceRunning()) {
        platform::MsgBox(QStringLiteral("すでに、「きぽりん」が起動しています。"));
        return StartOutcome::End;
    }
    const QString unwritable = ChooseCopyFolder();
    if (!unwritable.isEmpty()) {
        platform::StopKeepingFolderNames();
        const bool ownFolder = CopyFolder() != MachineFolder() && unwritable == CopyFolder().chopped(1);
        platform::MsgBox(UnusableFolderMessage(unwritable, ownFolder));
        return StartOutcome::End;
    }
    // A name the login remembers that another account kept to itself would
    // greet this pupil with another's name, and never take theirs.
    if (const QStringList kept = RememberedNamesKeptByAnotherAccount(); !kept.isEmpty()) {
        platform::StopKeepingFolderNames();
        platform::MsgBox(StartRefusedMessage({{}, kept}));
        return StartOutcome::End;
    }

    // Drive settings still missing after the dialog: it was cancelled.
    bool cancelled = false;
    if (ReadDriveSettings() == DriveSettingsRead::Missing) {
        platform::StopKeepingFolderNames();
        if (NoteReadRefused(MachineFolder() + kDriveSettingsFile)) {
            platform::MsgBox(UnreadableMessage());
            return StartOutcome::End;
        }
        if (startupHooks.ShowDriveDialog && startupHooks.ShowDriveDialog()) return StartOutcome::End;
        cancelled = true;
    }

    const QString img = f.ProgramFolder + QStringLiteral("IMG\\");
    const StampLibrary stamps = LookAtStampLibrary(img);
    if (stamps == StampLibrary::Unreadable) {
        platform::StopKeepingFolderNames();
        NoteReadRefused(img + kStampMasterFile);
        platform::MsgBox(UnreadableMessage());
        return StartOutcome::End;
    }
    if (stamps != StampLibrary::Installed) {
        platform::StopKeepingFolderNames();
        // A machine not set up installs nothing: it is told what was not set.
        if (cancelled) return EndAskingDriveSettings(kDriveSettingsNotSet);
        // What a former library left goes only where no other machine
        // starts from the folder: another may be reading the library, or
        // putting it in place, right now.
        if (stamps == StampLibrary::Missing && ProgramFolderIsThisMachinesAlone()) {
            platform::LeftInFolder left;
            {
                const platform::Waiting emptying{platform::kEmptyingHeading, platform::Calls::Aside};
                platform::RunStep([&] { platform::EmptyFolder(img, {}, left); });
            }
            if (!left.isEmpty()) platform::MsgBox(platform::NotAllRemovedMessage(left));
        }
        if (startupHooks.FirstStartInstall) startupHooks.FirstStartInstall();
        return StartOutcome::End;
    }

    if (startupHooks.LoadMainWindow && !startupHooks.LoadMainWindow()) return StartOutcome::End;
    RunImagingSelfTest();

    // The data folder must hold its catalogue. Without drive settings there is
    // no data folder, which counts as missing.
    if (f.DataFolder.isEmpty() || !platform::TextReader(f.DataFolder + QStringLiteral("KIPOMENU2.DAT")).IsOpen()) {
        // A first start whose dialog was cancelled has no folder to be missing.
        platform::StopKeepingFolderNames();
        return EndAskingDriveSettings(f.DataFolder.isEmpty()
                                          ? kDriveSettingsNotSet
                                          : f.DataFolder + QStringLiteral("フォルダが見あたりません。"));
    }

    f.WorkFolder = CopyFolder() + QStringLiteral("WORK");
    // Temporaries an earlier run could not remove (a share that went away
    // during an export) are recorded for this copy where no other account
    // or machine can write, and tried again; so are the work folders it set
    // aside, which the work folder's emptying clears, and no other.
    platform::RecordLeftTemporariesIn(
        platform::LeftTemporariesRecordFor(platform::LocalFolderPath(CopyFolder().chopped(1))));
    // One another account left that could not be set aside, or none made.
    if (!EmptyWorkFolder() &&
        platform::MayWriteIn(platform::LocalPath(f.WorkFolder)) == platform::MayWrite::No) {
        platform::StopKeepingFolderNames();
        platform::MsgBox(UnusableFolderMessage(f.WorkFolder, false));
        return StartOutcome::End;
    }
    store::InitTables();
    for (const char* c : {"Command36", "Combo2", "Command40", "Command30"}) {
        platform::SetControlVisible(QStringLiteral("Form1"), QString::fromLatin1(c), true);
    }

    if (!commandLine.isEmpty()) {
        platform::StopKeepingFolderNames();
        return OpenArchiveFromCommandLine(commandLine) ? StartOutcome::Archive
                                                       : StartOutcome::Failed;
    }

    f.CurrentFolder = f.DataFolder;
    f.ImageFolder = f.CurrentFolder + QStringLiteral("IMG\\");
    f.MediaFolder = f.CurrentFolder + QStringLiteral("MMDRV\\");
    // Line 5 keeps the network root as read, even in stand-alone mode.
    WriteCurrentSettings(state.SchoolName);
    if (state.NetworkModeText == QStringLiteral("単体")) {
        f.NetworkRoot = state.FloppyDrive + u'\\';
        platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Command37"), false);
        platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Command49"), false);
    }
    platform::SetControlText(QStringLiteral("Form1"), QStringLiteral("Label14"),
                             QStringLiteral("フォルダ名=") + f.CurrentFolder);
    // An empty catalogue file (an older drive dialog made them) holds no row
    // but costs every reading its retries: it gets the count 0.
    if (store::LoadCatalogue() == store::CatalogueRead::Empty) {
        store::MakeCatalogueIfNone(f.CurrentFolder + store::kCatalogueFileName);
    }
    if (state.NetworkModeText == QStringLiteral("ネットワーク")) {
        QString root = f.NetworkRoot;
        if (root.endsWith(u'\\')) root.chop(1);
        platform::MakeFolder(root);
        for (const char* sub : {"Db", "Gallery", "Keiji", "Mail", "Sakuhin", "Zyusin", "Sankasya"}) {
            platform::MakeFolder(f.NetworkRoot + QString::fromLatin1(sub));
        }
    }
    store::catalogue.SelectedListRow = 0;
    store::DrawCatalogue();
    state.SelectedCatalogueRow = store::catalogue.ListRowMap[store::catalogue.SelectedListRow];
    const int row = state.SelectedCatalogueRow;
    platform::SetControlVisible(QStringLiteral("Form1"), QStringLiteral("Command32"),
                                row > 0 && store::catalogue.Catalogue[row][4] == QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ"));
    const bool wide = store::geometry.ScreenWidth == 1024;
    platform::SetControlGeometry(QStringLiteral("Form1"), QStringLiteral("Command8"),
                                 QRect(wide ? 660 : 540, wide ? 600 : 480, 133, 41));
    platform::StopKeepingFolderNames();
    if (startupHooks.OpenLogin) startupHooks.OpenLogin();
    return StartOutcome::Login;
}

}  // namespace shell
