#include "output/htmlexport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QRegularExpression>
#include <atomic>
#include <cstring>
#include <deque>
#include <iostream>
#include <optional>
#include <thread>

#include "output/connect.h"
#include "output/htmlpages.h"
#include "output/printing.h"
#include "output_fixture.h"
#include "platform/atomicfile.h"
#include "platform/basic.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/openread.h"
#include "platform/removelater.h"
#include "support/callseam.h"
#include "support/hiddenshare.h"
#include "support/notfiles.h"

using output_test::OutputTest;

namespace {

class HtmlExportTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        output::hooks.ChooseFile = [this](const QString& title, const QString&, const QString&, bool save,
                                     const output::FileRefusal& refusal) {
            EXPECT_EQ(title, QStringLiteral("ホームページのファイル名入力"));
            EXPECT_TRUE(save);
            EXPECT_TRUE(refusal);  // the dialog itself refuses a name the export cannot use
            if (chosen.empty()) return QString();
            QString next = chosen.front();
            chosen.pop_front();
            return next;
        };
        output::hooks.ShowPageTypeDialog = [this](const QString& page) {
            shownPage = page;
            if (pageType < 0) return false;
            output::state.HtmlListPageFlag = int16_t(pageType);
            return true;
        };
        platform::SetNowFunction([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
    }
    void TearDown() override {
        platform::SetRefusedFileHook({});
        platform::SetNowFunction({});
        OutputTest::TearDown();
    }
    QStringList Page(const QString& windowsPath) const {
        platform::TextReader r(windowsPath);
        EXPECT_TRUE(r.IsOpen()) << windowsPath.toStdString();
        return r.Lines();
    }
    QStringList Files(const QString& folder = QStringLiteral("C:\\OUT")) const {
        return QDir(drives->Local(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QMap<QString, QByteArray> Snapshot(const QString& folder) const {
        QMap<QString, QByteArray> files;
        for (const QString& name : Files(folder))
            files.insert(name, drives->ReadBytes(folder + u'\\' + name));
        return files;
    }
    // Exports cards 1 to 3 a page per card into `folder` and readies the next
    // export into it (new titles, a fourth card); returns the folder's files.
    QMap<QString, QByteArray> PreviousExport(const QString& folder) {
        QDir().mkpath(drives->Local(folder));
        MakeCards({1, 2, 3, 4});
        store::openFile.FileTitle = QStringLiteral("はっぴょう");
        store::openFile.CardMarks.fill(0);
        Mark({1, 2, 3});
        pageType = 0;
        chosen = {folder + QStringLiteral("\\a.htm")};
        platform::ScriptedDialogs dialogs;
        output::mnumakehp_Click();
        EXPECT_TRUE(dialogs->Texts().isEmpty());
        const auto files = Snapshot(folder);
        EXPECT_TRUE(files.contains(QStringLiteral("a_3.HTML")));
        MakeCards({1, 2, 3, 4}, QStringLiteral("あたらしい"));
        store::openFile.FileTitle = QStringLiteral("つぎ");
        Mark({4});
        chosen = {folder + QStringLiteral("\\a.htm")};
        return files;
    }
    static QString HeldOpenMessage(const QString& path) {
        return "ホームページを作成できませんでした。\r\nほかのコンピュータが「" + path +
               "」を開いています。\r\nとじてから、もう一度やってください。";
    }

    std::deque<QString> chosen;
    int pageType = 1;
    QString shownPage;
};

}  // namespace

// Marked positions 2, 5 and 9 become 1, 2 and 3 in every name; the list
// page links the pictures by their own names, beside the page.
TEST_F(HtmlExportTest, ListPageOfThreeMarkedCards) {
    MakeCards({1, 2, 3, 4, 5, 6, 7, 8, 9});
    Mark({2, 5, 9});
    store::session.UserName = QStringLiteral("たろう");
    chosen = {QStringLiteral("C:\\OUT\\Class.HTML")};
    platform::ScriptedDialogs dialogs;
    output::mnumakehp_Click();
    EXPECT_EQ(dialogs->unexpected, 0) << dialogs->Texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->beeps, 1);
    EXPECT_EQ(shownPage, QStringLiteral("C:\\OUT\\Class.HTML"));
    EXPECT_EQ(Files(), (QStringList{"Class.HTML", "Class_img1.png", "Class_img2.png", "Class_img3.png", "kpomenu.html"}));
    const QStringList page = Page("C:\\OUT\\Class.HTML");
    EXPECT_EQ(page.mid(0, 10),
              (QStringList{"<HTML>", "<HEAD><TITLE>はっぴょう</TITLE></HEAD>", "<BODY BGCOLOR=\"#0C0FFFF\" text=\"#0\">",
                           "<center>", "<H2>*** はっぴょう ***</H2>", "</center>",
                           "<P ALIGN=RIGHT>作成者　　たろう<br>作成日時　12-14-2026 09:30:15</P>", "<HR>", "<center>",
                           "資料 No.1   カード2<BR>"}));
    EXPECT_TRUE(page.contains("<IMG src=\"Class_img3.png\" width=96%><br>"));
    EXPECT_TRUE(page.contains("資料 No.3   カード9<BR>"));
    EXPECT_EQ(page.mid(page.size() - 6),
              (QStringList{"<BR>", "</center>", "<HR>",
                           "<P ALIGN=RIGHT><A HREF=\"kpomenu.html\">メニューへ戻る　　</A></P><BR>", "</BODY>",
                           "</HTML>"}));
    const QImage picture = platform::LoadPicture("C:\\OUT\\Class_img1.png");
    EXPECT_EQ(picture.size(), QSize(store::geometry.CardWidth, store::geometry.CardHeight));
    const QStringList menu = Page("C:\\OUT\\kpomenu.html");
    ASSERT_EQ(menu.size(), 12);
    EXPECT_EQ(menu[9], QStringLiteral("　　　　<A HREF=\"Class.HTML\">〇はっぴょう</A><BR>"));
    EXPECT_EQ(menu[1], QStringLiteral("<HEAD><TITLE>資料発表コーナー</TITLE></HEAD>"));
    EXPECT_FALSE(menu.join(u'\n').contains(QStringLiteral(">の発表コーナー")));
    EXPECT_EQ(menu[4], QStringLiteral("＜＜＜資料発表コーナー＞＞＞<BR></font><BR><BR>"));
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
    EXPECT_EQ(redraws, 1);
}

// A page per card: thumbnails and card pages with their neighbours; a second
// export into the folder adds its entry before the menu's closing rule.
TEST_F(HtmlExportTest, PagePerCardAndMenuEntries) {
    MakeCards({1, 2, 3});
    Mark({1, 2, 3});
    pageType = 0;
    chosen = {QStringLiteral("C:\\OUT\\a.htm")};
    platform::ScriptedDialogs dialogs;
    output::mnumakehp_Click();
    EXPECT_EQ(Files(), (QStringList{"a.htm", "a_1.HTML", "a_2.HTML", "a_3.HTML", "a_img1.png", "a_img1M.png",
                                    "a_img2.png", "a_img2M.png", "a_img3.png", "a_img3M.png", "kpomenu.html"}));
    EXPECT_EQ(platform::LoadPicture("C:\\OUT\\a_img2M.png").size(), QSize(120, 65));
    const QStringList first = Page("C:\\OUT\\a_1.HTML");
    EXPECT_TRUE(first.contains("　　<A HREF=\"a_2.HTML\">次のカード</A>"));
    EXPECT_FALSE(first.join("").contains("前のカード"));
    EXPECT_TRUE(first.contains("<A HREF=\"a.htm\">カード一覧へ戻る</A>"));
    EXPECT_TRUE(Page("C:\\OUT\\a.htm").contains("<IMG src=\"a_img2M.png\">"));

    store::openFile.FileTitle = QStringLiteral("ふたつめ");
    chosen = {QStringLiteral("C:\\OUT\\b.html")};
    output::mnumakehp_Click();
    const QStringList menu = Page("C:\\OUT\\kpomenu.html");
    ASSERT_EQ(menu.size(), 13);
    EXPECT_EQ(menu[9], QStringLiteral("　　　　<A HREF=\"a.htm\">〇はっぴょう</A><BR>"));
    EXPECT_EQ(menu[10], QStringLiteral("　　　　<A HREF=\"b.html\">〇ふたつめ</A><BR>"));
    EXPECT_EQ(menu[11], QStringLiteral("<HR>"));
}

// Texts from cards and files are escaped; names that need it are percent-encoded.
TEST_F(HtmlExportTest, TextsAreEscaped) {
    EXPECT_EQ(output::EscapeHtml(QStringLiteral("<b>\"a\" & 'b'")), QStringLiteral("&lt;b&gt;&quot;a&quot; &amp; 'b'"));
    MakeCards({1}, QStringLiteral("<script>x</script>&"));
    Mark({1});
    store::openFile.FileTitle = QStringLiteral("A&B <i>");
    store::session.SchoolClassName = QStringLiteral("\"6年\"");
    chosen = {QStringLiteral("C:\\OUT\\x y#.htm")};
    platform::ScriptedDialogs dialogs;
    output::mnumakehp_Click();
    const QString page = Page("C:\\OUT\\x y#.htm").join(u'\n');
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("資料 No.1   &lt;script&gt;x&lt;/script&gt;&amp;1<BR>"));
    EXPECT_TRUE(page.contains("<TITLE>A&amp;B &lt;i&gt;</TITLE>"));
    EXPECT_TRUE(page.contains("<IMG src=\"x%20y%23_img1.png\""));
    EXPECT_TRUE(Page("C:\\OUT\\kpomenu.html").contains("<HEAD><TITLE>&quot;6年&quot;の発表コーナー</TITLE></HEAD>"));
}

// A name without ".htm" asks again; a cancelled dialog or Form36 beeps and writes nothing.
TEST_F(HtmlExportTest, CancelAndRetry) {
    MakeCards({1});
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    output::mnumakehp_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{"マークされたカードがありません。"});
    Mark({1});
    chosen = {QStringLiteral("C:\\OUT\\page.txt")};
    output::mnumakehp_Click();
    EXPECT_EQ(dialogs->beeps, 1);
    chosen = {QStringLiteral("C:\\OUT\\page.txt"), QStringLiteral("C:\\OUT\\page.htm")};
    pageType = -1;
    output::mnumakehp_Click();
    EXPECT_EQ(shownPage, QStringLiteral("C:\\OUT\\page.htm"));
    EXPECT_EQ(dialogs->beeps, 2);
    EXPECT_TRUE(Files().isEmpty());
}

