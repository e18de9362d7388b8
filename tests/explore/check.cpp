// The check after a schedule: what every machine was told was saved is in
// the files, no card number went out twice, no machine removed what another
// made, a machine that ended left no lock, a crashed machine's lock is taken
// over within one wait, each machine's settings and work folder hold its own
// things, every mail sent waits or is in its addressee's record only, a
// card deleted stays so and one moved keeps its file, an order lists a card
// once and only cards some machine was told it added (so does the
// catalogue its rows), a listed card keeps its own thumbnail, a mail dropped
// from the share is gone, and a file sent to friends and an export stand
// whole.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "machine.h"
#include "network/mailfiles.h"
#include "platform/dialogs.h"
#include "platform/filecalls.h"
#include "platform/filelock.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/mailrecords.h"
#include "shell/settings.h"
#include "store/catalogue.h"
#include "store/order.h"

namespace explore {

namespace {

std::string Std(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string Base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
bool StartsWith(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }

struct Maker {
    std::string who;
    int64_t us = 0;
    std::string path;  // where it was made
};

struct Grant {
    std::string who, marker;
    int64_t us = 0;  // when it was journaled: after the number was given
};

// A card of the open file a machine tried to delete: its line is journaled
// before the card panel is clicked, so before the number can be freed.
struct Deletion {
    std::string who;
    int64_t tryUs = 0;
    bool told = false;  // the machine was told it was deleted
};

class Checker {
public:
    Checker(const Places& places, const Schedule& schedule)
        : places_(places), schedule_(schedule), journal_(places.journals + "/check.log") {}

    void Run() {
        ReadEnds();
        std::vector<std::string> who = {"setup"};
        for (const MachinePlan& m : schedule_.machines)
            who.push_back("m" + std::to_string(m.number));
        for (const std::string& w : who)
            events_[w] = ReadJournal(places_.journals + '/' + w + ".log");
        NoteMakers();
        NoteDying();
        NoteDeletions();
        SettleLatePuts();
        CheckRemovals();
        CheckRows();
        CheckCards();
        CheckGallery();
        CheckThumbnails();
        CheckCardSaves();
        CheckNewFiles();
        CheckLeftCards();
        CheckDeletedCards();
        CheckMovedCards();
        CheckMailRecords();
        CheckTaken();
        CheckPublished();
        CheckMachineFolders();
        CheckMail();
        CheckDroppedMail();
        CheckFriendSends();
        CheckExports();
        CheckFilms();
        CheckSeenFailed();
        CheckKept();
        CheckLocks();
    }

private:
    void Violation(const std::string& text) { journal_.Line("violation " + text); }

    void ReadEnds() {
        for (const Event& e : ReadJournal(places_.journals + "/parent.log")) {
            if (e.args.empty()) continue;
            if (e.word == "exit" && e.args.size() > 1 && e.args[1] == "0") ended_.insert(e.args[0]);
            if (e.word == "killed") killedAt_[e.args[0]] = e.us;
        }
        ended_.insert("setup");
    }

    void NoteMakers() {
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.args.size() < 2) continue;
                if (e.word == "made") makers_[e.args[0]].push_back({w, e.us, e.args[1]});
                if (e.word == "put") named_[e.args[0]] = e.args[1];
                if (e.word == "kill" && !killedAt_.count(w)) killedAt_[w] = e.us;
            }
        for (const auto& [w, at] : killedAt_)
            for (const Event& e : events_[w])
                if (e.word == "kill") killedAt_[w] = std::min(at, e.us);
        for (auto& [key, makings] : makers_)
            std::sort(makings.begin(), makings.end(),
                      [](const Maker& a, const Maker& b) { return a.us < b.us; });
    }

    // What each machine that died was adding then (see Adding): an entry it
    // was never told of may stand.
    void NoteDying() {
        for (const auto& [w, events] : events_) {
            std::vector<std::string> adding;
            for (const Event& e : events) {
                if (e.word == "adding") adding = e.args;
                if (e.word == "added") adding.clear();
            }
            if (!adding.empty() && killedAt_.count(w)) dying_[w] = adding;
        }
    }

    // Whether a machine (`who`, or any) died adding `what` ("file", "gallery",
    // or "catalogue" and a row's title).
    bool DiedAdding(const std::vector<std::string>& what, const std::string& who = {}) const {
        return std::any_of(dying_.begin(), dying_.end(), [&](const auto& d) {
            return (who.empty() || d.first == who) && d.second == what;
        });
    }

    // Who made the file a key names, as it stood at `us`: a file's number and
    // birth time are given again to a file made right after it went (within
    // one clock tick), so the key is the latest one made before then.
    const Maker* MakerOf(const std::string& key, int64_t us = INT64_MAX) const {
        const auto makings = makers_.find(key);
        if (makings == makers_.end()) return nullptr;
        const auto after = std::upper_bound(makings->second.begin(), makings->second.end(), us,
                                            [](int64_t at, const Maker& m) { return at < m.us; });
        return after == makings->second.begin() ? nullptr : &*std::prev(after);
    }

    // A file's name: where it was last put, else where it was removed.
    std::string NameOf(const Event& e) const {
        const auto put = named_.find(e.args[0]);
        return Upper(Base(put != named_.end() ? put->second : e.args[1]));
    }

    // The one window a removal by name leaves (see FileLock): the lock was
    // made after the share answered the remover's last look at the name (a
    // stat), while its removal call was on its way. Told from the call
    // traces only (--trace).
    bool InRemovalWindow(const std::vector<Event>& events, size_t gone, int64_t madeUs) const {
        const std::string& path = events[gone].args[1];
        bool unlink = false;
        for (size_t i = gone; i-- > 0;) {
            const Event& c = events[i];
            if (c.word != "call" || c.args.size() < 6 || c.args[2] != path) continue;
            if (!unlink) {
                if (c.args[1] != "unlink") return false;
                unlink = true;
                continue;
            }
            if (c.args[1] != "stat") return false;
            // A call answered late (where=2) reached the share before its pause.
            const int64_t sleepUs = std::stoll(c.args[3].substr(6)) * 1000;
            return madeUs >= c.us + (c.args[4] == "where=2" ? 0 : sleepUs);
        }
        return false;
    }

    // The designed take-over of the program folder's record (see
    // ChooseMachineFolder): a claim, made empty under the record's own name
    // by a first machine that died before its record was renamed over it,
    // removed once it stood the stale time.
    bool TakenOverClaim(const Event& e, const Maker& claim) const {
        const std::string record = Upper(Std(platform::LocalPath(MachineRecord())));
        const auto killed = killedAt_.find(claim.who);
        return e.word == "gone" && Upper(claim.path) == record && Upper(e.args[1]) == record &&
               killed != killedAt_.end() && killed->second <= e.us &&
               e.us - claim.us >= schedule_.timing.staleMs * 1000;
    }

