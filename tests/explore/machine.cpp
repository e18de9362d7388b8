#include "machine.h"

#include <sched.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <cstdio>
#include <memory>
#include <random>

#include "network/gallery.h"
#include "network/mailfiles.h"
#include "network/mailwindow.h"
#include "network/share.h"
#include "network/takenmails.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/cardops.h"
#include "shell/cardorder.h"
#include "shell/mailrecords.h"
#include "shell/newfile.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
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

void EnterMachine(int m) {
    auto& f = store::folders;
    f.ProgramFolder = ProgramFolder();
    f.NetworkRoot = kShare;
    f.FileFolder = CardFolder();
    f.FilePrefix = CardFolder() + u'N';
    f.UserFolder = f.CurrentFolder = OwnFolder(m);
    store::session.UserName = UserName(m);
    shell::state.MachineNumber = QString::number(m);
    shell::state.NetworkModeText = QStringLiteral("ネットワーク");
    store::target.TargetFileFolder = GalleryFolder();
}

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

class Machine {
public:
    Machine(const Places& places, const MachinePlan& plan)
        : plan_(plan),
          m_(plan.number),
          rng_(plan.opSeed),
          extra_(plan.opSeed ^ 0x9e3779b97f4a7c15ull),
          journal_(places.journals + "/m" + std::to_string(plan.number) + ".log") {}

    void Run() {
        EnterMachine(m_);
        InstallFaults(plan_.faults, &journal_);
        OpenCardFile();
        shell::form12Answer = [] { return true; };
        for (op_ = 1; op_ <= plan_.ops; ++op_) {
            switch (rng_() % 10) {
                case 9:
                    Gallery();
                    break;
                case 0:
                    Row();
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
            Read();
        }
        journal_.Line("end " + std::to_string(Calls()) + " calls, " + std::to_string(InjectedMs()) +
                      " ms injected");
    }

private:
    std::string Tag() const { return std::to_string(m_) + '_' + std::to_string(op_); }

    void Row() {
        const QString title = QStringLiteral("r%1_%2").arg(m_).arg(op_);
        const auto changed = store::ChangeCatalogueAt(BoardCatalogue(), [&] {
            auto& c = store::catalogue;
            for (int r = c.MergeCatalogueCount; r >= 1; --r)
                c.MergeCatalogue[r + 1] = c.MergeCatalogue[r];
            c.MergeCatalogue[1] = {};
            c.MergeCatalogue[1][0] = UserName(m_);
            c.MergeCatalogue[1][1] = title;
            c.MergeCatalogue[1][2] = QStringLiteral("TKIPO_%1_%2").arg(m_).arg(op_);
            ++c.MergeCatalogueCount;
            return true;
        });
        if (changed == store::CatalogueChange::Written) journal_.Line("row " + Std(title));
    }

    void Fragment() {
        std::array<QString, store::kCatalogueColumns> row{};
        row[0] = UserName(m_);
        row[1] = QStringLiteral("f%1_%2").arg(m_).arg(op_);
        row[2] = QStringLiteral("TKIPO_%1_%2").arg(m_).arg(100 + op_);
        const QString name = QStringLiteral("TKIPOMENU_%1_%2.DAT").arg(m_).arg(op_);
        if (network::PublishTextFile(BoardFolder() + name, network::FragmentLines(row)))
            journal_.Line("frag " + Std(row[1]) + ' ' + Std(name));
    }

    void NewCard() {
        const int result = store::AddNewCard();
        if (result == store::kCardAdded || result == store::kCardAddedWithoutThumbnail)
            journal_.Line("card file " + std::to_string(store::openFile.CurrentCardNumber) + ' ' +
                          Std(UserName(m_)));
    }

    void CopyCard() {
        const QString source = OwnFolder(m_) + QStringLiteral("SRC.DAT");
        const QString thumb = OwnFolder(m_) + QStringLiteral("SRC.BMP");
        // An order another machine changed is taken in and the copy tried again, as the user would.
        for (int tries = 0; tries < 2; ++tries) {
            const int position = 1 + int(rng_() % uint64_t(store::openFile.CardCount + 1));
            const int16_t n = shell::InsertCardCopy(source, thumb, position);
            if (n > 0) {
                journal_.Line("card file " + std::to_string(n) + ' ' + Std(CopyMarker(m_)));
                return;
            }
        }
    }

    // A new card at a card of the file, as the card panel's あける makes it.
    void InsertCard() {
        auto& o = store::openFile;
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
        }
    }