// A page name that fits on a disk while the pages and pictures named from it
// do not (83 「あ」: 254 bytes with ".html", 258 for "_img3M.png") is
// refused in the dialog with the long-name message, which asks again.
TEST_F(HtmlExportTest, APageNameWhosePagesCannotBeNamedIsRefusedInTheDialog) {
    struct Case {
        int length;
        bool refused;
    };
    for (const Case c : {Case{83, true}, Case{80, false}}) {
        SCOPED_TRACE(c.length);
        const QString folder = QStringLiteral("C:\\OUT%1").arg(c.length);
        QDir().mkpath(drives->Local(folder));
        MakeCards({1, 2, 3});
        Mark({1, 2, 3});
        pageType = 0;
        const QString base = QString(c.length, QChar(u'あ'));
        chosen = {folder + u'\\' + base + QStringLiteral(".html"),
                  folder + QStringLiteral("\\b.htm")};
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        output::mnumakehp_Click();
        EXPECT_EQ(dialogs->Texts(),
                  c.refused ? QStringList{platform::kNameTooLongMessage} : QStringList{});
        const QString made = c.refused ? QStringLiteral("b") : base;
        EXPECT_TRUE(Files(folder).contains(made + QStringLiteral("_img3M.png")));
        EXPECT_TRUE(Files(folder).contains(made + QStringLiteral("_3.HTML")));
        EXPECT_EQ(chosen.size(), c.refused ? 0u : 1u);
    }
}