    void CheckRemovals() {
        const int64_t staleUs = (schedule_.timing.staleMs - schedule_.timing.freshLookMs) * 1000;
        for (const auto& [w, events] : events_)
            for (size_t at = 0; at < events.size(); ++at) {
                const Event& e = events[at];
                if ((e.word != "gone" && e.word != "replaced") || e.args.size() < 2) continue;
                const Maker* maker = MakerOf(e.args[0], e.us);
                if (!maker || maker->who == w) continue;
                const Maker& y = *maker;
                std::string name = NameOf(e);
                // A temporary is named after the file it is on its way to.
                if (StartsWith(name, ".KPTMP.")) name = name.substr(name.find('.', 7) + 1);
                const int64_t ageMs = (e.us - y.us) / 1000;
                std::string what;
                if (EndsWith(name, ".LCK") || EndsWith(name, ".LCK.TAKE")) {
                    const auto killed = killedAt_.find(y.who);
                    const bool dead = killed != killedAt_.end() && killed->second <= e.us;
                    const std::string lock = "lock or guard " + name + ", " +
                                             std::to_string(ageMs) + " ms old, its maker running";
                    if (!dead && e.us - y.us < staleUs && e.word == "gone" &&
                        InRemovalWindow(events, at, y.us))
                        journal_.Line("accepted " + w + " removed " + y.who + "'s " + lock +
                                      ", made after its look, at " + e.args[1]);
                    else if (!dead && e.us - y.us < staleUs)
                        what = lock + (schedule_.trace ? ""
                                                       : " (a replay with --trace tells whether it "
                                                         "was made after the remover's look)");
                } else if (TakenOverClaim(e, y)) {
                    journal_.Line("accepted " + w + " took over " + y.who +
                                  "'s record claim, left empty when it died, at " + e.args[1]);
                } else if (DeletedCardFile(w, e, name)) {
                    // a deleted card's files, taken by its deleter or after it
                } else if (StartsWith(name, "TKIPOMENU") || StartsWith(name, "MAIL_")) {
                    // fragments are merged away and mail taken: their protocol
                } else if (name == "KIPOMENU2.DAT" || name == "NFRAME.DAT" ||
                           name == "MAILTAKEN.DAT" || StartsWith(name, "MAILREC_") ||
                           name == "KPPUBLISH.DAT") {
                    // a put under the file's lock, the old file replaced or set aside and
                    // removed, or a stalled holder's new file taken off its way by the
                    // lock's taker (what it erased is checked by content; a file published
                    // through the publishing lock's name is checked as published)
                } else if (SavedCardFile(e.args[1], name)) {
                    // a card saved over the one its saver read: checked by content
                } else {
                    what = "file " + name + " (" + std::to_string(ageMs) + " ms old)";
                }
                if (!what.empty())
                    Violation(w + (e.word == "gone" ? " removed " : " put a file over ") + y.who +
                              "'s " + what + " at " + e.args[1]);
            }
    }

    QStringList Titles() {
        store::LoadCatalogueFrom(BoardCatalogue());
        QStringList titles;
        for (int r = 1; r <= store::catalogue.MergeCatalogueCount; ++r)
            titles << store::catalogue.MergeCatalogue[r][1];
        return titles;
    }

