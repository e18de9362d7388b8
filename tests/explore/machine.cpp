#include "machine.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <utility>

#include "network/friends.h"
#include "network/gallery.h"
#include "network/mailfiles.h"
#include "network/mailwindow.h"
#include "network/polling.h"
#include "network/share.h"
#include "network/state.h"
#include "network/takenmails.h"
#include "output/htmlexport.h"
#include "output/state.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/putfiles.h"
#include "platform/textfile.h"
#include "platform/thismachine.h"
#include "shell/cardops.h"
#include "shell/cardorder.h"
#include "shell/machinefolder.h"
#include "shell/mailrecords.h"
#include "shell/newfile.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/media.h"
#include "store/order.h"
#include "store/state.h"

namespace explore {

namespace {

std::string Std(const QString& s) { return s.toStdString(); }

// Each process starts the program's way: its own application, its own
// dialogs answered (a machine's messages are not what is checked), the
// drive root of the schedule and the lock's scaled times.
struct Process {
    int argc = 1;
    char name[16] = "explore_share";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    platform::ScriptedDialogs dialogs;
    Process(const Places& places, const Schedule& schedule) {
        platform::SetDriveRoot(QString::fromStdString(places.root));
        dialogs->fallback = platform::MsgAnswer::Ok;
        UseTiming(schedule.timing);
    }
};

// A machine of its own: its own host name, as another computer has.
bool BecomeMachine(const std::string& host) {
    return ::unshare(CLONE_NEWUTS) == 0 && ::sethostname(host.data(), host.size()) == 0;
}

// The drive settings the drive dialog writes on a machine's first start
// from the program folder: its own data folder and number.
QStringList DriveSettings(int m) {
    return {OwnFolder(m),
            OwnFolder(m) + QStringLiteral("IMG\\"),
            OwnFolder(m) + QStringLiteral("MMDRV\\"),
            OwnFolder(m) + QStringLiteral("CRS\\"),
            kShare,
            QString::number(m),
            SchoolName(),
            QStringLiteral("ネットワーク")};
}

// The taken-mail list's entries that the taken-mail writer keeps, under a
// number no machine of the schedule has: the poll drops its own machine's
// entries whose drop file is gone.
constexpr int kTakenListNumbers = 50;

// The open file as a machine that opened it has it in memory.
void OpenCardFile() {
    QList<int16_t> order;
    store::ReadCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), order);
    auto& o = store::openFile;
    o.CardCount = int16_t(order.size());
    for (int i = 0; i < order.size(); ++i) {
        o.CardOrder[i + 1] = order[i];
        o.CardMarks[i + 1] = 0;
    }
}

QStringList SourceCard(int m) {
    return {QStringLiteral("！カード 1"),
            QStringLiteral("＞カードタイトル '") + CopyMarker(m) + u'\'',
            QStringLiteral("！テキスト")};
}

// Brackets a step that may add an entry to an order or the catalogue
// ("file", "gallery", "catalogue <row's title>"): a machine killed inside it
// may leave an entry it was never told of.
class Adding {
public:
    Adding(Journal& journal, const std::string& what) : journal_(journal) {
        journal_.Line("adding " + what);
    }
    ~Adding() { journal_.Line("added"); }
    Adding(const Adding&) = delete;
    Adding& operator=(const Adding&) = delete;

private:
    Journal& journal_;
};

class Machine {
public:
    Machine(const Places& places, const MachinePlan& plan, size_t machines)
        : plan_(plan),
          m_(plan.number),
          machines_(machines),
          rng_(plan.opSeed),
          extra_(plan.opSeed ^ 0x9e3779b97f4a7c15ull),
          own_(plan.opSeed ^ 0x51afd7ed558ccd6bull),
          save_(plan.opSeed ^ 0x2545f4914f6cdd1dull),
          panel_(plan.opSeed ^ 0x7fb5d329728ea185ull),
          film_(plan.opSeed ^ 0x94d049bb133111ebull),
          journal_(places.journals + "/m" + std::to_string(plan.number) + ".log"),
          heldFolder_(places.journals + "/held") {}

    void Run() {
        journal_.Line("machine " + Std(platform::ThisMachineName()));
        Faults faults = plan_.faults;
        faults.heldFolder = heldFolder_;
        ::mkdir(heldFolder_.c_str(), 0700);
        InstallFaults(faults, &journal_);
        if (!Start()) return;
        OpenCardFile();
        shell::form12Answer = [] { return true; };
        // The machines start together: their first films meet the file
        // without its media folder at the same moment.
        Film();
        for (op_ = 1; op_ <= plan_.ops; ++op_) {
            MeetHeldPut();
            switch (rng_() % 10) {
                case 9:
                    Gallery();
                    break;
                case 0:
                    Row(op_);
                    break;
                case 1:
                    Fragment();
                    break;
                case 2:
                    network::MergeFragments(BoardFolder());
                    break;
                case 3:
                    NewCard();
                    break;
                case 4:
                    CopyCard();
                    break;
                case 5:
                    TargetCard();
                    break;
                case 6:
                    Taken();
                    break;
                case 7:
                    Publish();
                    break;
                default:
                    Read();
                    break;
            }
            // The later writers draw from their own numbers: a seed keeps the
            // changes it had before them.
            if (extra_() % 10 < 3) {
                switch (extra_() % 3) {
                    case 0:
                        MailRecords();
                        break;
                    case 1:
                        NewFile();
                        break;
                    default:
                        InsertCard();
                        break;
                }
            }
            // The machines' own things draw from numbers of their own too.
            if (own_() % 10 < 4) {
                switch (own_() % 4) {
                    case 0:
                        Return();
                        break;
                    case 1:
                        if (!Restart()) return;
                        break;
                    case 2:
                        Send();
                        break;
                    default:
                        Poll();
                        break;
                }
            }
            if (save_() % 10 < 4) EditSavedCard();
            // The card panel's deletions and moves, a poll dropping its mail and a
            // send to friends draw from numbers of their own too.
            if (panel_() % 10 < 4) PanelStep();
            if (film_() % 10 < 2) Film();
            MeetHeldPut();
            Read();
        }
        // As the program's end: what failed changes left is taken back, the
        // taken-mail list written before it goes.
        platform::TakeBackLeftPuts();
        network::FinishTakenMails();
        journal_.Line("end " + std::to_string(Calls()) + " calls, " + std::to_string(InjectedMs()) +
                      " ms injected");
    }

private:
    std::string Tag() const { return std::to_string(m_) + '_' + std::to_string(op_); }
    QString Number() const { return QString::number(m_); }
    QString Marker() const { return store::folders.WorkFolder + u'\\' + OpenMarker(m_); }