// A name the export cannot use is refused in the file dialog itself, with
// the reason (the characters, a device's name, a missing ".htm", pages
// named from it too long for a disk), also on a local drive that would take
// the name: the pages go to any server. The dialog stays open and takes the
// next name.
TEST_F(HtmlExportTest, ANameTheExportCannotUseIsRefusedInTheDialogWithTheReason) {
    output::hooks.ChooseFile = {};
    output::InstallDefaultDialogs();
    const QString keep = QStringLiteral("\n\\ / : * ? \" < > | のない名前にしてください。");
    const QString device =
        QStringLiteral(" は、コンピュータが装置の名前に使っているので、ファイル名にできません。\nほかの名前にしてください。");
    const QString a = QStringLiteral("あ");
    const struct {
        QString typed;
        QString reason;
    } cases[] = {
        {QStringLiteral("a*b.htm"), "ファイル名に * は使えません。" + keep},
        {QStringLiteral("q?\"<>|.html"), "ファイル名に ? \" < > | は使えません。" + keep},
        {QStringLiteral("CON.htm"), "CON" + device},
        {QStringLiteral("prn.html"), "prn" + device},
        {QStringLiteral("COM1.htm"), "COM1" + device},
        {QStringLiteral("lpt3.htm"), "lpt3" + device},
        {QStringLiteral("page.htm."), QStringLiteral("ファイル名の最後に「.」や空白は使えません。")},
        {QStringLiteral("page.txt"),
         QStringLiteral("ホームページのファイル名は、「.htm」か「.html」で終わる名前にしてください。")},
        {a.repeated(82) + QStringLiteral(".html"), platform::kNameTooLongMessage},
        {a.repeated(83) + QStringLiteral(".html"), platform::kNameTooLongMessage},
    };
    MakeCards({1, 2, 3});
    Mark({1, 2, 3});
    pageType = 0;
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString folder = QStringLiteral("C:\\OUT%1").arg(++k);
        QDir().mkpath(drives->Local(folder));
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        dialogs->inputs = {folder + u'\\' + c.typed, folder + QStringLiteral("\\b.htm")};
        output::mnumakehp_Click();
        EXPECT_EQ(dialogs->Texts(), (QStringList{"ホームページのファイル名入力", c.reason}));
        EXPECT_EQ(dialogs->unexpected, 0);
        EXPECT_EQ(shownPage, folder + QStringLiteral("\\b.htm"));
        EXPECT_TRUE(Files(folder).contains(QStringLiteral("b_3.HTML")));
        // Nothing was written under the refused name.
        for (const QString& name : Files(folder))
            EXPECT_TRUE(name.startsWith(u'b') || name == QStringLiteral("kpomenu.html")) << name.toStdString();
    }
}

