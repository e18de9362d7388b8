// Writers of the card panel and the file list whose put the share refuses as
// busy for the whole wait (other computers hold the file open): each tells
// the file in use, never its message of a failed write, and leaves the file
// as it stood.
#include <functional>
#include <optional>

#include "cardpanel_fixture.h"
#include "platform/clock.h"
#include "shell/cardops.h"
#include "shell/cardorder.h"
#include "shell/dataitems.h"
#include "shell/fileops.h"
#include "shell/scrapbook.h"
#include "store/filelist.h"
#include "store/order.h"
#include "support/busyrefusal.h"

using cardpanel_test::CardPanelTest;
using cardpanel_test::kFileFolder;
using cardpanel_test::kScrapFolder;

namespace {

const QString kData = QStringLiteral("C:\\DATA\\");

// Besides the test framework, the test body itself calls SetUp and TearDown, once for each case of
// its table, so both must stand being run again and again.
class WritersInUseTest : public CardPanelTest {
protected:
    // A case starts with nothing but what is set here and by MakeCards. form12Answer says yes to
    // whatever is asked, so that picking a card to copy goes through without a person.
    void SetUp() override {
        CardPanelTest::SetUp();
        shell::form12Answer = [] { return true; };
        shell::InstallCardOperations();
        shell::InstallScrapbook();
        store::session.UserName = QStringLiteral("はなこ");
        store::session.SchoolClassName = QStringLiteral("ひかり小学校3年1組");
        store::folders.CurrentFolder = kData;
    }
    void TearDown() override { shell::form12Answer = {}; }

    // The class's file list, one row: the open file's folder, the user's own.
    void ListTheFile() {
        // The owner is worked out from the same session names that SetUp sets, so the row counts
        // as the user's own file.
        const QString own =
            store::OwnerValue(store::session.UserName, store::session.SchoolClassName);
        // The first line is the number of rows, here 1, and the row follows it. Its folder is
        // KIPO_1, so the copy made by the last case goes to KIPO_2.
        drives.WriteBytes(kData + store::kCatalogueFileName,
                          testenv::Cp932Lines({" 1 ", "'むしずかん','KIPO_1','" + own +
                                                          "','02/06/23 10','カード','','0'"}));
        store::LoadCatalogue();
        store::DrawCatalogue();
        // Set last, so that nothing the load or the drawing does to the selection matters.
        store::catalogue.SelectedListRow = 1;
    }
    // The bytes of a file, or nothing where none stands.
    std::optional<QByteArray> Stands(const QString& path) const {
        // An absent file and an empty one give different answers, so a writer that leaves an empty
        // file behind is noticed.
        if (!platform::FileExists(path)) return std::nullopt;
        return drives.ReadBytes(path);
    }
};

}  // namespace