    // The program's start on this machine, as far as it makes the machine
    // its own: its folder chosen and claimed, its drive settings (asked on
    // its first start there), its work folder emptied and the archive opened
    // at the start unpacked into it, then the pupil's login. False when the
    // machine could not start.
    bool Start() {
        auto& f = store::folders;
        f.ProgramFolder = ProgramFolder();
        shell::ChooseMachineFolder();
        // A record that cannot be read or put ends the start, as the program's does.
        const shell::ClaimOutcome claim = shell::ClaimProgramFolder();
        if (claim == shell::ClaimOutcome::Unreadable || claim == shell::ClaimOutcome::Unwritable ||
            claim == shell::ClaimOutcome::Refused) {
            journal_.Line("nostart");
            return false;
        }
        shell::MakeMachineFolder();
        if (shell::ReadDriveSettings() == shell::DriveSettingsRead::Missing) {
            // The drive dialog stays for another try when its write fails;
            // the program then ends and is started again.
            bool written = false;
            for (int tries = 0; tries < 3 && !written; ++tries)
                written =
                    platform::WriteTextFile(shell::MachineFolder() + shell::kDriveSettingsFile,
                                            DriveSettings(m_)) == platform::WriteResult::Ok;
            if (!written || shell::ReadDriveSettings() == shell::DriveSettingsRead::Missing) {
                journal_.Line("nostart");
                return false;
            }
        }
        journal_.Line("start " + Std(shell::MachineFolder()) + ' ' +
                      Std(shell::state.MachineNumber));
        f.WorkFolder = shell::MachineFolder() + QStringLiteral("WORK");
        shell::EmptyWorkFolder();
        marked_ = platform::WriteTextFile(Marker(), {QStringLiteral("m") + Number()}) ==
                  platform::WriteResult::Ok;
        f.FileFolder = CardFolder();
        f.FilePrefix = CardFolder() + u'N';
        store::target.TargetFileFolder = GalleryFolder();
        Login();
        return true;
    }

    // The pupil's login: its own class folder and class, its name
    // remembered, the folders in use written, its mail records read.
    void Login() {
        auto& f = store::folders;
        f.UserFolder = f.CurrentFolder = OwnFolder(m_);
        f.ImageFolder = f.CurrentFolder + QStringLiteral("IMG\\");
        f.MediaFolder = f.CurrentFolder + QStringLiteral("MMDRV\\");
        store::session.UserName = UserName(m_);
        store::session.SchoolClassName = ClassName(m_);
        platform::WriteTextFile(shell::MachineFolder() + NameFile(), {UserName(m_)});
        shell::WriteCurrentSettings(store::session.SchoolClassName);
        auto& mail = shell::mail;
        mail.ReceivedMailCount = shell::ReadMailRecords(MailRecord(m_), mail.ReceivedMails);
        mail.SentMailCount = shell::ReadMailRecords(
            OwnFolder(m_) + QStringLiteral("sMAILREC_") + UserName(m_) + QStringLiteral(".TXT"),
            mail.SentMails);
    }

    // The return to the file list takes back this machine's folder, number
    // and class; its open file is still in its work folder.
    void Return() {
        shell::ReadCurrentSettings();
        std::string wrong;
        if (store::folders.CurrentFolder != OwnFolder(m_))
            wrong += " folder " + Std(store::folders.CurrentFolder);
        if (shell::state.MachineNumber != Number())
            wrong += " number " + Std(shell::state.MachineNumber);
        if (store::session.SchoolClassName != ClassName(m_))
            wrong += " class " + Std(store::session.SchoolClassName);
        if (!wrong.empty())
            journal_.Line("violation m" + std::to_string(m_) +
                          " returned to the file list with another's" + wrong);
        if (!marked_) return;
        const platform::TextReader open(Marker());
        if (!open.IsOpen() || open.Lines().value(0) != QStringLiteral("m") + Number())
            journal_.Line("violation m" + std::to_string(m_) + "'s open file " + Std(Marker()) +
                          (open.IsOpen() ? " holds another's" : " is gone from its work folder"));
    }

    // What a class file opened from the share leaves in the work folder: its
    // film folder, and links to the class's cards in it and in place of a
    // second one (as another account may put there). Its emptying takes the
    // film and the links, never what they name.
    void LeaveMediaFolder() const {
        const QString work = platform::LocalPath(store::folders.WorkFolder);
        QString cards = platform::LocalPath(CardFolder());
        if (cards.endsWith(u'/')) cards.chop(1);
        if (!QDir().mkpath(work + QStringLiteral("/MMDRV1"))) return;
        QFile film(work + QStringLiteral("/MMDRV1/") + FilmName(m_));
        if (film.open(QIODevice::WriteOnly)) film.write(FilmBytes(m_));
        QFile::link(cards, work + QStringLiteral("/MMDRV1/CLASS"));
        QFile::link(cards, work + QStringLiteral("/MMDRV2"));
    }

    // The program ended and started again on this machine, as a new process.
    bool Restart() {
        journal_.Line("restart");
        platform::TakeBackLeftPuts();
        network::FinishTakenMails();
        // A list the program folder would not take: a mail the share kept
        // after its taking may be taken again.
        if (network::net.TakenMailsToWrite) journal_.Line("takenunsaved");
        LeaveMediaFolder();
        shell::EmptyWorkFolder();
        network::ResetNetworkState();
        shell::ResetMailState();
        shell::state.MachineNumber.clear();
        shell::state.CurrentSettings.clear();
        store::folders = store::Folders{};
        store::session.SchoolClassName.clear();
        marked_ = false;
        if (!Start()) return false;
        OpenCardFile();
        return true;
    }

