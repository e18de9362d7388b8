// Entries of share folders that other machines made: a name holding "\" (it
// climbs out of the folder once joined to a Windows path) or a symbolic link
// is never taken, deleted through, merged or shown.
#include <QFile>

#include "network/home.h"
#include "network/polling.h"
#include "network_fixture.h"

using namespace netfixture;

namespace {

enum class Entry { Backslash, Link };

class ShareNamesTest : public NetworkTest, public ::testing::WithParamInterface<Entry> {
protected:
    // An SMB share can hold neither such an entry: its server takes "\" for
    // a folder separator (the plant would land elsewhere) and makes no links.
    void SetUp() override {
        NetworkTest::SetUp();
        const QString probe = drives.Local(kRoot) + QStringLiteral("/probe");
        const bool made = GetParam() == Entry::Link
                              ? QFile::link(drives.Local(kUser), probe)
                              : QFile(probe + QStringLiteral("\\x")).open(QIODevice::WriteOnly);
        const QString name =
            GetParam() == Entry::Link ? QStringLiteral("probe") : QStringLiteral("probe\\x");
        const bool there = made && QDir(drives.Local(kRoot))
                                       .entryList(QDir::System | QDir::AllEntries | QDir::Hidden)
                                       .contains(name);
        QFile::remove(probe + (GetParam() == Entry::Link ? QString() : QStringLiteral("\\x")));
        if (!there)
            GTEST_SKIP() << "SKIPPED: this file system cannot hold "
                         << (GetParam() == Entry::Link ? "a symbolic link" : "a name with \\");
    }
    // How many "..\\" climb from `windowsFolder` to the drive root.
    QString ClimbToRoot(const QString& windowsFolder) const {
        const QString local = platform::LocalPath(windowsFolder);
        const auto depth = local.mid(drives.root().size()).split(u'/', Qt::SkipEmptyParts).size();
        return QStringLiteral("..\\").repeated(depth);
    }
    // A file in `folder` named `rawName`, "\" and all.
    void PlantNamed(const QString& folder, const QString& rawName, const QByteArray& bytes) const {
        QDir().mkpath(drives.Local(folder));
        QFile f(platform::LocalPath(folder) + u'/' + rawName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Plants in `folder` an entry named `name` that reaches `target` (a
    // Windows path): a link, or a file whose name goes on to climb there.
    void Plant(const QString& folder, const QString& name, const QString& target) const {
        QDir().mkpath(drives.Local(folder));
        if (GetParam() == Entry::Link) {
            ASSERT_TRUE(QFile::link(platform::LocalPath(target),
                                    platform::LocalPath(folder) + u'/' + name));
            return;
        }
        const QString fromRoot = target.left(1).toLower() + target.mid(2);  // "c\DATA\…"
        PlantNamed(folder, name + QStringLiteral("\\..\\") + ClimbToRoot(folder) + fromRoot,
                   "planted");
    }
    QByteArray MyCard() const {
        return drives.ReadBytes(kUser + QStringLiteral("KIPO_1\\N_1.DAT"));
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Entries, ShareNamesTest, ::testing::Values(Entry::Backslash, Entry::Link),
                         [](const auto& info) {
                             return std::string(info.param == Entry::Link ? "Link" : "Backslash");
                         });

TEST_P(ShareNamesTest, TakingInLeavesMyOwnCardAlone) {
    MakeUserFile(1, {1});
    const QByteArray mine = MyCard();
    const QString post = network::BoardFolder() + QStringLiteral("TKIPO_7_1\\");
    drives.WriteBytes(post + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines({" 0 "}));
    if (GetParam() == Entry::Backslash) {
        // Read beside the post, written beside my copy: into my own KIPO_1.
        drives.WriteBytes(network::BoardFolder() + QStringLiteral("KIPO_1\\N_1.DAT"), "their card");
        PlantNamed(post, QStringLiteral("..\\KIPO_1\\N_1.DAT"), "x");
        PlantNamed(post + QStringLiteral("IMG1\\"), QStringLiteral("..\\..\\KIPO_1\\N_1.DAT"), "x");
    } else {
        Plant(post, QStringLiteral("N_2.DAT"), kUser + QStringLiteral("KIPO_1\\N_1.DAT"));
        Plant(post + QStringLiteral("IMG1\\"), QStringLiteral("own.bmp"),
              kUser + QStringLiteral("KIPO_1\\N_1.DAT"));
    }
    WriteCatalogue(network::BoardFolder(), {{QStringLiteral("わな"), QStringLiteral("TKIPO_7_1"),
                                             QStringLiteral("たろう ＜ひかり小3-1＞")}});
    WriteCatalogue(kUser, {{QStringLiteral("いち"), QStringLiteral("KIPO_1"), Own()}});
    ShowList(network::BoardFolder(), 1);
    dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
    network::Command38_Click();

    EXPECT_EQ(dialogs->seen.back().text, QStringLiteral("私のファイルにコピーしました。"));
    EXPECT_EQ(MyCard(), mine);
    const QString copy = kUser + QStringLiteral("KIPO_2\\");
    EXPECT_EQ(Files(copy), QStringList{QStringLiteral("NFRAME.DAT")});
    EXPECT_TRUE(Files(copy + QStringLiteral("IMG1\\")).isEmpty());
}

TEST_P(ShareNamesTest, DeletingAReceivedFileLeavesMyCardAndMyPictures) {
    MakeUserFile(1, {1});
    const QByteArray mine = MyCard();
    const QString inbox = network::MachineInbox(QStringLiteral("5"));
    const QString received = inbox + QStringLiteral("KIPO_9\\");
    drives.WriteBytes(received + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines({" 0 "}));
    Plant(received, QStringLiteral("N_1.DAT"), kUser + QStringLiteral("KIPO_1\\N_1.DAT"));
    // The received folder's IMG is a link to my pictures, or holds a climbing name.
    if (GetParam() == Entry::Link) {
        ASSERT_TRUE(QFile::link(platform::LocalPath(kUser + QStringLiteral("IMG")),
                                platform::LocalPath(received) + QStringLiteral("/IMG")));
    } else {
        Plant(received + QStringLiteral("IMG\\"), QStringLiteral("x.bmp"),
              kUser + QStringLiteral("IMG\\pic.bmp"));
    }
    WriteCatalogue(inbox, {{QStringLiteral("わな"), QStringLiteral("KIPO_9"), Own()}});
    ShowList(inbox, 1);
    dialogs->answers = {platform::MsgAnswer::Ok};
    network::Command47_Click();

    EXPECT_EQ(store::catalogue.CatalogueCount, 0);
    EXPECT_EQ(MyCard(), mine);
    EXPECT_EQ(drives.ReadBytes(kUser + QStringLiteral("IMG\\pic.bmp")),
              QByteArray("picture of the sender"));
    // What the sender wrote is gone; the hostile entries keep their folder.
    EXPECT_FALSE(platform::FileExists(received + QStringLiteral("NFRAME.DAT")));
}

TEST_P(ShareNamesTest, TheBoardMergeTakesNoCatalogueAsAFragment) {
    const QString board = network::BoardFolder();
    WriteCatalogue(board, {{QStringLiteral("せんせい"), QStringLiteral("TKIPO_0_1"), QString()},
                           {QStringLiteral("つぎ"), QStringLiteral("TKIPO_0_2"), QString()}});
    // A catalogue elsewhere on the share that the link or the name reaches.
    const QString other = kRoot + QStringLiteral("GALLERY\\");
    WriteCatalogue(other, {{QStringLiteral("よそ"), QStringLiteral("KIPO_4"), QString()}});
    const QByteArray before = drives.ReadBytes(board + store::kCatalogueFileName);
    Plant(board, QStringLiteral("TKIPOMENU2_1_1.DAT"), other + store::kCatalogueFileName);

    const network::MergeResult r = network::MergeFragments(board);
    EXPECT_EQ(r.merged, 0);
    EXPECT_EQ(r.setAside, 0);
    EXPECT_EQ(drives.ReadBytes(board + store::kCatalogueFileName), before);
    EXPECT_TRUE(platform::FileExists(other + store::kCatalogueFileName));
}

TEST_P(ShareNamesTest, TheMailPollNeitherDeletesNorShowsAnotherText) {
    const QString note = kRoot + QStringLiteral("NOTE.TXT");
    drives.WriteBytes(note, testenv::Cp932Lines({"せんせいのメモ", "だいじ", "ないしょ"}));
    Plant(network::MailFolder(), QStringLiteral("MAIL_5_1_AAA.TXT"), note);
    EXPECT_FALSE(network::ReadOneMail());
    EXPECT_EQ(shell::mail.ReceivedMailCount, 0);
    EXPECT_TRUE(platform::FileExists(note));
}