// A folder that refuses a file part-way: the failure is told and the files
// this export made are taken back.
TEST_F(HtmlExportTest, FailedWriteLeavesNothingHalfMade) {
    MakeCards({1, 2, 3});
    Mark({1, 2, 3});
    pageType = 0;
    chosen = {QStringLiteral("C:\\OUT\\a.htm")};
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("a_2.HTML")) ? platform::WriteResult::Failed : platform::WriteResult::Ok;
    });
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    output::mnumakehp_Click();
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->Texts(), QStringList{"ホームページを作成できませんでした。\r\n「C:\\OUT\\a_2.HTML」を書きこめませんでした。"});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
    EXPECT_EQ(render::view.CurrentPrintMode, 0);
}

// A rename refused part-way (another machine holds one of the old files
// open): the pupil is told which file to close, and the folder holds the
// previous export exactly, with nothing of the new one, whichever file was
// refused.
TEST_F(HtmlExportTest, ARefusedRenameLeavesThePreviousExportAsItWas) {
    int k = 0;
    for (const char* refused : {"a_img2.png", "a_2.HTML", "a.htm", "kpomenu.html"}) {
        SCOPED_TRACE(refused);
        const QString folder = QStringLiteral("C:\\OUT%1").arg(++k);
        const auto before = PreviousExport(folder);
        const QString target = u'/' + QString::fromLatin1(refused);
        int refusals = 0;
        platform::SetRefusedFileHook([&](const QString& from, const QString& to) {
            if (to.isEmpty() || !to.endsWith(target) || refusals > 0) return 0;
            ++refusals;
            return EBUSY;
        });
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        output::mnumakehp_Click();
        platform::SetRefusedFileHook({});
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(dialogs->Texts(),
                  QStringList{HeldOpenMessage(folder + u'\\' + QLatin1String(refused))});
        EXPECT_EQ(dialogs->beeps, 0);
        EXPECT_EQ(Snapshot(folder), before);
    }
}

// On the class share a classmate's window holds one of the previous
// export's files open: the share refuses to move, replace or remove it for
// as long as it is open. The pupil is told which file to close; nothing of
// the previous export is lost and nothing of the new one is left.
TEST_F(HtmlExportTest, AFileHeldOpenOnTheShareIsNamedAndThePreviousExportStays) {
    platform::FakeClock clock;
    platform::InstallFakeClock(&clock);
    int k = 0;
    for (const char* held : {"a_img1.png", "a_img2M.png", "a_3.HTML", "a.htm", "kpomenu.html"}) {
        SCOPED_TRACE(held);
        const QString folder = QStringLiteral("C:\\SHARE%1").arg(++k);
        const auto before = PreviousExport(folder);
        const QByteArray name = QByteArray("/") + held;
        const auto isHeld = [&](const char* path) {
            return path && QByteArray(path).endsWith(name);
        };
        std::atomic<int> refusals = 0;
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        {
            testenv::CallSeam share(
                [&](testenv::Call call, const char* path, const char* to) {
                    if ((call != testenv::Call::Rename && call != testenv::Call::Unlink) ||
                        !(isHeld(path) || isHeld(to)))
                        return 0;
                    ++refusals;
                    return EBUSY;
                },
                true);
            output::mnumakehp_Click();
        }
        EXPECT_GT(refusals, 0);
        EXPECT_EQ(dialogs->Texts(),
                  QStringList{HeldOpenMessage(folder + u'\\' + QLatin1String(held))});
        EXPECT_EQ(dialogs->beeps, 0);
        EXPECT_EQ(Snapshot(folder), before);
    }
    platform::InstallFakeClock(nullptr);
}

// The same on a real share, with the page open in another program: only a
// share refuses to replace a file that is open elsewhere.
TEST_F(HtmlExportTest, APageOpenElsewhereOnARealShareIsNamed) {
    if (!testenv::IsShare(drives->Local(QStringLiteral("C:\\"))))
        GTEST_SKIP() << "a local disk replaces a file that is open";
    const QString folder = QStringLiteral("C:\\OUT");
    const auto before = PreviousExport(folder);
    QFile reader(drives->Local(folder + QStringLiteral("\\a.htm")));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    output::mnumakehp_Click();
    EXPECT_EQ(dialogs->Texts(), QStringList{HeldOpenMessage(folder + QStringLiteral("\\a.htm"))});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(Snapshot(folder), before);
    // The old pages moved aside under hidden names went back visible.
    for (const QString& name : Files(folder)) {
        EXPECT_EQ(testenv::ShownHidden(drives->Local(folder + u'\\' + name)),
                  std::optional<bool>(false))
            << name.toStdString();
    }
}