    // A new file of the class: its folder and its row in the board's catalogue.
    void NewFile() {
        const QString title = QStringLiteral("n%1_%2").arg(m_).arg(op_);
        const store::Folders folders = store::folders;
        store::folders.CurrentFolder = BoardFolder();
        journal_.Line("newtry " + Std(title));
        store::LoadCatalogue();
        const shell::NewFileMade made = shell::MakeNewFile(title, QStringLiteral("カード"));
        store::folders = folders;
        journal_.Line("newdone " + Std(title));
        if (made.change == store::CatalogueChange::Written)
            journal_.Line("newfile " + Std(title) + ' ' + Std(shell::FolderName(made.number)));
    }

    // The same user on every machine: each saves the whole record of the
    // mail it received, as the polling does after each mail.
    void MailRecords() {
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

    void TargetCard() {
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
        const store::Folders folders = store::folders;
        const auto open = std::make_unique<store::OpenFile>(store::openFile);
        auto& o = store::openFile;
        store::folders.FileFolder = OwnFile(m_);
        store::folders.FilePrefix = OwnFile(m_) + u'N';
        QStringList titles;
        for (int n = 1; n <= 2; ++n) {
            titles << QStringLiteral("g%1_%2_%3").arg(m_).arg(op_).arg(n);
            store::ClearCard();
            store::card.CardTitle = titles.last();
            platform::WriteTextFile(OwnFile(m_) + QStringLiteral("N_%1.DAT").arg(n),
                                    store::CardFileLines(n));
            o.CardOrder[n] = int16_t(n);
            o.CardMarks[n] = 1;
        }
        o.CardCount = 2;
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
        taken_ << QStringLiteral("MAIL_%1_0_%2.TXT\t%2/1").arg(m_).arg(op_);
        if (!network::SaveTakenMails(store::folders.ProgramFolder + QStringLiteral("MAILTAKEN.DAT"),
                                     shell::state.MachineNumber, taken_))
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
    std::mt19937_64 rng_;
    std::mt19937_64 extra_;
    Journal journal_;
    int op_ = 0;
    QStringList taken_;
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
    for (const QString& folder :
         {CardFolder(), GalleryFolder(), ProgramFolder(), PublishFolder(), SharedUserFolder()})
        step("a folder", makeFolder(folder));
    step("the catalogue",
         store::MakeCatalogueIfNone(BoardCatalogue()) == store::CatalogueChange::Written);
    step("an order file",
         store::WriteCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), {}) &&
             store::WriteCardOrderFile(GalleryFolder() + QStringLiteral("NFRAME.DAT"), {}));
    std::array<QString, store::kCatalogueColumns> everyone{};
    everyone[1] = QStringLiteral("みんなの");
    everyone[2] = QStringLiteral("KIPO_1");
    step(
        "the gallery",
        platform::WriteTextFile(GalleryCatalogue(),
                                {QStringLiteral(" 1 "), store::CatalogueRecordLine(everyone)}) ==
                written &&
            platform::WriteTextFile(GalleryFolder() + QStringLiteral("NFRAMESIZE.DAT"),
                                    {QStringLiteral(" 800 "), QStringLiteral(" 700 "),
                                     QStringLiteral(" 0 "), QStringLiteral(" 0 "),
                                     QStringLiteral(" 776 "), QStringLiteral(" 492 ")}) == written);
    for (const MachinePlan& m : schedule.machines) {
        step("a machine's folder", makeFolder(OwnFile(m.number)));
        for (int n = 1; n <= 2; ++n)
            step("a thumbnail",
                 store::SaveBlankThumbnail(OwnFile(m.number) + QStringLiteral("N_%1.BMP").arg(n)));
        step("a machine's card",
             platform::WriteTextFile(OwnFolder(m.number) + QStringLiteral("SRC.DAT"),
                                     SourceCard(m.number)) == written &&
                 store::SaveBlankThumbnail(OwnFolder(m.number) + QStringLiteral("SRC.BMP")));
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
    Machine(places, schedule.machines.at(size_t(machine - 1))).Run();
    return 0;
}

}  // namespace explore