// Each case runs on drives of its own: prepare, note the bytes of the kept files, run the writer
// under the refusal, then compare the messages and the bytes.
TEST_F(WritersInUseTest, APutRefusedAsBusyIsToldAsAFileInUse) {
    struct Case {
        const char* what;
        // The end of the local path whose replacement the share refuses.
        QString refused;
        // What the writer says of a failed write.
        QString failedMessage;
        // Files that are to stand as they were (or stay absent).
        QStringList kept;
        // prepare may be empty. It runs before the bytes are noted, so what it writes belongs to
        // the state that must survive.
        std::function<void()> prepare, run;
    };
    const auto file = [](const char* name) { return kFileFolder + QString::fromLatin1(name); };
    const auto scrap = [](const char* name) { return kScrapFolder + QString::fromLatin1(name); };
    const auto recordCard2 = [] {
        store::openFile.CardPosition = 2;
        shell::RecordIntoScrapbook();
    };
    // `refused` is the end of a local path, with forward slashes, while `kept` holds drive paths.
    // With cards 1 to 3 made, the next free number is 4, hence N_4.
    const Case cases[] = {
        {"a copied card (コピー)",
         "/KIPO_1/N_4.DAT",
         shell::kCardNotWrittenMessage,
         {file("N_4.DAT"), file("N_4.BMP"), file("NFRAME.DAT")},
         {},
         [] {
             // The pick must come before the copy: card 2 is taken up first, then put down at
             // position 1.
             shell::state.CurrentPanelMode = int16_t(shell::PanelMode::Copy);
             store::openFile.CardPosition = 2;
             shell::PickCardToMoveOrCopy();
             store::openFile.CardPosition = 1;
             shell::CopyCardHere();
         }},
        {"the new card's thumbnail",
         "/KIPO_1/N_4.BMP",
         shell::kThumbnailNotWrittenMessage,
         {file("N_4.BMP")},
         [&] { drives.WriteBytes(file("N_4.BMP"), "a picture of an earlier card 4"); },
         [] {
             // One past the last card, here 3 + 1 = 4, asks for a new card.
             store::openFile.CardPosition = int16_t(store::openFile.CardCount + 1);
             shell::OpenCardForEditing();
         }},
        {"the data items",
         "/KIPO_1/NFILEINF.DAT",
         shell::kFileInfoNotWrittenMessage,
         {file("NFILEINF.DAT")},
         [&] { drives.WriteBytes(file("NFILEINF.DAT"), "old items"); },
         [] { EXPECT_FALSE(shell::Form37_Command11_Click()); }},
        {"the scrapbook's copy of a thumbnail",
         "/ScrapBook/N_1.BMP",
         shell::kScrapbookNotWrittenMessage,
         {scrap("N_1.BMP"), scrap("N_1.DAT"), scrap("FRAME.DAT")},
         [&] { drives.WriteBytes(scrap("N_1.BMP"), "a picture left by an earlier scrap"); },
         recordCard2},
        {"the scrapbook's list",
         "/ScrapBook/FRAME.DAT",
         shell::kScrapbookNotWrittenMessage,
         {scrap("N_1.BMP"), scrap("N_1.DAT"), scrap("FRAME.DAT")},
         [&] { drives.WriteBytes(scrap("FRAME.DAT"), " 0 \r\n"); },
         recordCard2},
        {"a copy of the file (コピー of the list)",
         "/KIPO_2/N_2.DAT",
         shell::kFileNotCopiedMessage,
         {kData + store::kCatalogueFileName, kData + "KIPO_2\\N_2.DAT"},
         [this] { ListTheFile(); },
         [] { shell::Command52_Click(); }},
    };
    // One clock serves all cases. It is also handed to the refusal, so that the wait runs out in
    // its time and not in real seconds.
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files of one case, such as N_4.BMP, must not be found by the next. MakeCards fills the
        // drives and so has to come after this.
        const testenv::TempDrives fresh;
        SetUp();
        MakeCards({1, 2, 3});
        if (c.prepare) c.prepare();
        QList<std::optional<QByteArray>> before;
        for (const QString& path : c.kept) before << Stands(path);
        platform::ScriptedDialogs dialogs;
        // Two answers, since a writer may put a question before its message. That is also why only
        // the last text is compared with the in-use message.
        dialogs->answers = {platform::MsgAnswer::Yes, platform::MsgAnswer::Ok};
        {
            // Only the one file of the case is refused; other writes go through. The block ends
            // the refusal before the files are read back.
            const testenv::BusyRefusal busy(
                [&](const QString& to) { return to.endsWith(c.refused, Qt::CaseInsensitive); },
                clock);
            c.run();
            EXPECT_GT(busy.Refusals(), 1);  // each try of the busy wait
        }
        const QStringList texts = dialogs->Texts();
        EXPECT_TRUE(!texts.isEmpty() && texts.last() == platform::kFileInUseMessage)
            << texts.join(u'|').toStdString();
        // Looks through all the texts, as a message of a failed write would be wrong before the
        // last one too.
        EXPECT_FALSE(texts.contains(c.failedMessage)) << texts.join(u'|').toStdString();
        // `before` has the order of `kept`, so the index pairs them. A file that was absent must
        // still be absent.
        for (qsizetype i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(Stands(c.kept[i]), before[i]) << c.kept[i].toStdString();
        TearDown();
    }
    // The clock is a local of this test, so it must be taken out before it goes out of scope.
    platform::InstallFakeClock(nullptr);
}