// On a share an export over an earlier one waits for its new files only:
// the old files it replaces are removed on another thread once the new ones
// stand, and are gone when the program waits for that.
TEST_F(HtmlExportTest, AnExportOverAnEarlierOneRemovesTheOldFilesOffItsThread) {
    const QString folder = QStringLiteral("C:\\OUT");
    const auto before = PreviousExport(folder);
    platform::ScriptedDialogs dialogs;
    const std::thread::id exporting = std::this_thread::get_id();
    std::atomic<int> onExportingThread = 0;
    std::atomic<int> elsewhere = 0;
    {
        // A share: no hard links.
        testenv::CallSeam share(
            [&](testenv::Call call, const char*, const char*) {
                if (call == testenv::Call::Unlink)
                    ++(std::this_thread::get_id() == exporting ? onExportingThread : elsewhere);
                return 0;
            },
            true);
        output::mnumakehp_Click();
        platform::FinishRemovals();
    }
    EXPECT_EQ(onExportingThread, 0);
    EXPECT_EQ(elsewhere, before.size());
    EXPECT_TRUE(dialogs->Texts().isEmpty());
    EXPECT_EQ(dialogs->beeps, 1);
    const auto after = Snapshot(folder);
    EXPECT_EQ(after.size(), before.size() + 3);  // card 4's page, picture and thumbnail
    for (const QString& name : after.keys()) EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    EXPECT_TRUE(Page(folder + QStringLiteral("\\a_1.HTML")).join(u'\n').contains(QStringLiteral("あたらしい")));
}

// A batch that fails after the old files were set aside (a file that cannot
// be synced, the last rename refused) puts every old file back: the earlier
// export stands whole, and nothing of the new one nor any set-aside file is
// left, now or after the removals, on a share as on a local disk.
TEST_F(HtmlExportTest, AFailedExportOverAnEarlierOnePutsTheOldFilesBack) {
    const struct {
        const char* what;
        testenv::Call call;
        const char* to;  // the rename's target, for a rename
        bool share;
    } cases[] = {
        {"a sync refused on a share", testenv::Call::Sync, nullptr, true},
        {"the last rename refused on a share", testenv::Call::Rename, "/kpomenu.html", true},
        {"a sync refused on a local disk", testenv::Call::Sync, nullptr, false},
        {"the last rename refused on a local disk", testenv::Call::Rename, "/kpomenu.html", false},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("C:\\OUT%1").arg(++k);
        const auto before = PreviousExport(folder);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        {
            int refusals = 0;
            testenv::CallSeam failing(
                [&](testenv::Call call, const char*, const char* to) {
                    if (call != c.call || refusals > 0) return 0;
                    if (c.to && !(to && QByteArray(to).endsWith(c.to))) return 0;
                    ++refusals;
                    return EIO;
                },
                c.share);
            output::mnumakehp_Click();
            platform::FinishRemovals();
        }
        // The file the refused call met, and why.
        ASSERT_EQ(dialogs->Texts().size(), 1);
        const QString told = dialogs->Texts().first();
        EXPECT_TRUE(told.startsWith("ホームページを作成できませんでした。\r\n「" + folder + u'\\')) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("」を書きこめませんでした。\r\nディスクかネットワークの読み書きで、エラーがおきました。")))
            << told.toStdString();
        if (c.to) {
            EXPECT_TRUE(told.contains(folder + QStringLiteral("\\kpomenu.html」"))) << told.toStdString();
        }
        const auto after = Snapshot(folder);
        EXPECT_EQ(after.keys(), before.keys());
        EXPECT_TRUE(after == before);
    }
}

// The old pages an export sets aside keep their old time: a file saved into
// the folder meanwhile, whose write sweeps temporaries left an hour ago,
// leaves them be, and a last rename refused then still puts every old page
// back.
TEST_F(HtmlExportTest, AFileSavedBesideAFailingExportLeavesItsOldPagesToPutBack) {
    int k = 0;
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share ? "a share" : "a local disk");
        const QString folder = QStringLiteral("C:\\AGED%1").arg(++k);
        auto before = PreviousExport(folder);
        // Made two hours ago.
        const timespec aged[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
        for (const QString& name : before.keys())
            ASSERT_EQ(
                ::utimensat(AT_FDCWD,
                            QFile::encodeName(drives->Local(folder + u'\\' + name)).constData(),
                            aged, 0),
                0);
        const QString other = folder + QStringLiteral("\\memo.txt");
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        {
            bool saved = false;
            testenv::CallSeam failing(
                [&](testenv::Call call, const char*, const char* to) {
                    if (saved || call != testenv::Call::Rename || !to ||
                        !QByteArray(to).endsWith("/kpomenu.html"))
                        return 0;
                    saved = true;
                    EXPECT_EQ(platform::WriteBinaryFile(other, "memo"), platform::WriteResult::Ok);
                    return EIO;
                },
                share);
            output::mnumakehp_Click();
            platform::FinishRemovals();
            EXPECT_TRUE(saved);
        }
        EXPECT_EQ(dialogs->Texts(),
                  QStringList{"ホームページを作成できませんでした。\r\n「" + folder +
                              "\\kpomenu.html」を書きこめませんでした。\r\n"
                              "ディスクかネットワークの読み書きで、エラーがおきました。"});
        before.insert(QStringLiteral("memo.txt"), "memo");
        const auto after = Snapshot(folder);
        EXPECT_EQ(after.keys(), before.keys());
        EXPECT_TRUE(after == before);
    }
}