    void CheckRows() {
        const auto catalogue = platform::ReadLocalFile(platform::LocalPath(BoardCatalogue()));
        if (!catalogue || !WholeFile(QStringLiteral("KIPOMENU2.DAT"), *catalogue)) {
            Violation("the catalogue is not whole at the end");
            return;
        }
        const QStringList titles = Titles();
        std::set<QString> twice;
        for (const QString& t : titles)
            if (titles.count(t) > 1) twice.insert(t);
        for (const QString& t : twice)
            Violation("row " + Std(t) + " stands in the catalogue more than once");
        CheckRowColumns();
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word == "row" && !titles.contains(Q(e.args.at(0))))
                    Violation(w + " was told row " + e.args[0] +
                              " was written; it is not in the catalogue");
                if (e.word == "frag" && e.args.size() > 1 && !titles.contains(Q(e.args[0])) &&
                    !platform::FileExists(BoardFolder() + Q(e.args[1])))
                    Violation(w + " published fragment " + e.args[1] +
                              "; it is neither in the catalogue nor waiting");
            }
    }

    // A row and a fragment's row hold every column their machine wrote, and
    // no row stands (a new file's too) that its machine was not told was
    // written, unless it died writing it.
    void CheckRowColumns() {
        static const QRegularExpression made(QStringLiteral("^([rfn])([0-9]+)_([0-9]+)$"));
        std::set<std::string> told;
        for (const auto& [w, events] : events_)
            for (const Event& e : events)
                if ((e.word == "row" || e.word == "frag" || e.word == "newfile") && !e.args.empty())
                    told.insert(e.args[0]);
        const auto& c = store::catalogue;
        for (int r = 1; r <= c.MergeCatalogueCount; ++r) {
            const auto& row = c.MergeCatalogue[r];
            const QRegularExpressionMatch m = made.match(row[1]);
            if (!m.hasMatch()) {
                Violation("row " + Std(row[1]) + " stands; no machine writes such a row");
                continue;
            }
            const int machine = m.captured(2).toInt(), op = m.captured(3).toInt();
            const std::string who = "m" + std::to_string(machine);
            if (!told.count(Std(row[1])) && !DiedAdding({"catalogue", Std(row[1])}, who))
                Violation("row " + Std(row[1]) + " stands; " + who + " was not told it was written");
            if (m.captured(1) == u'n') continue;  // its folder: see CheckNewFiles
            const QString folder =
                QStringLiteral("TKIPO_%1_%2").arg(machine).arg(m.captured(1) == u'r' ? op : 100 + op);
            if (row[0] != UserName(machine) || row[2] != folder)
                Violation("row " + Std(row[1]) + " holds " + Std(row[0]) + ", " + Std(row[2]) +
                          "; its machine wrote " + Std(UserName(machine)) + ", " + Std(folder));
        }
    }

    void CheckCards() {
        for (const auto& [folder, tag] : {std::pair{CardFolder(), std::string("file")},
                                          std::pair{GalleryFolder(), std::string("gallery")}}) {
            QList<int16_t> order;
            if (!store::ReadCardOrderFile(folder + QStringLiteral("NFRAME.DAT"), order))
                Violation("the order file " + Std(folder) + "NFRAME.DAT cannot be read at the end");
            // A change made on an order other than the one its machine read
            // may list a card twice.
            for (int16_t n : std::set<int16_t>(order.begin(), order.end()))
                if (order.count(n) > 1)
                    Violation("the order of " + tag + " lists card " + std::to_string(n) + " " +
                              std::to_string(order.count(n)) + " times");
            std::map<int, std::vector<Grant>> given;
            for (const auto& [w, events] : events_)
                for (const Event& e : events) {
                    if (e.word != "card" || e.args.size() < 3 || e.args[0] != tag) continue;
                    const int n = std::stoi(e.args[1]);
                    auto& grants = given[n];
                    // the gallery's card file follows its number: one grant
                    if (!grants.empty() && grants.back().who == w && grants.back().marker == "-") {
                        grants.back().marker = e.args[2];
                        continue;
                    }
                    grants.push_back({w, e.args[2], e.us});
                }
            // Every card listed was given to a machine that was told so (a
            // card sent to the gallery by its title), or to one that died
            // adding a card.
            for (int16_t n : std::set<int16_t>(order.begin(), order.end()))
                if (!given.count(n) && !(tag == "gallery" && SentToGallery(n)) &&
                    !DiedAdding({tag}))
                    Violation("the order of " + tag + " lists card " + std::to_string(n) +
                              "; no machine was told it added it");
            for (const auto& [n, grants] : given) {
                const bool deleted = tag == "file" && deletions_.count(n);
                if (grants.size() > 1 && !(deleted && Regiven(n, grants))) {
                    std::string to;
                    for (const Grant& g : grants) to += ' ' + g.who;
                    Violation("card " + std::to_string(n) + " of " + tag + " given" + to);
                }
                if (!order.contains(int16_t(n)) && !(deleted && DeletedAfter(n, grants)))
                    Violation(grants[0].who + " was given card " + std::to_string(n) + " of " +
                              tag + "; the order file does not list it");
                if (deleted) {
                    CheckRegivenCard(n, grants, order);
                    continue;
                }
                const Grant& g = grants.back();
                if (g.marker == "-") continue;
                const auto card = platform::ReadLocalFile(
                    platform::LocalPath(folder + QStringLiteral("N_%1.DAT").arg(n)));
                // "#": a card the card panel made, which names its number first
                const QString text = card ? platform::DecodeCP932(*card) : QString();
                if (!card ||
                    !(g.marker == "#" ? text.startsWith(QStringLiteral("！カード %1\r\n").arg(n))
                                      : text.contains(Q(g.marker))))
                    Violation(g.who + "'s card " + std::to_string(n) + " of " + tag +
                              (card ? " holds another card" : " has no card file"));
            }
        }
    }

    // Every card the file lists has its own thumbnail: the blank one of a new
    // card, or the one its machine's copy brought. It may be missing only
    // where the card's maker could not put it (the card is usable without);
    // then what stands is what a card of an earlier life of its number left,
    // which must not be another card's.
    void CheckThumbnails() {
        const auto blank =
            platform::ReadLocalFile(platform::LocalPath(OwnFile(1) + QStringLiteral("N_1.BMP")));
        if (!blank) return;
        QList<int16_t> order;
        store::ReadCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), order);
        for (int16_t n : order) {
            const QString base = CardFolder() + QStringLiteral("N_%1").arg(n);
            const auto thumbnail = platform::ReadLocalFile(platform::LocalPath(base + ".BMP"));
            if (thumbnail && !WholeThumbnail(*thumbnail, *blank)) {
                Violation("card " + std::to_string(n) + "'s thumbnail is not whole (" +
                          std::to_string(thumbnail->size()) + " bytes)");
                continue;
            }
            const auto deletions = deletions_.find(n);
            if (deletions != deletions_.end() && KilledAfter(deletions->second.front().tryUs))
                continue;
            const auto card = platform::ReadLocalFile(platform::LocalPath(base + ".DAT"));
            const std::optional<Grant> grant =
                card ? CardsGrant(n, platform::DecodeCP932(*card)) : std::nullopt;
            if (!grant) continue;  // told by the card's own check
            const QByteArray own = *blank + CopiedThumbnailMarker(grant->marker);
            const bool put = PutThumbnail(*grant, n);
            if (!thumbnail && put)
                Violation("card " + std::to_string(n) + "'s thumbnail, put by " + grant->who +
                          ", is gone");
            else if (thumbnail && *thumbnail != own)
                Violation("card " + std::to_string(n) + " of " + grant->who + " (" + grant->marker +
                          ") shows another card's thumbnail" +
                          (put ? "" : ", left by an earlier card of its number"));
        }
    }

    bool WholeThumbnail(const QByteArray& thumbnail, const QByteArray& blank) const {
        if (thumbnail == blank) return true;
        for (const MachinePlan& m : schedule_.machines)
            if (thumbnail == blank + ThumbnailMarker(m.number)) return true;
        return false;
    }

    // What a copied card's thumbnail ends with; nothing for a new card's.
    QByteArray CopiedThumbnailMarker(const std::string& marker) const {
        for (const MachinePlan& m : schedule_.machines)
            if (Q(marker) == CopyMarker(m.number)) return ThumbnailMarker(m.number);
        return {};
    }

    // The last grant of card `n` of the file whose card `text` is.
    std::optional<Grant> CardsGrant(int n, const QString& text) const {
        std::optional<Grant> found;
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word != "card" || e.args.size() < 3 || e.args[0] != "file" ||
                    std::stoi(e.args[1]) != n)
                    continue;
                const bool holds = e.args[2] == "#"
                                       ? text.startsWith(QStringLiteral("！カード %1\r\n").arg(n))
                                       : text.contains(Q(e.args[2]));
                if (holds && (!found || e.us > found->us)) found = Grant{w, e.args[2], e.us};
            }
        return found;
    }

    // Whether the grant's machine put the card's thumbnail on its way to the
    // grant: the last of its puts and removals of that name since its
    // previous step of its own.
    bool PutThumbnail(const Grant& g, int n) const {
        const std::vector<Event>& events = events_.at(g.who);
        const std::string name = "/N_" + std::to_string(n) + ".BMP";
        const std::string folder = Upper(Std(platform::LocalPath(CardFolder())));
        size_t at = 0;
        while (at < events.size() && !(events[at].us == g.us && events[at].word == "card")) ++at;
        while (at-- > 0) {
            const Event& e = events[at];
            if (e.word == "call" || e.word == "made" || e.word == "replaced") continue;
            if (e.word != "put" && e.word != "gone") return false;
            if (e.args.size() < 2) continue;
            const std::string path = Upper(e.args[1]);
            if (StartsWith(path, folder) && EndsWith(path, name)) return e.word == "put";
        }
        return false;
    }

    // The title of the gallery's card `n`; empty where it has none.
    static std::string GalleryTitle(int n) {
        const auto card = platform::ReadLocalFile(
            platform::LocalPath(GalleryFolder() + QStringLiteral("N_%1.DAT").arg(n)));
        if (!card) return {};
        for (const QString& line : platform::SplitLines(platform::DecodeCP932(*card)))
            if (line.startsWith(QStringLiteral("＞カードタイトル")))
                return Std(line.section(u'\'', 1, 1));
        return {};
    }

    // Whether the gallery's card `n` is one a send was told went there.
    bool SentToGallery(int n) const {
        const std::string title = GalleryTitle(n);
        if (title.empty()) return false;
        for (const auto& [w, events] : events_)
            for (const Event& e : events)
                if (e.word == "gal" && std::count(e.args.begin(), e.args.end(), title)) return true;
        return false;
    }

    // Every card a send was told went to the gallery is listed there once.
    void CheckGallery() {
        QList<int16_t> order;
        store::ReadCardOrderFile(GalleryFolder() + QStringLiteral("NFRAME.DAT"), order);
        std::map<std::string, int> listed;
        for (int16_t n : order)
            if (const std::string title = GalleryTitle(n); !title.empty()) ++listed[title];
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word != "gal") continue;
                for (const std::string& title : e.args)
                    if (listed[title] != 1)
                        Violation(w + " was told card " + title +
                                  " went to the gallery; the gallery lists it " +
                                  std::to_string(listed[title]) + " times");
            }
    }

    // A card file of the save folder (or a temporary on its way to one).
    static bool SavedCardFile(const std::string& path, const std::string& name) {
        return Upper(path).find("/SAVE/KIPO_1/") != std::string::npos && StartsWith(name, "N_") &&
               EndsWith(name, ".DAT") && name != "NFRAME.DAT";
    }

    // No save a machine was told was done is lost: the card each save went
    // to holds it, or a later save that read it first, and so on back.
    void CheckCardSaves() {
        struct Try {
            int number = 0;
            std::string over;  // the title the save was made over; empty: a new card
        };
        std::map<std::string, Try> tries;                          // by the save's title
        std::vector<std::tuple<std::string, int, std::string>> told;  // who, card, title
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word == "savetry" && e.args.size() >= 2)
                    tries[e.args[1]] = {std::stoi(e.args[0]), e.args.size() > 2 ? e.args[2] : ""};
                if (e.word != "cardsaved" || e.args.size() < 2) continue;
                Try& t = tries[e.args[1]];
                // kept as a new card: made over the new card's empty file
                if (t.number != std::stoi(e.args[0])) t = {std::stoi(e.args[0]), ""};
                told.emplace_back(w, t.number, e.args[1]);
            }
        QList<int16_t> order;
        store::ReadCardOrderFile(SaveFolder() + QStringLiteral("NFRAME.DAT"), order);
        for (const auto& [w, number, title] : told) {
            const QString path = SaveFolder() + QStringLiteral("N_%1.DAT").arg(number);
            const platform::TextReader reader(path);
            QString holds;
            for (const QString& line : reader.Lines())
                if (line.startsWith(QStringLiteral("＞カードタイトル")))
                    holds = line.section(u'\'', 1, 1);
            std::set<std::string> kept;
            for (std::string t = Std(holds); !t.empty() && !kept.count(t);) {
                kept.insert(t);
                const auto at = tries.find(t);
                if (at == tries.end() || at->second.number != number) break;
                t = at->second.over;
            }
            if (!kept.count(title))
                Violation(w + " was told card " + title + " was saved as card " +
                          std::to_string(number) + " of the save folder; the card holds " +
                          (reader.IsOpen() ? Std(holds) : std::string("no file")) +
                          ", saved without reading it");
            if (!order.contains(int16_t(number)))
                Violation(w + " saved card " + title + " as card " + std::to_string(number) +
                          "; the save folder's order does not list it");
        }
    }

    // Every new file a machine was told was made has its row and its folder,
    // no folder is named by two rows, and no folder stands that no row names
    // but one whose maker died making it.
    void CheckNewFiles() {
        Titles();
        const auto& c = store::catalogue;
        std::map<QString, std::vector<QString>> rows;  // folder: titles
        for (int r = 1; r <= c.MergeCatalogueCount; ++r)
            rows[c.MergeCatalogue[r][2].toUpper()].push_back(c.MergeCatalogue[r][1]);
        for (const auto& [folder, titles] : rows)
            if (titles.size() > 1)
                Violation("the folder " + Std(folder) + " is named by " +
                          std::to_string(titles.size()) + " rows");
        for (const auto& [w, events] : events_) {
            for (const Event& e : events) {
                if (e.word != "newfile" || e.args.size() < 2) continue;
                const QString folder = Q(e.args[1]);
                const auto row = rows.find(folder.toUpper());
                if (row == rows.end() || std::find(row->second.begin(), row->second.end(),
                                                   Q(e.args[0])) == row->second.end())
                    Violation(w + " was told file " + e.args[0] + " was made in " + e.args[1] +
                              "; no row names it there");
                QList<int16_t> order;
                if (!store::ReadCardOrderFile(
                        BoardFolder() + folder + QStringLiteral("\\NFRAME.DAT"), order))
                    Violation(w + "'s new file " + e.args[0] + " has no order file in " +
                              e.args[1]);
            }
        }
        // A machine that died making a file may leave its folder.
        if (std::any_of(dying_.begin(), dying_.end(), [](const auto& d) {
                return d.second.size() == 2 && d.second[0] == "catalogue" &&
                       StartsWith(d.second[1], "n");
            }))
            return;
        for (const QString& name : QDir(platform::LocalPath(BoardFolder()))
                                       .entryList({QStringLiteral("KIPO_*")}, QDir::Dirs))
            if (!rows.count(name.toUpper()))
                Violation("the folder " + Std(name) + " stands; no row names it");
    }

    // No card file stands that its order does not list, but one whose maker
    // died before it could list it or take it back.
    void CheckLeftCards() {
        for (const QString& folder : {CardFolder(), GalleryFolder()}) {
            QList<int16_t> order;
            store::ReadCardOrderFile(folder + QStringLiteral("NFRAME.DAT"), order);
            const QDir dir(platform::LocalPath(folder));
            for (const QString& name : dir.entryList({QStringLiteral("N_*.DAT")}, QDir::Files)) {
                bool number = false;
                const int n = name.mid(2, name.size() - 6).toInt(&number);
                if (!number || order.contains(int16_t(n))) continue;
                const Maker* maker = MakerOf(FileKey(dir.filePath(name).toLocal8Bit().constData()));
                const std::string who = maker ? maker->who : "setup";
                if (!killedAt_.count(who) && !(folder == CardFolder() && DeleterDied(n)))
                    Violation(who + " left card file " + Std(folder + name) +
                              ", which its order does not list");
            }
        }
    }

    // The card folder's deletions and the times its numbers were journaled given.
    void NoteDeletions() {
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.args.empty()) continue;
                if (e.word == "card" && e.args.size() > 2 && e.args[0] == "file")
                    givenAt_[std::stoi(e.args[1])].push_back(e.us);
                if (e.word == "deltry")
                    deletions_[std::stoi(e.args[0])].push_back({w, e.us, false});
                if (e.word != "deleted") continue;
                auto& tries = deletions_[std::stoi(e.args[0])];
                for (auto d = tries.rbegin(); d != tries.rend(); ++d)
                    if (d->who == w) {
                        d->told = true;
                        break;
                    }
            }
    }

    size_t DeletionsBefore(int n, int64_t us) const {
        const auto tries = deletions_.find(n);
        if (tries == deletions_.end()) return 0;
        return size_t(std::count_if(tries->second.begin(), tries->second.end(),
                                    [&](const Deletion& d) { return d.tryUs < us; }));
    }

    // A number given again needs a deletion before each later grant: the
    // grant journaled i-th needs i-1 deletions tried before its line, as the
    // grant really last of those i came after i-1 deletions of the number.
    bool Regiven(int n, std::vector<Grant> grants) const {
        std::sort(grants.begin(), grants.end(),
                  [](const Grant& a, const Grant& b) { return a.us < b.us; });
        for (size_t i = 1; i < grants.size(); ++i)
            if (DeletionsBefore(n, grants[i].us) < i) return false;
        return true;
    }

    // Every grant of a number no longer listed may have been deleted.
    bool DeletedAfter(int n, const std::vector<Grant>& grants) const {
        const auto tries = deletions_.find(n);
        return tries != deletions_.end() && tries->second.size() >= grants.size();
    }

    // A machine killed after `us`: a number it was given may not be journaled.
    bool KilledAfter(int64_t us) const {
        return std::any_of(killedAt_.begin(), killedAt_.end(),
                           [&](const auto& k) { return k.second > us; });
    }

    // A deleted card's file stands unlisted when its deleter died before it
    // could take it.
    bool DeleterDied(int n) const {
        const auto tries = deletions_.find(n);
        if (tries == deletions_.end()) return false;
        for (const Deletion& d : tries->second) {
            const auto killed = killedAt_.find(d.who);
            if (killed != killedAt_.end() && killed->second > d.tryUs) return true;
        }
        return false;
    }

    // A card file of the open file removed by a machine that tried to delete
    // that card before, or a thumbnail of an earlier life of its number
    // replaced by its next card.
    bool DeletedCardFile(const std::string& w, const Event& e, const std::string& name) const {
        static const QRegularExpression card(QStringLiteral("^N_([0-9]+)\\.(DAT|BMP)$"));
        const QRegularExpressionMatch m = card.match(Q(name));
        if (!m.hasMatch() ||
            !StartsWith(Upper(e.args[1]), Upper(Std(platform::LocalPath(CardFolder())))))
            return false;
        const auto tries = deletions_.find(m.captured(1).toInt());
        if (tries == deletions_.end()) return false;
        const bool thumbnail = e.word == "replaced" && m.captured(2) == QStringLiteral("BMP");
        return std::any_of(tries->second.begin(), tries->second.end(), [&](const Deletion& d) {
            return d.tryUs < e.us && (d.who == w || thumbnail);
        });
    }

    // A listed card whose number was deleted holds one of its grants' cards,
    // unless a machine that died after the deletion was given it again.
    void CheckRegivenCard(int n, const std::vector<Grant>& grants, const QList<int16_t>& order) {
        if (!order.contains(int16_t(n))) return;
        const auto card = platform::ReadLocalFile(
            platform::LocalPath(CardFolder() + QStringLiteral("N_%1.DAT").arg(n)));
        const QString text = card ? platform::DecodeCP932(*card) : QString();
        const bool held = std::any_of(grants.begin(), grants.end(), [&](const Grant& g) {
            return g.marker == "#" ? text.startsWith(QStringLiteral("！カード %1\r\n").arg(n))
                                   : text.contains(Q(g.marker));
        });
        if (card && held) return;
        if (KilledAfter(deletions_.at(n).front().tryUs)) return;
        Violation("card " + std::to_string(n) + " of file stands in the order after a deletion " +
                  "was tried; " +
                  (card ? "it holds a card none of its grants made" : "it has no card file"));
    }

    // A card a machine was told it deleted is not listed, unless its number
    // may have been given again after the deletion was tried.
    void CheckDeletedCards() {
        QList<int16_t> order;
        store::ReadCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), order);
        for (const auto& [n, tries] : deletions_)
            for (const Deletion& d : tries) {
                if (!d.told || !order.contains(int16_t(n)) || KilledAfter(d.tryUs)) continue;
                const auto& given = givenAt_[n];
                if (std::any_of(given.begin(), given.end(), [&](int64_t g) { return g > d.tryUs; }))
                    continue;
                Violation(
                    d.who + " was told card " + std::to_string(n) +
                    " was deleted; the order still lists it and its number was not given again");
            }
    }

    // A card a machine was told it moved, never deleted, is listed and keeps its card file.
    void CheckMovedCards() {
        QList<int16_t> order;
        store::ReadCardOrderFile(CardFolder() + QStringLiteral("NFRAME.DAT"), order);
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word != "moved" || e.args.empty()) continue;
                const int n = std::stoi(e.args[0]);
                if (deletions_.count(n)) continue;
                if (!order.contains(int16_t(n)))
                    Violation(w + " was told card " + e.args[0] +
                              " was moved; the order no longer lists it");
                else if (!platform::FileExists(CardFolder() + QStringLiteral("N_%1.DAT").arg(n)))
                    Violation(w + " was told card " + e.args[0] +
                              " was moved; its card file is gone");
            }
    }

    // The record file of the user logged in everywhere holds the whole mail
    // table of one save, and no save of a machine is undone by its own older one.
    void CheckMailRecords() {
        std::vector<std::pair<std::string, std::string>> tries, saved;  // machine, titles
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word != "mailtry" && e.word != "mailrec") continue;
                std::string titles;
                for (const std::string& a : e.args) titles += ' ' + a;
                (e.word == "mailtry" ? tries : saved).push_back({w, titles});
            }
        shell::MailTable table;
        const int count = shell::ReadMailRecords(SharedMailRecord(), table);
        if (!platform::FileExists(SharedMailRecord())) {
            if (!saved.empty())
                Violation(saved[0].first + " was told its mail records were saved; there are none");
            return;
        }
        std::string titles;
        for (int r = 1; r <= count; ++r) titles += ' ' + Std(table[r][0]);
        const auto tried = std::find_if(tries.begin(), tries.end(),
                                        [&](const auto& t) { return t.second == titles; });
        if (tried == tries.end()) {
            Violation("the mail record file holds what no machine saved:" + titles);
            return;
        }
        // A machine's tables grow: a later one of its own told saved must stand.
        for (const auto& [w, later] : saved)
            if (w == tried->first && later.size() > titles.size())
                Violation(w + " was told its mail records" + later +
                          " were saved; its older ones stand:" + titles);
    }

    void CheckTaken() {
        const auto bytes = platform::ReadLocalFile(
            platform::LocalPath(ProgramFolder() + QStringLiteral("MAILTAKEN.DAT")));
        QSet<QString> names;
        if (bytes)
            for (const QString& line : platform::SplitLines(platform::DecodeCP932(*bytes)))
                names.insert(line.section(u'\t', 0, 0));
        for (const auto& [w, events] : events_) {
            const Event* last = nullptr;
            for (const Event& e : events)
                if (e.word == "taken") last = &e;
            if (!last) continue;
            for (const std::string& name : last->args)
                if (!names.contains(Q(name)))
                    Violation(w + " was told its taken mail " + name +
                              " was kept; MAILTAKEN.DAT lacks it");
        }
    }

    void CheckPublished() {
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> savers;
        for (const auto& [w, events] : events_)
            for (const Event& e : events)
                if (e.word == "pub" && e.args.size() > 1)
                    savers[e.args[0]].push_back({w, e.args[1]});
        for (const auto& [name, who] : savers) {
            if (who.size() > 1) {
                std::string list;
                for (const auto& s : who) list += ' ' + s.first;
                Violation("several machines were told they published " + name + ":" + list);
            }
            const auto bytes =
                platform::ReadLocalFile(platform::LocalPath(PublishFolder() + Q(name)));
            const QString first =
                bytes ? platform::SplitLines(platform::DecodeCP932(*bytes)).value(0) : QString();
            if (first != QStringLiteral("from ") + Q(who.back().second))
                Violation(who.back().first + " published " + name +
                          (bytes ? "; another machine's file stands there" : "; it is gone"));
        }
    }

    // The last event `word` of machine `w`; null when there is none.
    const Event* Last(const std::string& w, const std::string& word) {
        const Event* last = nullptr;
        for (const Event& e : events_[w])
            if (e.word == word) last = &e;
        return last;
    }

    // Lines of a settings file that must be the machine's own; a file not
    // there (the machine died before it) is none of another's either.
    void CheckOwnLines(const std::string& w, const QString& path,
                       const std::vector<std::pair<int, QString>>& lines) {
        if (!platform::FileExists(path)) return;
        const platform::TextReader r(path);
        for (const auto& [n, own] : lines) {
            const QString line = r.Lines().value(n - 1);
            if (shell::DelimitedField(line) != own)
                Violation(Std(path) + " of " + w + " holds " + Std(line) + " in line " +
                          std::to_string(n) + ", not its own " + Std(own));
        }
    }

    // The machine the program folder's record names keeps its settings
    // there; every other one in MACHINES\<its name>\, also where no record
    // stands: no machine keeps the top without its record. Each folder holds
    // its machine's number, folders, class, remembered name and open file only.
    void CheckMachineFolders() {
        const platform::TextReader record(MachineRecord());
        const QString owner = record.Lines().value(0).trimmed();
        for (const MachinePlan& plan : schedule_.machines) {
            const int m = plan.number;
            const std::string w = "m" + std::to_string(m);
            const Event* named = Last(w, "machine");
            if (!named || named->args.empty()) continue;
            const QString name = Q(named->args[0]);
            const QString folder = owner.compare(name, Qt::CaseInsensitive) == 0
                                       ? ProgramFolder()
                                       : MachinesFolder() + name + u'\\';
            for (const Event& e : events_[w]) {
                if (e.word != "start" || e.args.size() < 2) continue;
                if (Q(e.args[0]).compare(folder, Qt::CaseInsensitive) != 0)
                    Violation(w + " kept its settings in " + e.args[0] + "; " +
                              (owner.isEmpty() ? std::string("no machine is recorded")
                                               : "the record names " + Std(owner)) +
                              ", so its folder is " + Std(folder));
                if (e.args[1] != std::to_string(m))
                    Violation(w + " started as machine " + e.args[1]);
            }
            const QString number = QString::number(m);
            CheckOwnLines(w, folder + shell::kDriveSettingsFile, {{1, OwnFolder(m)}, {6, number}});
            CheckOwnLines(w, folder + shell::kCurrentSettingsFile,
                          {{1, OwnFolder(m)}, {6, number}, {7, ClassName(m)}});
            CheckOwnLines(w, folder + NameFile(), {{1, UserName(m)}});
            const QString work = folder + QStringLiteral("WORK\\");
            for (const QString& file :
                 QDir(platform::LocalPath(work)).entryList(QDir::Files | QDir::System)) {
                const platform::TextReader r(work + file);
                if (file.compare(OpenMarker(m), Qt::CaseInsensitive) != 0 ||
                    r.Lines().value(0) != QStringLiteral("m") + number)
                    Violation(w + "'s work folder " + Std(work) + " holds " + Std(file) + ": " +
                              Std(r.Lines().value(0)));
            }
        }
    }

    // Every mail is taken by the machine it was sent to, only into its
    // pupil's record, and none is lost: what was sent waits in the mail
    // folder or stands in its addressee's record, once.
    void CheckMail() {
        std::set<QString> waiting;
        const QDir mailDir(platform::LocalPath(MailFolder()));
        for (const QString& name : mailDir.entryList({QStringLiteral("MAIL_*")}, QDir::Files)) {
            network::DropMail mail;
            if (!network::ReadDropFile(MailFolder() + name, mail)) {
                Violation("the drop file " + Std(name) + " cannot be read at the end");
                continue;
            }
            waiting.insert(mail.title);
            const int to = MailAddressee(mail.title);
            if (to != 0 && name.section(u'_', 1, 1) != QString::number(to))
                Violation("the drop file " + Std(name) + " holds mail " + Std(mail.title) +
                          " to machine " + std::to_string(to));
        }
        std::map<int, std::map<QString, int>> records;  // machine: title, times held
        for (const MachinePlan& plan : schedule_.machines) {
            const int m = plan.number;
            const auto bytes = platform::ReadLocalFile(platform::LocalPath(MailRecord(m)));
            if (!bytes) continue;
            if (!WholeFile(QStringLiteral("MAILREC_"), *bytes))
                Violation("the mail record of m" + std::to_string(m) + " is not whole");
            shell::MailTable table;
            const int count = shell::ReadMailRecords(MailRecord(m), table);
            for (int r = 1; r <= count; ++r) {
                const QString& title = table[r][0];
                ++records[m][title];
                const int to = MailAddressee(title);
                if (to != m)
                    Violation("the mail record of m" + std::to_string(m) + "'s pupil holds " +
                              Std(title) + ", sent to machine " + std::to_string(to));
            }
        }
        for (const auto& [w, events] : events_) {
            const int self = w.size() > 1 && w[0] == 'm' ? std::atoi(w.c_str() + 1) : 0;
            bool unsaved = false;
            std::set<QString> taken;
            for (const Event& e : events) {
                if (e.word == "takenunsaved") unsaved = true;
                if (e.word == "mailsent" && e.args.size() > 1) {
                    const int to = std::atoi(e.args[0].c_str());
                    const QString title = Q(e.args[1]);
                    if (!waiting.count(title) && !records[to].count(title))
                        Violation(w + " sent mail " + e.args[1] + " to m" + e.args[0] +
                                  "; it neither waits nor stands in its record");
                }
                if (e.word != "mailtook" || e.args.empty()) continue;
                const QString title = Q(e.args[0]);
                if (MailAddressee(title) != self)
                    Violation(w + " took mail " + e.args[0] + " sent to machine " +
                              std::to_string(MailAddressee(title)));
                // Taken again after a start whose taken-mail list the
                // program folder would not take: what that list is for.
                if (!taken.insert(title).second && !unsaved)
                    Violation(w + " took mail " + e.args[0] + " twice");
            }
        }
        for (const auto& [m, titles] : records)
            for (const auto& [title, times] : titles)
                if (times > 1 && !Last("m" + std::to_string(m), "takenunsaved"))
                    Violation("the mail record of m" + std::to_string(m) + " holds " + Std(title) +
                              " " + std::to_string(times) + " times");
    }

    // A mail a poll dropped from the share is gone from it for good.
    void CheckDroppedMail() {
        std::set<QString> waiting;
        const QDir mailDir(platform::LocalPath(MailFolder()));
        for (const QString& name : mailDir.entryList({QStringLiteral("MAIL_*")}, QDir::Files)) {
            network::DropMail mail;
            if (network::ReadDropFile(MailFolder() + name, mail)) waiting.insert(mail.title);
        }
        for (const auto& [w, events] : events_)
            for (const Event& e : events)
                if (e.word == "maildropped" && !e.args.empty() && waiting.count(Q(e.args[0])))
                    Violation(w + " dropped mail " + e.args[0] +
                              " from the share; a drop file holding it waits there");
    }

    // A file a machine was told it sent to a friend stands whole in the
    // friend's inbox: a fragment naming its folder, which holds its order,
    // its size and both its cards.
    void CheckFriendSends() {
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word != "friendsent" || e.args.size() < 3) continue;
                const int sender = std::atoi(w.c_str() + 1);
                const QString title = Q(e.args[1]), inbox = Q(e.args[2]);
                QString folder;
                for (const QString& name :
                     QDir(platform::LocalPath(inbox))
                         .entryList({QStringLiteral("TKIPOMENU2_*.DAT")}, QDir::Files)) {
                    store::LoadCatalogueFrom(inbox + name);
                    const auto& c = store::catalogue;
                    if (c.MergeCatalogueCount == 1 && c.MergeCatalogue[1][1] == title)
                        folder = inbox + c.MergeCatalogue[1][2] + u'\\';
                }
                const std::string sent =
                    w + " was told it sent file " + e.args[1] + " to m" + e.args[0] + "; ";
                if (folder.isEmpty()) {
                    Violation(sent + "no fragment in " + e.args[2] + " names it");
                    continue;
                }
                QList<int16_t> order;
                if (!store::ReadCardOrderFile(folder + QStringLiteral("NFRAME.DAT"), order) ||
                    order != QList<int16_t>{1, 2} ||
                    !platform::FileExists(folder + QStringLiteral("NFRAMESIZE.DAT")))
                    Violation(sent + Std(folder) + " lacks its order or size");
                for (int n = 1; n <= 2; ++n) {
                    const auto card = platform::ReadLocalFile(
                        platform::LocalPath(folder + QStringLiteral("N_%1.DAT").arg(n)));
                    if (!card || !platform::DecodeCP932(*card).contains(FriendCardTitle(sender, n)))
                        Violation(sent + "its card " + std::to_string(n) + " in " + Std(folder) +
                                  (card ? " holds another card" : " is missing"));
                }
            }
    }

    // An export a machine was told was made is whole: its page, each card's
    // picture (and thumbnail and page, a page per card), and the menu naming it.
    void CheckExports() {
        auto whole = [](const QString& path) {
            const auto bytes = platform::ReadLocalFile(platform::LocalPath(path));
            return bytes && bytes->trimmed().endsWith("</HTML>");
        };
        auto picture = [](const QString& path) {
            return !QImage(platform::LocalPath(path)).isNull();
        };
        for (const auto& [w, events] : events_)
            for (const Event& e : events) {
                if (e.word != "exported" || e.args.size() < 4) continue;
                const QString folder = Q(e.args[0]), base = Q(e.args[1]);
                const int cards = std::stoi(e.args[2]);
                const bool list = e.args[3] == "list";
                std::vector<QString> missing;
                if (!whole(folder + base + QStringLiteral(".htm")))
                    missing.push_back(base + QStringLiteral(".htm"));
                for (int k = 1; k <= cards; ++k) {
                    const QString card = base + QStringLiteral("_img%1").arg(k);
                    if (!picture(folder + card + QStringLiteral(".png")))
                        missing.push_back(card + QStringLiteral(".png"));
                    if (list) continue;
                    if (!picture(folder + card + QStringLiteral("M.png")))
                        missing.push_back(card + QStringLiteral("M.png"));
                    const QString page = base + QStringLiteral("_%1.HTML").arg(k);
                    if (!whole(folder + page)) missing.push_back(page);
                }
                const auto menu = platform::ReadLocalFile(
                    platform::LocalPath(folder + QStringLiteral("kpomenu.html")));
                if (!menu || !menu->contains((base + QStringLiteral(".htm")).toLatin1()))
                    missing.push_back(QStringLiteral("kpomenu.html"));
                for (const QString& name : missing)
                    Violation(w + " was told its export " + e.args[1] + " was made; " +
                              Std(folder + name) + " is missing or not whole");
            }
    }

    // A film a machine was told was copied with its card stands in the
    // file's media folder, whoever made that folder; and with the calls
    // traced, one told not copied met a refused call on its way.
    void CheckFilms() {
        for (const auto& [w, events] : events_) {
            bool refused = false;  // a call of the copy under way failed by a fault
            for (const Event& e : events) {
                if (e.word == "filmtry") refused = false;
                if (e.word == "call" && !e.args.empty() && e.args.back() != "error=0") refused = true;
                if (e.word == "filmmissed" && schedule_.trace && !refused)
                    Violation(w + " was told its film was not copied, though no call of the copy was refused");
                if (e.word != "filmed" || e.args.empty()) continue;
                const int m = std::stoi(e.args[0]);
                const QString path = FilmFile() + QStringLiteral("MMDRV1\\") + FilmName(m);
                const auto bytes = platform::ReadLocalFile(platform::LocalPath(path));
                if (!bytes || *bytes != FilmBytes(m))
                    Violation(w + " was told its film was copied; " + Std(path) +
                              (bytes ? " holds another's" : " is missing"));
            }
        }
    }

    // Whether every way back of another writer's file to `target` was
    // refused to the machine since the step it told of at `told` began: a
    // late put's file may stand in place only where no call could put the
    // other writer's file back, not even a plain rename over it. Told from
    // the call traces only (--trace).
    bool NoWayBack(const std::vector<Event>& events, size_t told, const std::string& target) const {
        for (size_t i = told; i-- > 0;) {
            const Event& c = events[i];
            if (c.word == "adding") return false;
            if (c.word == "call" && c.args.size() >= 7 && c.args[1] == "rename" &&
                c.args[3] == target && c.args.back() != "error=0")
                return true;
        }
        return false;
    }

    // A change told failed is never seen in place of the one it overtook:
    // right after a machine was told so, no reader lists its row, and the
    // order it read lists no card whose file is gone (but one whose deletion
    // was tried), unless every way back was refused.
    void CheckSeenFailed() {
        const std::string catalogue = Std(platform::LocalPath(BoardCatalogue()));
        const std::string order = Std(platform::LocalPath(CardFolder() + QStringLiteral("NFRAME.DAT")));
        for (const auto& [w, events] : events_)
            for (size_t at = 0; at < events.size(); ++at) {
                const Event& e = events[at];
                if (e.args.empty()) continue;
                std::string seen;
                if (e.word == "seenfailed" && !NoWayBack(events, at, catalogue))
                    seen = "its row " + e.args[0] + ", told it was not written, in the catalogue";
                if (e.word == "unopenable" && !deletions_.count(std::stoi(e.args[0])) &&
                    !NoWayBack(events, at, order))
                    seen = "card " + e.args[0] + ", whose file is gone, in the order (after " +
                           (e.args.size() > 3 ? e.args[2] + ' ' + e.args[3] : std::string()) + ')';
                if (!seen.empty())
                    Violation(w + " read " + seen + " right after it was told its change failed" +
                              (schedule_.trace ? "" : " (a replay with --trace tells whether every way back was refused)"));
            }
    }

    // What a late put took out of a file a lock guards and could not put
    // back, every way back refused, waits under the file's swap or back name
    // for the lock's next holder, who puts it back before reading the file.
    // A schedule may end before anyone takes the lock again: two more takings
    // of it, as the next holders', and it stands in place, nothing waiting
    // beside it (the first may leave the late file under the swap name for
    // the next). One whose lock a dead machine left is the takeover's below.
    void SettleLatePuts() {
        static const QRegularExpression waiting(QStringLiteral("^\\.kptmp\\.(swap|back)\\.(.*)$"));
        std::set<QString> targets;
        QDirIterator it(Q(places_.root), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QRegularExpressionMatch m = waiting.match(it.fileName());
            if (m.hasMatch()) targets.insert(QFileInfo(path).path() + u'/' + m.captured(2));
        }
        for (const QString& target : targets) {
            const QString windows = Q(WindowsPath(target));
            platform::FileLock lock(windows);
            if (QFileInfo::exists(lock.LockPath())) continue;
            journal_.Line("settle " + Std(windows));
            bool taken = true;
            for (int taking = 0; taking < 2; ++taking) {
                taken = taken && lock.Acquire() == platform::LockResult::Held;
                lock.Release();
            }
            const QString folder = QFileInfo(target).path(), name = QFileInfo(target).fileName();
            for (const QString& left : {QStringLiteral(".kptmp.swap."), QStringLiteral(".kptmp.back.")})
                if (QFileInfo::exists(folder + u'/' + left + name))
                    Violation("what a late put took out of " + Std(windows) + " still waits at " +
                              WindowsPath(folder + u'/' + left + name) +
                              " after two more takings of its lock" +
                              (taken ? "" : " (the lock was not taken)"));
        }
    }

    // What a late put took out of a file a lock guards and could not put back
    // waits where every next holder of the lock looks, never kept beside it
    // under a name only the lock in memory knew.
    void CheckKept() {
        static const QRegularExpression kept(QStringLiteral("^\\.kptmp\\.kept\\.[^.]*\\.(.*)$"));
        QDirIterator it(Q(places_.root), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QRegularExpressionMatch m = kept.match(it.fileName());
            if (!m.hasMatch()) continue;
            const std::string name = Upper(Std(m.captured(1)));
            if (name == "KIPOMENU2.DAT" || name == "NFRAME.DAT" || name == "MAILTAKEN.DAT" ||
                StartsWith(name, "MAILREC_") || name == "KPPUBLISH.DAT")
                Violation("a file of " + name + " that a late put took out was kept beside it at " +
                          WindowsPath(path) + ", where no later holder of its lock looks");
        }
    }

    std::string WindowsPath(const QString& local) const {
        const QString rel = QDir(Q(places_.root)).relativeFilePath(local);
        const QString drive = rel.section(u'/', 0, 0).toUpper();
        return Std(drive + QStringLiteral(":\\") + rel.section(u'/', 1).replace(u'/', u'\\'));
    }

    void CheckLocks() {
        std::vector<QString> left;
        QDirIterator it(Q(places_.root), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const std::string name = Upper(Std(it.fileName()));
            if (!EndsWith(name, ".LCK") && !EndsWith(name, ".LCK.TAKE")) continue;
            const Maker* maker = MakerOf(FileKey(path.toLocal8Bit().constData()));
            const std::string who = maker ? maker->who : "an unknown machine";
            if (ended_.count(who))
                Violation(who + " ended normally and left " +
                          std::string(EndsWith(name, "TAKE") ? "guard " : "lock ") +
                          WindowsPath(path));
            if (EndsWith(name, ".LCK")) left.push_back(path);
        }
        // What a crash (or a machine that failed to remove its lock) left: the next
        // machine, its calls slow as the schedule's machines' are, takes it over
        // within one wait.
        Faults slow;
        slow.seed = schedule_.seed;
        slow.slowMs = schedule_.timing.slowMs;
        slow.slowChance = 0.25;
        slow.trace = schedule_.trace;
        for (const QString& path : left) {
            // A guard a crashed taker left beside it stands the stale time first.
            const bool guardLeft = QFileInfo::exists(path + QStringLiteral(".TAKE"));
            journal_.Line("takeover " + WindowsPath(path) + (guardLeft ? " (guard left)" : ""));
            InstallFaults(slow, &journal_);
            const int64_t start = NowUs(), injected = InjectedMs();
            platform::FileLock lock(Q(WindowsPath(path)));
            const platform::LockResult got = lock.Acquire();
            const int64_t tookMs = (NowUs() - start) / 1000, slowMs = InjectedMs() - injected;
            lock.Release();
            platform::sys::InstallFileCalls(nullptr);
            const int64_t allowed = schedule_.timing.waitMs + slowMs +
                                    2 * schedule_.timing.slowMs + 50 +
                                    (guardLeft ? schedule_.timing.staleMs : 0);
            if (got != platform::LockResult::Held)
                Violation("the lock " + WindowsPath(path) +
                          " left standing was not taken over in " + std::to_string(tookMs) + " ms");
            else if (tookMs > allowed)
                Violation("taking over the lock " + WindowsPath(path) + " left standing took " +
                          std::to_string(tookMs) + " ms, over one wait and the calls' " +
                          std::to_string(slowMs) + " ms");
        }
    }

    Places places_;
    Schedule schedule_;
    Journal journal_;
    std::map<std::string, std::vector<Event>> events_;
    std::map<std::string, std::vector<Maker>> makers_;  // by key, in time order
    std::map<std::string, std::string> named_;
    std::set<std::string> ended_;
    std::map<std::string, int64_t> killedAt_;
    std::map<std::string, std::vector<std::string>> dying_;  // see NoteDying
    std::map<int, std::vector<Deletion>> deletions_;  // the open file's, by number
    std::map<int, std::vector<int64_t>> givenAt_;     // the open file's, by number
};

}  // namespace

int RunCheck(const Places& places, const Schedule& schedule) {
    int argc = 1;
    char name[] = "explore_share";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    platform::ScriptedDialogs dialogs;
    platform::SetDriveRoot(Q(places.root));
    UseTiming(schedule.timing);
    Checker(places, schedule).Run();
    return 0;
}

}  // namespace explore