    // A mail to another machine of the class, sent from the mail window.
    void Send() {
        const int machines = int(machines_);
        if (machines < 2) return;
        int to = 1 + int(own_() % uint64_t(machines - 1));
        if (to >= m_) ++to;
        const QString title = MailTitle(m_, to, op_);
        network::Form18_Command4_Click();
        platform::SetControlText(network::kForm18, QStringLiteral("Text2"), title);
        platform::SetControlText(network::kForm18, QStringLiteral("Text1"),
                                 QStringLiteral("from %1 to %2").arg(m_).arg(to));
        auto& net = network::net;
        net.ParticipantCount = 1;
        net.Participants[1] = {QString(), UserName(to), QString::number(to)};
        net.ParticipantSelected.fill(false);
        net.ParticipantSelected[0] = true;
        network::Form18_Command5_Click();
        const auto& mail = shell::mail;
        if (mail.SentMailCount > 0 && mail.SentMails[mail.SentMailCount][0] == title)
            journal_.Line("mailsent " + std::to_string(to) + ' ' + Std(title));
    }

    // The poll's ticks that take this machine's mail into its pupil's record.
    void Poll() {
        const auto& mail = shell::mail;
        auto last = [&] { return mail.ReceivedMails[mail.ReceivedMailCount]; };
        for (int ticks = 0; ticks < 2; ++ticks) {
            const auto before = last();
            if (!network::ReadOneMail()) break;
            // A command is obeyed, not kept.
            if (mail.ReceivedMailCount > 0 && last() != before) {
                journal_.Line("mailtook " + Std(last()[0]));
                tookBefore_.insert(last()[0]);
            }
        }
    }

    // A row of the catalogue, its title and folder from the op's number.
    void Row(int op) {
        const QString title = QStringLiteral("r%1_%2").arg(m_).arg(op);
        const Adding adding(journal_, "catalogue " + Std(title));
        const auto changed = store::ChangeCatalogueAt(BoardCatalogue(), [&] {
            auto& c = store::catalogue;
            for (int r = c.MergeCatalogueCount; r >= 1; --r)
                c.MergeCatalogue[r + 1] = c.MergeCatalogue[r];
            c.MergeCatalogue[1] = {};
            c.MergeCatalogue[1][0] = UserName(m_);
            c.MergeCatalogue[1][1] = title;
            c.MergeCatalogue[1][2] = QStringLiteral("TKIPO_%1_%2").arg(m_).arg(op);
            ++c.MergeCatalogueCount;
            return true;
        });
        if (changed == store::CatalogueChange::Written) {
            journal_.Line("row " + Std(title));
            return;
        }
        // A change told failed leaves nothing of itself, at once: a reader
        // right after lists no row of it (the checker tells whether every
        // way to put the other writer's list back was refused).
        const auto catalogue = platform::ReadLocalFile(platform::LocalPath(BoardCatalogue()));
        if (catalogue && platform::DecodeCP932(*catalogue).contains(u'\'' + title + u'\''))
            journal_.Line("seenfailed " + Std(title));
    }

    // A put of a list that another machine holds inside its exchange is met
    // by a change of that list, as a classmate's would meet it: the other
    // machine's put lands late, after this one's. Its rows are numbered
    // past the ops'.
    void MeetHeldPut() {
        const QString held = QString::fromStdString(PutHeldElsewhere());
        if (held.isEmpty()) return;
        journal_.Line("meet " + Std(held));
        if (held == platform::LocalPath(BoardCatalogue()))
            Row(kMetOps + ++met_);
        else if (held == platform::LocalPath(CardFolder() + QStringLiteral("NFRAME.DAT")))
            NewCard();
        else if (held == platform::LocalPath(GalleryFolder() + QStringLiteral("NFRAME.DAT")))
            TargetCard();
    }