// A class menu page that is there but cannot be read just now is not
// written over: the entries of the earlier exports would be lost with it.
TEST_F(HtmlExportTest, AMenuPageThatCannotBeReadIsNotWrittenOver) {
    const QString folder = QStringLiteral("C:\\OUT");
    const auto before = PreviousExport(folder);
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    {
        testenv::CallSeam refusing([](testenv::Call call, const char* path, const char*) {
            return call == testenv::Call::Open && path && QByteArray(path).endsWith("/kpomenu.html")
                       ? EACCES
                       : 0;
        });
        output::mnumakehp_Click();
    }
    EXPECT_EQ(dialogs->Texts(), QStringList{"ホームページを作成できませんでした。\r\n"
                                            "「C:\\OUT\\kpomenu.html」を書きこめませんでした。\r\n"
                                            "いまあるこのファイルを読みこめません。"});
    EXPECT_EQ(dialogs->beeps, 0);
    EXPECT_EQ(Snapshot(folder), before);
}

TEST(HtmlMenuPage, EntryGoesBeforeTheRuleAfterALink) {
    output::HtmlExportInfo x;
    x.pageName = QStringLiteral("n.htm");
    x.fileTitle = QStringLiteral("T");
    const QString entry = QStringLiteral("　　　　<A HREF=\"n.htm\">〇T</A><BR>");
    EXPECT_EQ(output::MenuPage({"<HR>", "<A HREF=x>", "<HR>", "end"}, true, x, ""),
              (QStringList{"<HR>", "<A HREF=x>", entry, "<HR>", "end"}));
    EXPECT_EQ(output::MenuPage({"a", "b"}, true, x, ""), (QStringList{"a", "b", entry}));
}

