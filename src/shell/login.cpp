#include "shell/machinefolder.h"
#include "shell/login.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/onecopy.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/waiting.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "shell/layout.h"
#include "shell/mailrecords.h"
#include "shell/settings.h"
#include "shell/scrapbook.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/filelist.h"
#include "store/state.h"
#include "store/textblock.h"
#include "store/unsaved.h"

namespace shell {

LoginHooks loginHooks;

namespace {

const QString kForm1 = QStringLiteral("Form1");
const QString kStartCaption = QStringLiteral("スタート");
const QString kRestartCaption = QStringLiteral("はじめから");
const QString kNoName = QStringLiteral("名前を書いてください。");
const QString kNetwork = QStringLiteral("ネットワーク");

QString FullWidthDigit(int d) { return QString(QChar(u'０' + d)); }

// The first field of a one-line name file; false when it cannot be read.
bool ReadNameFile(const QString& path, QString& name) {
    platform::TextReader r(path);
    if (!r.IsOpen() || r.Lines().isEmpty()) return false;
    name = DelimitedField(r.Lines().first());
    return true;
}

QString ButtonNameFile(int k) { return MachineFolder() + QStringLiteral("riyousya%1.dat").arg(k); }

void PrintAt(platform::Canvas& c, int x, int y, const QString& text) {
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text);
}

// The login dialog's drawing: the two prompts and their frames.
void DrawLoginPrompts() {
    platform::Canvas& c = platform::CanvasOf(kForm38, QStringLiteral("Picture20"));
    c.Resize(kForm38Width, kForm38Height);
    c.BackColor = 0xFFFFC0;
    c.Cls();
    c.FontName = QStringLiteral("ＭＳ 明朝");
    c.FontSize = 24;
    c.ForeColor = 0x000000;
    PrintAt(c, 105, 15, QStringLiteral("クラスをえらんでください。"));
    c.Line(18, 50, 615, 300, 0x000000, platform::LineKind::Box);
    PrintAt(c, 145, 370, QStringLiteral(" あなたは =>"));
    c.Line(140, 365, 500, 410, 0x000000, platform::LineKind::Box);
}

// The home screen's strips get their titles and their place.
void PrepareHomeStrips() {
    platform::SetControlVisible(kForm1, QStringLiteral("Picture23"), false);
    platform::SetControlVisible(kForm1, QStringLiteral("Picture24"), false);
    const std::pair<const char*, const char16_t*> titles[] = {
        {"Picture23", u"けいじ板"}, {"Picture20", u"ギャラリー"}, {"Picture24", u"友だちのﾌｧｲﾙ"}, {"Picture25", u"私のﾌｧｲﾙ"}};
    for (const auto& [strip, title] : titles) {
        const QString name = QString::fromLatin1(strip);
        platform::Canvas& canvas = platform::CanvasOf(kForm1, name);
        QRect r = platform::ControlGeometry(kForm1, name);
        // The title needs the strip's own drawing area.
        if (r.isValid() && (canvas.Width() < r.width() || canvas.Height() < r.height())) {
            canvas.Resize(std::max(canvas.Width(), r.width()), std::max(canvas.Height(), r.height()));
        }
        // Hidden until their screen comes: written when first needed.
        platform::PaintWhenShown(kForm1, name, [text = QString::fromUtf16(title)](platform::Canvas& c) {
            PrintAt(c, 8, 9, text);
        });
        // A strip not yet placed keeps whatever place its screen gives it.
        if (r.isValid()) {
            r.moveTo(16, 60);
            platform::SetControlGeometry(kForm1, name, r);
        }
    }
}

void RestartQuiz() {
    if (render::view.CurrentRunMode != 0) {
        const int count = std::min<int>(store::card.AnswerCount, static_cast<int>(render::rs.AnswerPieces.size()) - 1);
        for (int i = 1; i <= count; ++i) {
            render::rs.AnswerPieces[i][6] = 0;
            render::rs.AnswerPieces[i][7] = 0;
        }
        store::editPoints.PointCount = 0;
        render::rs.ExtentWidth = 0;
        render::rs.ExtentHeight = 0;
        if (loginHooks.Redisplay) loginHooks.Redisplay();
        return;
    }
    if (platform::MsgBox(QStringLiteral("はじめからやり直します。"), platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes) {
        return;
    }
    render::rs.ExtentWidth = 0;
    render::rs.ExtentHeight = 0;
    store::editPoints.PointCount = 0;
    store::card.AnswerCount = 0;
    render::DrawCard();
}

// Makes the user's folder tree; every failure is ignored.
void MakeUserFolders() {
    auto& f = store::folders;
    platform::MakeFolder(f.CurrentFolder.chopped(1));
    for (const char* sub : {"IMG", "MMDRV", "ScrapBook", "ScrapBook\\IMG", "ScrapBook\\IMG1", "ScrapBook\\IMG2",
                            "ScrapBook\\MMDRV", "ScrapBook\\MMDRV1"}) {
        platform::MakeFolder(f.CurrentFolder + QString::fromLatin1(sub));
    }
}

// The participant file's lines for this login, written now.
QStringList ParticipantLines() {
    const QDateTime now = platform::Now();
    // The fourth line names this login's class inbox, where a friend's send
    // must go to be seen here; programs that read three lines pass it over.
    return {store::session.UserName, now.toString(QStringLiteral("yyyy-MM-dd")),
            now.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("CLASS") + state.ClassCode};
}

bool WriteParticipantFile(const QString& path, const QStringList& lines = ParticipantLines()) {
    platform::RemoveFile(path);
    return platform::WriteTextFile(path, lines) == platform::WriteResult::Ok;
}

// Lists this copy's pupil under the listing lock just taken; a listing that
// could not be written lets the lock go, for the poll to try again.
bool WriteListing(const QString& path) {
    if (WriteParticipantFile(path)) return true;
    platform::ReleaseListingOfThisCopy();
    return false;
}

// A login nobody can choose: the pupil is told, and the folder to mend named.
void TellNotListed(const QString& path) {
    platform::MsgBox(ParticipantFileUnwritableMessage(path.left(path.lastIndexOf(u'\\'))));
}

// Copies of one computer share its number, and its participant file names
// one pupil: a login on a second copy while another copy lists its pupil
// leaves that pupil listed, where their mail reaches them, and is told. The
// copy that lists holds a lock while it runs: a pupil listed by a copy that
// crashed is not here, and is replaced.
void ListThisPupil() {
    const QString path = ParticipantFilePath();
    if (path.isEmpty()) return;
    QString listed;
    const bool read = ReadListedPupil(listed);
    const bool thisPupil = read && !listed.isEmpty() && IsThisPupil(listed);
    switch (platform::HoldListingOfThisCopy(ListingLockFile())) {
    case platform::Listing::Taken:
        if (!WriteListing(path)) TellNotListed(path);
        return;
    case platform::Listing::HeldElsewhere:
        // The same name logged in on the other copy is listed already.
        if (!thisPupil) platform::MsgBox(OtherPupilListedMessage(read ? listed : QString()));
        return;
    case platform::Listing::NoLock: break;
    }
    // No lock to tell by: the copies this copy knows of.
    if (AnotherCopyRuns() && (!read || (!listed.isEmpty() && !thisPupil))) {
        platform::MsgBox(OtherPupilListedMessage(read ? listed : QString()));
        return;
    }
    if (!WriteParticipantFile(path)) TellNotListed(path);
}

}  // namespace

bool IsThisPupil(const QString& name) {
    return name.compare(store::session.UserName, Qt::CaseInsensitive) == 0;
}

bool AnotherCopyRuns() {
    const QString machine = MachineFolder();
    return CopyFolder() != machine &&
           platform::FolderOfACopyHeld(platform::LocalPath(machine + kCopyLockFile));
}

QString ListingLockFile() { return platform::LocalPath(MachineFolder() + kListingLockFile); }

QString ListingToLookAt() {
    if (state.NetworkModeText != kNetwork || !LoggedIn() || platform::HoldsListing() ||
        ParticipantFilePath().isEmpty())
        return QString();
    return MachineFolder() + kListingLockFile;
}

namespace {

// The take-overs of the listing made for one login, off the window's thread,
// and that login's end. A take-over lists the pupil only while the login
// lasts; the end waits for one under way, then holds the lock it listed the
// pupil under, so that the pupil's entry goes with the rest.
struct TakeOvers {
    std::mutex mutex;
    std::condition_variable settled;
    bool ended = false;            // the login ended (the window's thread)
    bool underWay = false;         // a take-over is looking, taking or writing
    platform::TakenListing listed; // the lock a take-over listed the pupil under, until kept
    bool Ended() {
        const std::lock_guard<std::mutex> hold(mutex);
        return ended;
    }
};

std::shared_ptr<TakeOvers>& TheTakeOvers() {
    static std::shared_ptr<TakeOvers> takeOvers;
    return takeOvers;
}

}  // namespace

std::function<void()> ListingTakeOver() {
    const QString lockFile = ListingToLookAt();
    std::shared_ptr<TakeOvers>& current = TheTakeOvers();
    if (!current) current = std::make_shared<TakeOvers>();
    if (lockFile.isEmpty() || current->Ended()) return {};
    return [lockFile, path = ParticipantFilePath(), lines = ParticipantLines(), takeOvers = current] {
        {
            const std::lock_guard<std::mutex> hold(takeOvers->mutex);
            if (takeOvers->ended) return;
            takeOvers->underWay = true;
        }
        const QString local = platform::LocalPath(lockFile);
        platform::TakenListing taken;
        if (platform::LookAtCopyLock(local) == platform::CopyLock::Free) taken = platform::TakeListing(local);
        // Looked at right before the write: a pupil whose login ended is not
        // listed. A listing that could not be written lets the lock go, for
        // the next poll to try again.
        const bool listed = taken.Held() && !takeOvers->Ended() && WriteParticipantFile(path, lines);
        // A lock not kept is let go before the end goes on, and outside the
        // mutex: its release is a share call the window's thread must not
        // wait on.
        if (!listed) taken = platform::TakenListing();
        const std::lock_guard<std::mutex> hold(takeOvers->mutex);
        if (listed) takeOvers->listed = std::move(taken);
        takeOvers->underWay = false;
        takeOvers->settled.notify_all();
    };
}

void KeepListingTakenOver() {
    const std::shared_ptr<TakeOvers> takeOvers = TheTakeOvers();
    if (!takeOvers) return;
    const std::lock_guard<std::mutex> hold(takeOvers->mutex);
    if (takeOvers->listed.Held()) platform::KeepListing(takeOvers->listed);
}

void EndListingTakeOvers() {
    const std::shared_ptr<TakeOvers> takeOvers = TheTakeOvers();
    if (!takeOvers) return;
    std::unique_lock<std::mutex> hold(takeOvers->mutex);
    takeOvers->ended = true;
    if (takeOvers->underWay) {
        // Its calls are the share's, as the end's own are: the sign shows
        // while the share holds one.
        const platform::Waiting waiting{kRecordPutHeading};
        while (!takeOvers->settled.wait_for(hold, std::chrono::milliseconds(20),
                                            [&] { return !takeOvers->underWay; })) {
            hold.unlock();
            platform::KeepWindowPainting();
            hold.lock();
        }
    }
    if (takeOvers->listed.Held()) platform::KeepListing(takeOvers->listed);
}

void BeginListingTakeOvers() {
    EndListingTakeOvers();
    TheTakeOvers() = std::make_shared<TakeOvers>();
}

QString ParticipantFileUnwritableMessage(const QString& windowsFolder) {
    return u'「' + windowsFolder +
           QStringLiteral("」に、ログインした人の記録を書き込めませんでした。友だちは、あなたを"
                          "えらんでメールやファイルを送ることができません。先生に、このフォルダに"
                          "書き込めるようにしてもらってください。");
}

QString OtherPupilListedMessage(const QString& listed) {
    const QString who =
        listed.isEmpty() ? QStringLiteral("ほかの人") : u'「' + listed + QStringLiteral("」さん");
    return QStringLiteral("このコンピュータでは、") + who +
           QStringLiteral("がログインしています。あなたあてのメールや友だちからのファイルは、"
                          "このコンピュータにはとどきません。");
}

bool ReadListedPupil(QString& name) {
    name.clear();
    const QString path = ParticipantFilePath();
    if (path.isEmpty()) return true;
    const platform::TextReader r(path);
    // Missing, or standing empty: nobody is listed. Any other failure is no answer.
    if (!r.IsOpen()) return !platform::FileExists(path);
    if (!r.Lines().isEmpty()) name = DelimitedField(r.Lines().first());
    return true;
}

bool IsLoginClassInbox(const QString& inbox) {
    for (int k = 0; k < kClassButtons; ++k)
        if (inbox.compare(QStringLiteral("CLASS") + LoginClassFor(k).classCode, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LoginClassInfo LoginClassFor(int k) {
    LoginClassInfo info;
    if (k >= 0 && k < 30) {
        const int g = k / 5 + 1;
        const int c = k % 5 + 1;
        info.grade = static_cast<int16_t>(g);
        info.cls = static_cast<int16_t>(c);
        info.classCode = QStringLiteral("%1-%2").arg(g).arg(c);
        info.folderName = QStringLiteral("CLASS_%1%2").arg(g).arg(c);
        info.caption = FullWidthDigit(g) + u'年' + FullWidthDigit(c) + u'組';
    } else if (k == 30) {
        info.caption = QStringLiteral("先生用");
    } else if (k == 31 || k == 32) {
        info.cls = static_cast<int16_t>(k - 30);
        info.classCode = QStringLiteral("0%1").arg(k - 30);
        info.folderName = QStringLiteral("CLASS_") + info.classCode;
        info.caption = QStringLiteral("みんなで") + FullWidthDigit(k - 30);
    }
    return info;
}

bool IsUsableUserName(const QString& name) {
    if (name.isEmpty()) return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|',").contains(c)) return false;
    }
    return true;
}

QString ParticipantFilePath() {
    const QString file = QStringLiteral("RIYOSYA") + state.MachineNumber + QStringLiteral(".DAT");
    // The machine number comes from a settings file: it names a file only when plain.
    if (!platform::IsPlainName(file) || !IsUsableUserName(state.MachineNumber)) return QString();
    return store::folders.NetworkRoot + QStringLiteral("SANKASYA\\") + file;
}

void Form1_Command8_Click() {
    if (platform::ControlText(kForm1, QStringLiteral("Command8")) == kRestartCaption) {
        RestartQuiz();
        return;
    }
    QString name;
    if (ReadNameFile(MachineFolder() + QStringLiteral("riyousya.dat"), name)) {
        state.DefaultUserName = name;
        platform::SetControlText(kForm38, QStringLiteral("Text10"), name);
    }
    DrawLoginPrompts();
    PrepareHomeStrips();
    for (const char* c : {"Picture1", "Picture2", "Picture4", "Picture5", "Command8"}) {
        platform::SetControlVisible(kForm1, QString::fromLatin1(c), false);
    }
    if (loginHooks.ShowForm38Modal) loginHooks.ShowForm38Modal();
    platform::SetControlText(kForm1, QStringLiteral("Command8"), kRestartCaption);
}

LoginOutcome Form38_Command9_Click(int k) {
    if (k < 0 || k >= kClassButtons) return LoginOutcome::StayOpen;
    auto& f = store::folders;
    auto& session = store::session;

    QString userName = platform::ControlText(kForm38, QStringLiteral("Text10"));
    if (userName.isEmpty()) {
        QString remembered;
        if (!ReadNameFile(ButtonNameFile(k), remembered)) {
            platform::MsgBox(kNoName);
            return LoginOutcome::StayOpen;
        }
        userName = platform::InputBox(QStringLiteral("名前を入力してください"), QString(), remembered,
                                      store::AcceptSavableName);
        if (userName.isEmpty()) {
            platform::MsgBox(kNoName);
            return LoginOutcome::StayOpen;
        }
    }
    // The name becomes part of file names and of quoted catalogue fields.
    if (!IsUsableUserName(userName)) {
        platform::MsgBox(QStringLiteral("名前には、\\ / : * ? \" < > | ' , は使えません。"));
        return LoginOutcome::StayOpen;
    }
    // Every file that names the pupil is CP932: a name it would store as
    // another would count the pupil's own files and mail as someone else's.
    if (store::RefuseUnsavedName(userName)) return LoginOutcome::StayOpen;
    session.UserName = userName;
    if (userName != state.DefaultUserName) platform::WriteTextFile(ButtonNameFile(k), {userName});

    const bool network = state.NetworkModeText == kNetwork;
    const LoginClassInfo info = LoginClassFor(k);
    state.LoginGrade = info.grade;
    state.LoginClass = info.cls;
    state.ClassCode = info.classCode;
    // Written with this login's class, whose inbox it names.
    BeginListingTakeOvers();
    if (network) ListThisPupil();
    session.SchoolClassName = state.SchoolName + info.classCode;

    const QString who = userName + QStringLiteral(" <") + session.SchoolClassName + u'>';
    platform::SetControlText(kForm1, QStringLiteral("Label24"), QStringLiteral("使用者 ") + who);
    platform::SetControlText(kForm1, QStringLiteral("Label28"), QStringLiteral("【ファイルをえらぶ】使用者 ") + who);

    ShowCentredPanel("Picture1", 793, 555);
    platform::SetControlVisible(kForm1, QStringLiteral("Command8"), false);
    state.CurrentScreen = static_cast<int16_t>(ScreenCode::Home);
    platform::Beep();

    f.CurrentFolder = info.folderName.isEmpty() ? f.DataFolder : f.DataFolder + info.folderName + u'\\';
    f.UserFolder = f.CurrentFolder;
    MakeUserFolders();
    f.ScrapbookFolder = f.CurrentFolder + QStringLiteral("SCRAPBOOK\\");
    OfferScrapbookSteps();
    platform::SetControlBackColor(kForm1, QStringLiteral("Command55"), 0xFF0000);
    platform::SetControlBackColor(kForm1, QStringLiteral("Command56"), 0xFFC0C0);
    if (network) platform::MakeFolder(f.NetworkRoot + QStringLiteral("ZYUSIN\\CLASS") + info.classCode);

    f.ImageFolder = f.CurrentFolder + QStringLiteral("IMG\\");
    f.MediaFolder = f.CurrentFolder + QStringLiteral("MMDRV\\");
    platform::SetControlText(kForm1, QStringLiteral("Label14"), QStringLiteral("フォルダ名=") + f.CurrentFolder);

    const store::CatalogueRead read = store::LoadCatalogue();
    platform::SetControlRange(kForm1, QStringLiteral("VScroll2"), 0, store::catalogue.VScroll2Max);
    store::DrawCatalogue();
    session.FileListRefreshFlag = 1;
    // An empty list gets a catalogue holding the count 0, so the next reading
    // finds a valid one; a catalogue that is there but cannot be read keeps
    // its rows for a later reading, and the user is told.
    const QString cataloguePath = f.CurrentFolder + store::kCatalogueFileName;
    bool unreadable = read == store::CatalogueRead::Unreadable;
    if (read == store::CatalogueRead::Missing || read == store::CatalogueRead::Empty) {
        // Another machine may make it meanwhile: it is looked at again under its lock.
        unreadable = store::MakeCatalogueIfNone(cataloguePath) == store::CatalogueChange::Unreadable;
    }
    if (unreadable) platform::MsgBox(CatalogueUnreadableAtLogin(cataloguePath));

    WriteCurrentSettings(session.SchoolClassName);

    mail.ReceivedMailCount =
        ReadMailRecords(f.CurrentFolder + QStringLiteral("MAILREC_") + userName + QStringLiteral(".TXT"), mail.ReceivedMails);
    mail.SentMailCount =
        ReadMailRecords(f.CurrentFolder + QStringLiteral("sMAILREC_") + userName + QStringLiteral(".TXT"), mail.SentMails);
    return LoginOutcome::LoggedIn;
}

}  // namespace shell