    // Right after an add of a card was told failed, the order lists no card
    // whose file is gone (a card that does not open), but one whose deletion
    // was under way: the checker tells them apart, and whether every way to
    // put the other writer's order back was refused.
    void LookAfterFailedAdd(const char* what) {
        QList<int16_t> order;
        if (!store::ReadCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), order)) return;
        for (const int16_t n : order)
            if (platform::LookFor(CardFolder() + QStringLiteral("N_%1.DAT").arg(n)) ==
                platform::Presence::Absent)
                journal_.Line("unopenable " + std::to_string(n) + " after " + what + ' ' + Tag());
    }

    void Fragment() {
        std::array<QString, store::kCatalogueColumns> row{};
        row[0] = UserName(m_);
        row[1] = QStringLiteral("f%1_%2").arg(m_).arg(op_);
        row[2] = QStringLiteral("TKIPO_%1_%2").arg(m_).arg(100 + op_);
        const QString name = QStringLiteral("TKIPOMENU_%1_%2.DAT").arg(m_).arg(op_);
        const Adding adding(journal_, "catalogue " + Std(row[1]));
        if (network::PublishTextFile(BoardFolder() + name, network::FragmentLines(row)))
            journal_.Line("frag " + Std(row[1]) + ' ' + Std(name));
    }

    void NewCard() {
        const Adding adding(journal_, "file");
        const int result = store::AddNewCard();
        if (result == store::kCardAdded || result == store::kCardAddedWithoutThumbnail ||
            result == store::kCardAddedThumbnailInUse)
            journal_.Line("card file " + std::to_string(store::openFile.CurrentCardNumber) + ' ' +
                          Std(UserName(m_)));
        else
            LookAfterFailedAdd("newcard");
    }

    void CopyCard() {
        const QString source = OwnFolder(m_) + QStringLiteral("SRC.DAT");
        const QString thumb = OwnFolder(m_) + QStringLiteral("SRC.BMP");
        const Adding adding(journal_, "file");
        // An order another machine changed is taken in and the copy tried again, as the user would.
        for (int tries = 0; tries < 2; ++tries) {
            const int position = 1 + int(rng_() % uint64_t(store::openFile.CardCount + 1));
            const int16_t n = shell::InsertCardCopy(source, thumb, position);
            if (n > 0) {
                journal_.Line("card file " + std::to_string(n) + ' ' + Std(CopyMarker(m_)));
                return;
            }
            LookAfterFailedAdd("copy");
        }
    }

    // A new card at a card of the file, as the card panel's あける makes it.
    void InsertCard() {
        auto& o = store::openFile;
        const Adding adding(journal_, "file");
        // An order another machine changed is taken in and the insert tried again.
        for (int tries = 0; tries < 2 && o.CardCount > 0; ++tries) {
            o.CardPosition = int16_t(1 + int(extra_() % uint64_t(o.CardCount)));
            const int16_t before = o.CardOrder[o.CardPosition];
            shell::state.CurrentPanelMode = int16_t(shell::PanelMode::Insert);
            shell::InsertCard();
            if (o.CurrentCardNumber != before) {
                journal_.Line("card file " + std::to_string(o.CurrentCardNumber) + " #");
                return;
            }
            LookAfterFailedAdd("insert");
        }
    }

    void PanelStep() {
        switch (panel_() % 6) {
            case 0:
                DeleteCard();
                break;
            case 3:
                DropMail();
                break;
            case 4:
                SendToFriend();
                break;
            case 5:
                Export();
                break;
            default:
                MoveCard();
                break;
        }
    }

    // Whether `step` went without a message or a beep: what the user is told
    // when a change of the card order fails.
    template <typename F>
    static bool Quietly(F step) {
        auto& script = *platform::ActiveDialogScript();
        const size_t seen = script.seen.size();
        const int beeps = script.beeps;
        step();
        return script.seen.size() == seen && script.beeps == beeps;
    }

    // A card of the open file deleted on the card panel (消す). The lines
    // around it bracket when its number may have been freed.
    void DeleteCard() {
        auto& o = store::openFile;
        // An order another machine changed is taken in and the deletion tried again.
        for (int tries = 0; tries < 2 && o.CardCount > 0; ++tries) {
            o.CardPosition = int16_t(1 + int(panel_() % uint64_t(o.CardCount)));
            const int16_t number = o.CardOrder[o.CardPosition];
            journal_.Line("deltry " + std::to_string(number));
            shell::state.CurrentPanelMode = int16_t(shell::PanelMode::Delete);
            const bool quiet = Quietly([] { shell::DeleteCard(); });
            if (quiet && !std::count(&o.CardOrder[1], &o.CardOrder[1] + o.CardCount, number)) {
                journal_.Line("deleted " + std::to_string(number));
                return;
            }
            journal_.Line("delfailed " + std::to_string(number));
        }
    }

    // A card of the open file moved on the card panel (いどう): picked, then
    // put down at another place.
    void MoveCard() {
        auto& o = store::openFile;
        for (int tries = 0; tries < 2 && o.CardCount > 1; ++tries) {
            const int from = 1 + int(panel_() % uint64_t(o.CardCount));
            const int to = 1 + int(panel_() % uint64_t(o.CardCount));
            const int16_t number = o.CardOrder[from];
            o.CardPosition = int16_t(from);
            shell::state.CurrentPanelMode = int16_t(shell::PanelMode::Move);
            shell::PickCardToMoveOrCopy();
            if (shell::state.CurrentPanelMode != int16_t(shell::PanelMode::MoveTarget)) return;
            journal_.Line("movetry " + std::to_string(number));
            o.CardPosition = int16_t(to);
            // A move that fails is told; one that went quietly is done.
            if (Quietly([] { shell::MoveCardHere(); })) {
                journal_.Line("moved " + std::to_string(number));
                return;
            }
        }
    }

    // The drop files waiting for this machine, name and title, read past
    // the faults: what the share holds, not what this machine's calls see.
    std::map<QString, QString> WaitingMail() const {
        std::map<QString, QString> waiting;
        const QDir dir(platform::LocalPath(MailFolder()));
        for (const QString& name :
             dir.entryList({QStringLiteral("MAIL_%1_*.TXT").arg(m_)}, QDir::Files)) {
            QFile file(dir.filePath(name));
            // Empty: a file that could not be read just now, or one old
            // enough that the poll may set it aside as unreadable.
            const bool young = QFileInfo(file).lastModified().secsTo(QDateTime::currentDateTime()) <
                               network::kUnreadableMailSeconds - 10;
            waiting[name] =
                young && file.open(QIODevice::ReadOnly)
                    ? platform::SplitLines(platform::DecodeCP932(file.readAll())).value(0)
                    : QString();
        }
        return waiting;
    }

    // A poll tick that takes a mail drops its drop file from the share, and
    // only that one (or one taken before whose removal the share refused).
    void DropMail() {
        const auto& mail = shell::mail;
        const auto before = WaitingMail();
        const auto row = mail.ReceivedMails[mail.ReceivedMailCount];
        const int16_t count = mail.ReceivedMailCount;
        if (!network::ReadOneMail()) return;
        if (mail.ReceivedMailCount == 0 ||
            (count == mail.ReceivedMailCount && mail.ReceivedMails[count] == row))
            return;
        const QString title = mail.ReceivedMails[mail.ReceivedMailCount][0];
        journal_.Line("mailtook " + Std(title));
        const auto after = WaitingMail();
        // Kept for a later tick when the share would not let it go (or not
        // told, when a file could not be read just now).
        const bool left = std::any_of(after.begin(), after.end(), [&](const auto& file) {
            return file.second == title || file.second.isEmpty();
        });
        tookBefore_.insert(title);
        for (const auto& [name, was] : before) {
            const auto now = after.find(name);
            if (was.isEmpty()) continue;
            if (now != after.end() && (now->second == was || now->second.isEmpty())) continue;
            if (!tookBefore_.contains(was))
                journal_.Line("violation m" + std::to_string(m_) + "'s poll took mail " +
                              Std(title) + " and dropped " + Std(name) + ", mail " + Std(was) +
                              " it had not taken");
        }
        journal_.Line((left ? "mailleft " : "maildropped ") + Std(title));
    }

    // The machine's file for friends goes to another machine's inbox, as the
    // file list's 友だちに送る sends it; the open file is the shared one again after.
    void SendToFriend() {
        const int machines = int(machines_);
        if (machines < 2) return;
        int to = 1 + int(panel_() % uint64_t(machines - 1));
        if (to >= m_) ++to;
        const store::Folders folders = store::folders;
        const auto open = std::make_unique<store::OpenFile>(store::openFile);
        const auto catalogue = std::make_unique<store::CatalogueState>(store::catalogue);
        const store::Target target = store::target;
        const store::Geometry geometry = store::geometry;
        const QString title = QStringLiteral("s%1_%2").arg(m_).arg(op_);
        auto& c = store::catalogue;
        store::folders.CurrentFolder = OwnFolder(m_);
        c.CatalogueCount = 1;
        c.Catalogue[1] = {};
        c.Catalogue[1][0] = network::OwnerKey();
        c.Catalogue[1][1] = title;
        c.Catalogue[1][2] = FriendFile(m_).section(u'\\', -2, -2);
        c.ListRowMap.fill(0);
        c.ListRowMap[1] = 1;
        c.SelectedListRow = 1;
        network::windowHooks.ShowModal = [](const QString&) {};
        const std::string inbox = Std(network::ClassInbox() + QStringLiteral("NODE%1\\").arg(to));
        journal_.Line("friendtry " + std::to_string(to) + ' ' + Std(title));
        network::Command36_Click();
        auto& net = network::net;
        net.ParticipantCount = 1;
        net.Participants[1] = {QString(), UserName(to), QString::number(to)};
        net.ParticipantSelected.fill(false);
        net.ParticipantSelected[0] = true;
        auto& script = *platform::ActiveDialogScript();
        const size_t seen = script.seen.size();
        network::Form17_Command1_Click();
        bool sent = false;
        for (size_t i = seen; i < script.seen.size(); ++i)
            sent = script.seen[i].text == QStringLiteral("えらんだファイルを送りました。");
        if (sent)
            journal_.Line("friendsent " + std::to_string(to) + ' ' + Std(title) + ' ' + inbox);
        store::folders = folders;
        store::openFile = *open;
        store::catalogue = *catalogue;
        store::target = target;
        store::geometry = geometry;
    }

    // The open file's cards as pages, as the menu's ホームページ作成 makes
    // them, into this machine's own folder on the share while the others
    // change the file's cards; the open file is as it was after.
    void Export() {
        auto& o = store::openFile;
        if (o.CardCount == 0) return;
        const auto open = std::make_unique<store::OpenFile>(o);
        for (int p = 1; p <= o.CardCount; ++p) o.CardMarks[p] = 1;
        const bool list = panel_() % 2 == 0;
        const QString base = QStringLiteral("e%1").arg(op_);
        const QString page = ExportFolder(m_) + base + QStringLiteral(".htm");
        // The page once; a dialog asked again is cancelled.
        auto asked = std::make_shared<int>(0);
        output::hooks.ChooseFile = [page, asked](const QString&, const QString&, const QString&,
                                                 bool, const output::FileRefusal&) {
            return (*asked)++ == 0 ? page : QString();
        };
        output::hooks.ShowPageTypeDialog = [list](const QString&) {
            output::state.HtmlListPageFlag = list ? 1 : 0;
            return true;
        };
        journal_.Line("exporttry " + Std(base));
        auto& script = *platform::ActiveDialogScript();
        const size_t seen = script.seen.size();
        const int beeps = script.beeps;
        output::mnumakehp_Click();
        // Done is told by a beep alone; a failure by a message.
        bool done = script.beeps == beeps + 1;
        for (size_t i = seen; i < script.seen.size(); ++i)
            done = done && script.seen[i].kind == QStringLiteral("beep");
        if (done)
            journal_.Line("exported " + Std(ExportFolder(m_)) + ' ' + Std(base) + ' ' +
                          std::to_string(o.CardCount) + (list ? " list" : " pages"));
        store::openFile = *open;
    }

    // A new file of the class: its folder and its row in the board's catalogue.
    void NewFile() {
        const QString title = QStringLiteral("n%1_%2").arg(m_).arg(op_);
        const store::Folders folders = store::folders;
        store::folders.CurrentFolder = BoardFolder();
        shell::NewFileMade made{};
        {
            const Adding adding(journal_, "catalogue " + Std(title));
            store::LoadCatalogue();
            made = shell::MakeNewFile(title, QStringLiteral("カード"));
        }
        store::folders = folders;
        if (made.change == store::CatalogueChange::Written)
            journal_.Line("newfile " + Std(title) + ' ' + Std(shell::FolderName(made.number)));
    }

    // The same user on every machine: each saves the whole record of the
    // mail it received, as the polling does after each mail.
    void MailRecords() {
        // Its own table, not the one the poll takes this machine's mail into.
        auto& mail = shell::mail;
        std::swap(mail.ReceivedMails, *sharedMails_);
        std::swap(mail.ReceivedMailCount, sharedMailCount_);
        MailRecordsOfSharedUser();
        std::swap(mail.ReceivedMails, *sharedMails_);
        std::swap(mail.ReceivedMailCount, sharedMailCount_);
    }

    void MailRecordsOfSharedUser() {
        auto& mail = shell::mail;
        network::AppendMailRow(
            mail.ReceivedMails, mail.ReceivedMailCount,
            {QStringLiteral("mr%1_%2").arg(m_).arg(op_), UserName(1), network::MailDateText(),
             QStringLiteral("body\r\n"), network::kUnread});
        std::string titles;
        for (int r = 1; r <= mail.ReceivedMailCount; ++r)
            titles += ' ' + Std(mail.ReceivedMails[r][0]);
        journal_.Line("mailtry" + titles);
        const store::Folders folders = store::folders;
        const QString user = store::session.UserName;
        store::folders.UserFolder = SharedUserFolder();
        store::session.UserName = SharedUser();
        const bool saved = network::SaveReceivedRecords();
        store::folders = folders;
        store::session.UserName = user;
        if (saved) journal_.Line("mailrec" + titles);
    }

    // A card with a film of its own copied into the share's file that lacks
    // its media folder, as the card copy between files does it.
    void Film() {
        const store::Folders folders = store::folders;
        const store::Target target = store::target;
        store::folders.FileFolder = OwnFile(m_);
        store::folders.FilePrefix = OwnFile(m_) + u'N';
        store::target.TargetFileFolder = FilmFile();
        store::target.TargetBaseFolder = kShare + QStringLiteral("FILMS\\");
        store::ClearCard();
        store::card.CardLines[++store::card.CardLineCount] =
            QStringLiteral("＞ビデオ '1:%1',10,10,320,240,0").arg(FilmName(m_));
        journal_.Line("filmtry " + std::to_string(m_));
        const QStringList missed = store::CopyCardMediaToTarget();
        store::folders = folders;
        store::target = target;
        journal_.Line((missed.isEmpty() ? "filmed " : "filmmissed ") + std::to_string(m_));
    }

    void TargetCard() {
        const Adding adding(journal_, "gallery");
        if (store::AddTargetCardNumber() != store::kCardAdded) return;
        const int n = store::target.TargetCardNumber;
        journal_.Line("card gallery " + std::to_string(n) + " -");
        // The card then goes in under its number, as a send writes it.
        const QString path = GalleryFolder() + QStringLiteral("N_%1.DAT").arg(n);
        if (platform::WriteTextFile(path, SourceCard(m_)) == platform::WriteResult::Ok)
            journal_.Line("card gallery " + std::to_string(n) + ' ' + Std(CopyMarker(m_)));
    }

    // The machine's own file, its two cards marked and titled for this send,
    // goes to the gallery as the menu sends it; the open file is the shared one again after.
    void Gallery() {
        const Adding adding(journal_, "gallery");
        const store::Folders folders = store::folders;
        const auto open = std::make_unique<store::OpenFile>(store::openFile);
        auto& o = store::openFile;
        store::folders.FileFolder = OwnFile(m_);
        store::folders.FilePrefix = OwnFile(m_) + u'N';
        QStringList titles;
        bool written = true;
        for (int n = 1; n <= 2; ++n) {
            titles << QStringLiteral("g%1_%2_%3").arg(m_).arg(op_).arg(n);
            store::ClearCard();
            store::card.CardTitle = titles.last();
            written = written && platform::WriteTextFile(
                                     OwnFile(m_) + QStringLiteral("N_%1.DAT").arg(n),
                                     store::CardFileLines(n)) == platform::WriteResult::Ok;
            o.CardOrder[n] = int16_t(n);
            o.CardMarks[n] = 1;
        }
        o.CardCount = 2;
        // A card whose write failed is still the last send's: the pupil
        // would not send it as this one.
        if (!written) {
            store::folders = folders;
            store::openFile = *open;
            return;
        }
        network::windowHooks.ShowModal = [](const QString&) {
            network::targetList.TargetSelectedListRow = 1;
            network::Form28_Command1_Click();
        };
        auto& script = *platform::ActiveDialogScript();
        const size_t seen = script.seen.size();
        const int beeps = script.beeps;
        network::mnusendgal_Click();
        bool announced = false, failed = script.beeps != beeps;
        for (size_t i = seen; i < script.seen.size(); ++i) {
            announced = announced ||
                        script.seen[i].text == QStringLiteral("マークしたカードを転送します。");
            failed = failed || script.seen[i].text ==
                                   QStringLiteral("ギャラリーにカードを転送できませんでした。");
        }
        if (announced && !failed) journal_.Line("gal " + Std(titles.join(u' ')));
        store::folders = folders;
        store::openFile = *open;
    }

    void Taken() {
        const int number = kTakenListNumbers + m_;
        taken_ << QStringLiteral("MAIL_%1_0_%2.TXT\t%2/1").arg(number).arg(op_);
        if (!network::SaveTakenMails(store::folders.ProgramFolder + QStringLiteral("MAILTAKEN.DAT"),
                                     QString::number(number), taken_))
            return;
        std::string names;
        for (const QString& e : taken_) names += Std(e.section(u'\t', 0, 0)) + ' ';
        journal_.Line("taken " + names);
    }

    void Publish() {
        // Some names are wanted by every machine: only one may have them.
        const QString name = rng_() % 2 ? QStringLiteral("P_%1_%2.TXT").arg(m_).arg(op_)
                                        : QStringLiteral("P_S_%1.TXT").arg(rng_() % 3);
        QStringList lines = {QStringLiteral("from %1").arg(QString::fromStdString(Tag()))};
        for (int i = 0; i < 20; ++i) lines << QStringLiteral("line %1 of %2").arg(i).arg(name);
        lines << ChecksumLine(lines);
        if (network::PublishTextFile(PublishFolder() + name, lines))
            journal_.Line("pub " + Std(name) + ' ' + Tag());
    }

    // The editor on a card of the save folder: opened at one turn, retitled
    // and saved (終) at a later one, so that other machines' saves come in
    // between. A save that finds the card changed elsewhere is answered
    // "keep as a new card" or "no" by turns. The journal tells what each
    // save was based on, where it went and what the machine was told.
    void EditSavedCard() {
        const store::Folders folders = store::folders;
        const auto open = std::make_unique<store::OpenFile>(store::openFile);
        const auto card = std::make_unique<store::CurrentCard>(store::card);
        store::folders.CurrentFolder = store::folders.FileFolder = SaveFolder();
        store::folders.FilePrefix = SaveFolder() + u'N';
        if (editing_) {
            SaveEditedCard();
        } else {
            QList<int16_t> order;
            auto& o = store::openFile;
            if (store::ReadCardOrderFile(SaveFolder() + QStringLiteral("NFRAME.DAT"), order) &&
                !order.isEmpty()) {
                o.CardCount = int16_t(order.size());
                for (int i = 0; i < order.size(); ++i) o.CardOrder[i + 1] = order[i];
                o.CardPosition = int16_t(1 + int(save_() % uint64_t(order.size())));
                const store::CardReadResult read = store::LoadCard();
                if (read.opened && !read.damaged) {
                    editing_ = std::make_unique<Editing>(Editing{o, store::card});
                    journal_.Line("cardopen " + std::to_string(o.CurrentCardNumber) + ' ' +
                                  Std(store::card.CardTitle));
                }
            }
        }
        store::folders = folders;
        store::openFile = *open;
        store::card = *card;
    }

    void SaveEditedCard() {
        store::openFile = editing_->open;
        store::card = editing_->card;
        editing_.reset();
        const int number = store::openFile.CurrentCardNumber;
        const QString title = QStringLiteral("s%1_%2").arg(m_).arg(op_);
        journal_.Line("savetry " + std::to_string(number) + ' ' + Std(title) + ' ' +
                      Std(store::card.CardTitle));
        store::card.CardTitle = title;
        auto& script = *platform::ActiveDialogScript();
        const size_t seen = script.seen.size();
        const bool keep = save_() % 2 == 0;
        script.answers = {keep ? platform::MsgAnswer::Yes : platform::MsgAnswer::No};
        const int written = store::WriteCard();
        script.answers.clear();
        std::string told;
        for (size_t i = seen; i < script.seen.size(); ++i) {
            const QString& text = script.seen[i].text;
            told += text == store::kCardChangedElsewhereMessage   ? (keep ? " changed:new" : " changed:no")
                    : text == store::kCardRemovedElsewhereMessage ? (keep ? " removed:new" : " removed:no")
                    : text == store::kCardSaveBusyMessage         ? " busy"
                                                                  : " other:" + Std(text.left(20));
        }
        journal_.Line((written == 0 ? "cardsaved " : "cardunsaved ") +
                      std::to_string(store::openFile.CurrentCardNumber) + ' ' + Std(title) + told);
    }

    // The program's readers, during the schedule: what they read is whole.
    void Read() {
        QStringList files = {BoardCatalogue(), CardFolder() + QStringLiteral("NFRAME.DAT"),
                             GalleryFolder() + QStringLiteral("NFRAME.DAT"),
                             ProgramFolder() + QStringLiteral("MAILTAKEN.DAT"), SharedMailRecord()};
        for (const QString& name :
             platform::ListFiles(BoardFolder(), QStringLiteral("TKIPOMENU*.*")))
            files << BoardFolder() + name;
        for (const QString& name : platform::ListFiles(PublishFolder(), QStringLiteral("P_*.TXT")))
            files << PublishFolder() + name;
        const QString file = files.at(qsizetype(rng_() % uint64_t(files.size())));
        const auto bytes = platform::ReadLocalFile(platform::LocalPath(file));
        if (bytes && !WholeFile(file.section(u'\\', -1), *bytes))
            journal_.Line("violation m" + std::to_string(m_) + " read a part of " + Std(file) +
                          " (" + std::to_string(bytes->size()) + " bytes)");
    }

    MachinePlan plan_;
    int m_;
    size_t machines_;
    std::mt19937_64 rng_;
    std::mt19937_64 extra_;
    std::mt19937_64 own_;
    std::mt19937_64 save_;  // the editor's card saves draw from numbers of their own
    std::mt19937_64 panel_;
    std::mt19937_64 film_;  // the film copies draw from numbers of their own
    QSet<QString> tookBefore_;  // the titles of the mail this machine took
    Journal journal_;
    static constexpr int kMetOps = 200;
    int met_ = 0;  // puts held elsewhere met so far
    std::string heldFolder_;  // where the machines mark the names they hold inside a call
    int op_ = 0;
    QStringList taken_;
    bool marked_ = false;  // its open file is in its work folder
    std::unique_ptr<shell::MailTable> sharedMails_ = std::make_unique<shell::MailTable>();
    int16_t sharedMailCount_ = 0;
    // The card open in this machine's editor, and its file, between its
    // opening and its save.
    struct Editing {
        store::OpenFile open;
        store::CurrentCard card;
    };
    std::unique_ptr<Editing> editing_;
};

}  // namespace