// A disk that fills during the export: told, nothing of it left behind.
TEST_F(HtmlExportTest, FullDiskLeavesNothing) {
    MakeCards({1, 2});
    Mark({1, 2});
    chosen = {QStringLiteral("C:\\OUT\\a.htm")};
    platform::ScriptedDialogs dialogs;
    dialogs->answers = {platform::MsgAnswer::Ok};
    {
        output_test::DiskFillsAt full(2000);
        output::mnumakehp_Click();
    }
    // The disk takes no file past its limit: the first file that met it is named.
    ASSERT_EQ(dialogs->Texts().size(), 1);
    const QString told = dialogs->Texts().first();
    EXPECT_TRUE(told.startsWith(QStringLiteral("ホームページを作成できませんでした。\r\n「C:\\OUT\\a"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("」を書きこめませんでした。\r\nこのファイルは大きすぎて、書きこめません。")))
        << told.toStdString();
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

// A card's sound goes with the pages whatever its size (a long recording
// too), copied a piece at a time. One that cannot go leaves the pages be:
// the pupil is told its card, its name and why, and its card goes without it.
TEST_F(HtmlExportTest, ASoundOfAnySizeGoesWithThePagesAndOneThatCannotIsNamed) {
    constexpr qint64 kLong = platform::kLargestWholeFile + 1;
    const QString sound = output_test::kFileFolder + QStringLiteral("MMDRV1\\long.wav");
    const struct {
        const char* what;
        std::function<bool()> make;          // false: this file system cannot hold it
        std::function<int(const char*)> open;  // the errno an open of a path meets, or 0
        qint64 fileLimit;                    // the largest file the disk takes; 0: any
        const char* why;                     // empty: the sound goes
    } cases[] = {
        {"a long recording", [&] { return testenv::MakeNotAFile(drives->Local(sound), testenv::NotAFile::Larger, kLong); }, {}, 0, ""},
        {"no file", [] { return true; }, {}, 0, "ファイルがありません。"},
        {"a named pipe", [&] { return testenv::MakeNotAFile(drives->Local(sound), testenv::NotAFile::Pipe); }, {}, 0,
         "ファイルを読みこめません。"},
        {"a disk that is full",
         [&] { drives->WriteBytes(sound, QByteArray(3 << 20, 'w')); return true; },
         [](const char* path) { return strstr(path, "/.kptmp.") && QByteArray(path).endsWith("a_snd2.wav") ? ENOSPC : 0; },
         0, "ディスクの空きが足りません。"},
        {"a disk that takes no file this large",
         [&] { drives->WriteBytes(sound, QByteArray(3 << 20, 'w')); return true; }, {}, 2 << 20,
         "このファイルは大きすぎて、書きこめません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCards({1, 2});
        QStringList lines = CardLines(2, QStringLiteral("はる"));
        lines.insert(lines.indexOf(QStringLiteral("！提示")) + 1, QStringLiteral("＞サウンド '1:long.wav',10,10,1,1"));
        drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_2.DAT"), testenv::Cp932Lines(lines));
        QDir(drives->Local(QStringLiteral("C:\\OUT"))).removeRecursively();
        QDir(drives->Local(output_test::kFileFolder + QStringLiteral("MMDRV1"))).removeRecursively();
        platform::MakeFolder(QStringLiteral("C:\\OUT"));
        platform::MakeFolder(output_test::kFileFolder + QStringLiteral("MMDRV1"));
        if (!c.make()) {
            std::cout << "SKIPPED " << c.what << ": this file system cannot hold it\n";
            continue;
        }
        const testenv::PipeGuard guard({drives->Local(sound)});
        Mark({1, 2});
        chosen = {QStringLiteral("C:\\OUT\\a.htm")};
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Ok};
        {
            std::optional<testenv::CallSeam> seam;
            if (c.open)
                seam.emplace([&](testenv::Call call, const char* path, const char*) {
                    return call == testenv::Call::Open && path ? c.open(path) : 0;
                });
            std::optional<output_test::DiskFillsAt> limit;
            if (c.fileLimit > 0) limit.emplace(rlim_t(c.fileLimit));
            output::mnumakehp_Click();
        }
        const QString why = QString::fromUtf8(c.why);
        const bool went = why.isEmpty();
        EXPECT_EQ(dialogs->Texts(),
                  went ? QStringList()
                       : QStringList{QStringLiteral("ホームページを作成しました。つぎの音はコピーできませんでした。\r\n"
                                                    "カード2「はる」の「long.wav」：") + why});
        EXPECT_EQ(dialogs->beeps, went ? 1 : 0);
        QStringList made{"a.htm", "a_img1.png", "a_img2.png", "kpomenu.html"};
        if (went) made.insert(3, QStringLiteral("a_snd2.wav"));
        EXPECT_EQ(Files(), made);
        EXPECT_EQ(Page("C:\\OUT\\a.htm").filter(QStringLiteral("【音ボタン】")).size(), went ? 1 : 0);
        if (went) EXPECT_EQ(QFileInfo(drives->Local("C:\\OUT\\a_snd2.wav")).size(), kLong);
    }
}

// A second export into the folder whose card's recording had the same name
// replaced the first export's copy: the first export's pages played the
// other file's sound. Each export's copy is named after its page, as its
// pictures are, and every page plays what its own card holds.
TEST_F(HtmlExportTest, EachExportIntoOneFolderPlaysItsOwnCardsSound) {
    const QString sound = output_test::kFileFolder + QStringLiteral("MMDRV1\\rec.wav");
    const struct {
        const char* what;
        int pageType;
        const char* page;   // of the card with the sound, where its link stands
        const char* mark;   // what the link line holds
    } cases[] = {
        {"a list page", 1, "", "【音ボタン】"},
        {"a page per card", 0, "_2.HTML", "BGSOUND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drives->Local(QStringLiteral("C:\\OUT"))).removeRecursively();
        platform::MakeFolder(QStringLiteral("C:\\OUT"));
        pageType = c.pageType;
        const struct {
            const char* base;
            QByteArray recording;
        } exports[] = {{"nagai", QByteArray(300000, 'L')}, {"mijikai", QByteArray(3000, 's')}};
        for (const auto& e : exports) {
            MakeCards({1, 2});
            QStringList lines = CardLines(2, QStringLiteral("ろくおん"));
            lines.insert(lines.indexOf(QStringLiteral("！提示")) + 1, QStringLiteral("＞サウンド '1:rec.wav',10,10,1,1"));
            drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_2.DAT"), testenv::Cp932Lines(lines));
            drives->WriteBytes(sound, e.recording);
            store::openFile.CardMarks.fill(0);
            Mark({1, 2});
            chosen = {QStringLiteral("C:\\OUT\\%1.htm").arg(QLatin1String(e.base))};
            platform::ScriptedDialogs dialogs;
            output::mnumakehp_Click();
            EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'|').toStdString();
        }
        for (const auto& e : exports) {
            const QString base = QLatin1String(e.base);
            const QString page = QStringLiteral("C:\\OUT\\") + base + QLatin1String(*c.page ? c.page : ".htm");
            const QStringList links = Page(page).filter(QString::fromUtf8(c.mark));
            ASSERT_EQ(links.size(), 1) << base.toStdString();
            const QRegularExpressionMatch named =
                QRegularExpression(QStringLiteral("(?:HREF|SRC)=\"([^\"]+)\"")).match(links[0]);
            ASSERT_TRUE(named.hasMatch()) << links[0].toStdString();
            EXPECT_EQ(drives->ReadBytes(QStringLiteral("C:\\OUT\\") + named.captured(1)), e.recording)
                << named.captured(1).toStdString();
        }
        EXPECT_EQ(Files().filter(QStringLiteral(".wav")),
                  (QStringList{QStringLiteral("mijikai_snd2.wav"), QStringLiteral("nagai_snd2.wav")}));
        const QStringList menu = Page(QStringLiteral("C:\\OUT\\kpomenu.html"));
        EXPECT_EQ(menu.filter(QStringLiteral("<A HREF=")),
                  (QStringList{QStringLiteral("　　　　<A HREF=\"nagai.htm\">〇はっぴょう</A><BR>"),
                               QStringLiteral("　　　　<A HREF=\"mijikai.htm\">〇はっぴょう</A><BR>")}));
    }
}

// A failed export leaves nothing hidden in the folder, not even while the
// pupil reads why: a long recording on its way too.
TEST_F(HtmlExportTest, AFailedExportLeavesNoTemporaryWhileItIsTold) {
    MakeCards({1, 2});
    QStringList lines = CardLines(2, QStringLiteral("はる"));
    lines.insert(lines.indexOf(QStringLiteral("！提示")) + 1, QStringLiteral("＞サウンド '1:long.wav',10,10,1,1"));
    drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_2.DAT"), testenv::Cp932Lines(lines));
    drives->WriteBytes(output_test::kFileFolder + QStringLiteral("MMDRV1\\long.wav"), QByteArray(3 << 20, 'w'));
    Mark({1, 2});
    pageType = 0;
    chosen = {QStringLiteral("C:\\OUT\\a.htm")};
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("kpomenu.html")) ? platform::WriteResult::Failed : platform::WriteResult::Ok;
    });
    QStringList told, standing;
    const auto previous = platform::SetUnscriptedDialogGuard([&](const QString&, const QString& text) {
        told << text;
        standing << Files();
    });
    output::mnumakehp_Click();
    platform::SetUnscriptedDialogGuard(previous);
    platform::SetWriteFaultHook({});
    EXPECT_EQ(told, QStringList{"ホームページを作成できませんでした。\r\n「C:\\OUT\\kpomenu.html」を書きこめませんでした。"});
    EXPECT_TRUE(standing.isEmpty()) << standing.join(u' ').toStdString();
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