bool WholeFile(const QString& name, const QByteArray& bytes) {
    const QString upper = name.toUpper();
    const bool catalogue =
        upper == QStringLiteral("KIPOMENU2.DAT") || upper.startsWith(QStringLiteral("TKIPOMENU"));
    const bool known = catalogue || upper == QStringLiteral("NFRAME.DAT") ||
                       upper == QStringLiteral("MAILTAKEN.DAT") ||
                       upper.startsWith(QStringLiteral("P_")) ||
                       upper.startsWith(QStringLiteral("MAILREC_"));
    if (!known || bytes.isEmpty()) return true;  // another kind, a missing list or a claim
    if (!bytes.endsWith("\r\n")) return false;
    if (upper.startsWith(QStringLiteral("MAILREC_"))) return bytes.endsWith("//END\r\n");
    QStringList lines = platform::SplitLines(platform::DecodeCP932(bytes));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    auto counted = [&](const QRegularExpression& row) {
        bool ok = false;
        const int n = lines.value(0).trimmed().toInt(&ok);
        if (!ok || n != lines.size() - 1) return false;
        for (int i = 1; i < lines.size(); ++i)
            if (!row.match(lines[i]).hasMatch()) return false;
        return true;
    };
    static const QRegularExpression record(QStringLiteral("^'.*'$"));
    static const QRegularExpression number(QStringLiteral("^ *[0-9]+ *$"));
    if (catalogue) return counted(record);
    if (upper == QStringLiteral("NFRAME.DAT")) return counted(number);
    if (upper == QStringLiteral("MAILTAKEN.DAT")) {
        for (const QString& line : lines)
            if (!line.contains(u'\t')) return false;
        return true;
    }
    if (upper.startsWith(QStringLiteral("P_")))
        return lines.size() >= 2 && lines.last() == ChecksumLine(lines.mid(0, lines.size() - 1));
    return true;
}