namespace {

// Drawing a quiz card for output leaves none of the quiz's controls on the
// main window, whether the card was printed or exported.
TEST_F(HtmlExportTest, OutputOfAQuizCardShowsNoQuizControl) {
    const struct {
        const char* type;
        QStringList answers;
    } quizzes[] = {
        {"タイプ４", {QStringLiteral("C'ねこ'"), QStringLiteral("W'いぬ'")}},
        {"タイプ５", {QStringLiteral("C'りんご'"), QStringLiteral("W'いす'")}},
        {"タイプ６", {QStringLiteral("正答,0")}},
        {"タイプ７", {QStringLiteral("C'あさ'"), QStringLiteral("W'よる'")}},
    };
    QStringList controls = {QStringLiteral("Picture8"), QStringLiteral("Command9"), QStringLiteral("Label4"),
                            QStringLiteral("Command63(0)"), QStringLiteral("Command63(1)")};
    for (int s = 0; s < 5; ++s)
        for (const char* c : {"Command11", "Text10", "Check1"}) controls << QStringLiteral("%1(%2)").arg(QLatin1String(c)).arg(s);
    for (const auto& quiz : quizzes) {
        for (const bool print : {true, false}) {
            SCOPED_TRACE(std::string(quiz.type) + (print ? " printed" : " exported"));
            QStringList lines = CardLines(1, QStringLiteral("クイズ"));
            const qsizetype at = lines.indexOf(QStringLiteral("！回答")) + 1;
            lines.insert(at, QString::fromUtf8(quiz.type));
            for (qsizetype i = 0; i < quiz.answers.size(); ++i) lines.insert(at + 1 + i, quiz.answers[i]);
            MakeCards({1});
            drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_1.DAT"), testenv::Cp932Lines(lines));
            Mark({1});
            platform::ScriptedDialogs dialogs;
            if (print) {
                platform::SetPrintToPdf(drives->Local("C:\\OUT\\Q.PDF"));
                dialogs->answers = {platform::MsgAnswer::Yes};
                output::PrintMarkedCards(output::SheetLayout::One);
            } else {
                chosen = {QStringLiteral("C:\\OUT\\Q.HTML")};
                output::mnumakehp_Click();
            }
            EXPECT_EQ(dialogs->unexpected, 0) << dialogs->Texts().join(u'|').toStdString();
            EXPECT_EQ(store::card.AnswerLines[1], QString::fromUtf8(quiz.type));
            for (const QString& c : controls)
                EXPECT_FALSE(platform::ControlVisible(QStringLiteral("Form1"), c)) << qPrintable(c);
        }
    }
}

}  // namespace