namespace {

// The card every machine edits and saves, alone in its file's order.
bool MakeSavedCard() {
    store::ClearCard();
    store::card.CardTitle = QStringLiteral("s0");
    return platform::WriteTextFile(SaveFolder() + QStringLiteral("N_1.DAT"),
                                   store::CardFileLines(1)) == platform::WriteResult::Ok &&
           store::WriteCardOrderFile(SaveFolder() + QStringLiteral("NFRAME.DAT"), {1});
}

QStringList FrameSizeLines() {
    return {QStringLiteral(" 800 "), QStringLiteral(" 700 "), QStringLiteral(" 0 "),
            QStringLiteral(" 0 "),   QStringLiteral(" 776 "), QStringLiteral(" 492 ")};
}

// The machine's file it sends to friends: two cards, titled for it.
bool WriteFriendFile(int m) {
    const QString folder = FriendFile(m);
    bool ok = store::WriteCardOrderFile(folder + QStringLiteral("NFRAME.DAT"), {1, 2}) &&
              platform::WriteTextFile(folder + QStringLiteral("NFRAMESIZE.DAT"),
                                      FrameSizeLines()) == platform::WriteResult::Ok;
    for (int n = 1; n <= 2; ++n) {
        store::ClearCard();
        store::card.CardTitle = FriendCardTitle(m, n);
        ok = ok &&
             platform::WriteTextFile(folder + QStringLiteral("N_%1.DAT").arg(n),
                                     store::CardFileLines(n)) == platform::WriteResult::Ok &&
             store::SaveBlankThumbnail(folder + QStringLiteral("N_%1.BMP").arg(n));
    }
    return ok;
}

}  // namespace

int RunSetup(const Places& places, const Schedule& schedule) {
    Process process(places, schedule);
    Journal journal(places.journals + "/setup.log");
    Faults none;  // no faults: only what it makes is noted
    none.trace = schedule.trace;
    InstallFaults(none, &journal);
    bool ok = true;
    auto step = [&ok](const char* what, bool done) {
        if (!done) std::fprintf(stderr, "explore_share: set-up: %s failed\n", what);
        ok = ok && done;
    };
    const auto written = platform::WriteResult::Ok;
    // Through the program's own calls, which keep its folder listings up to date.
    auto makeFolder = [](const QString& windowsPath) {
        QString path;
        bool made = true;
        for (const QString& part : windowsPath.split(u'\\', Qt::SkipEmptyParts)) {
            path += part + u'\\';
            if (path.size() > 3)
                made = (platform::FolderExists(path) || platform::MakeFolder(path)) && made;
        }
        return made;
    };
    // The drive itself, then its folders.
    step("the drive", QDir().mkpath(QString::fromStdString(places.root) + QStringLiteral("/c")));
    for (const QString& folder : {CardFolder(), GalleryFolder(), ProgramFolder(), PublishFolder(),
                                  SharedUserFolder(), MailFolder(), SaveFolder(),
                                  InboxFolder(), FilmFile()})
        step("a folder", makeFolder(folder));
    step("the saved card", MakeSavedCard());
    step("the catalogue",
         store::MakeCatalogueIfNone(BoardCatalogue()) == store::CatalogueChange::Written);
    step("an order file",
         store::WriteCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), {}) &&
             store::WriteCardOrderFile(GalleryFolder() + QStringLiteral("NFRAME.DAT"), {}));
    std::array<QString, store::kCatalogueColumns> everyone{};
    everyone[1] = QStringLiteral("みんなの");
    everyone[2] = QStringLiteral("KIPO_1");
    step("the gallery",
         platform::WriteTextFile(GalleryCatalogue(),
                                 {QStringLiteral(" 1 "), store::CatalogueRecordLine(everyone)}) ==
                 written &&
             platform::WriteTextFile(GalleryFolder() + QStringLiteral("NFRAMESIZE.DAT"),
                                     FrameSizeLines()) == written);
    for (const MachinePlan& m : schedule.machines) {
        step("a machine's folder", makeFolder(OwnFile(m.number)));
        for (int n = 1; n <= 2; ++n)
            step("a thumbnail",
                 store::SaveBlankThumbnail(OwnFile(m.number) + QStringLiteral("N_%1.BMP").arg(n)));
        step("a machine's export folder", makeFolder(ExportFolder(m.number)));
        step("a machine's film",
             makeFolder(OwnFile(m.number) + QStringLiteral("MMDRV1")) &&
                 platform::WriteNewFile(OwnFile(m.number) + QStringLiteral("MMDRV1\\") +
                                            FilmName(m.number),
                                        FilmBytes(m.number)) == written);
        step("a machine's file for friends",
             makeFolder(FriendFile(m.number)) && WriteFriendFile(m.number));
        const auto blank =
            platform::ReadLocalFile(platform::LocalPath(OwnFile(m.number) + QStringLiteral("N_1.BMP")));
        step("a machine's card",
             platform::WriteTextFile(OwnFolder(m.number) + QStringLiteral("SRC.DAT"),
                                     SourceCard(m.number)) == written &&
                 blank &&
                 platform::WriteNewFile(OwnFolder(m.number) + QStringLiteral("SRC.BMP"),
                                        *blank + ThumbnailMarker(m.number)) == written);
    }
    journal.Line("end");
    return ok ? 0 : 1;
}

int RunMachine(const Places& places, const Schedule& schedule, int machine) {
    if (!BecomeMachine("explore-m" + std::to_string(machine))) {
        std::perror("explore_share: a machine cannot have a host name of its own");
        return 3;
    }
    Process process(places, schedule);
    Machine(places, schedule.machines.at(size_t(machine - 1)), schedule.machines.size()).Run();
    return 0;
}

}  // namespace explore
