/*
 * Gives the network tests one common starting world: temporary drives, a fixed clock, scripted
 * dialogs and program globals set for a pupil at machine 5 of class 3-1. SetUp resets the globals
 * first and fills in login and folders after, since the helpers and the commands under test read
 * them from there. The helpers write catalogues and card files to the temporary drives, and
 * ShowList loads a catalogue and selects a row. A test then runs a command and looks at the
 * dialogs, the files and the globals.
 */
#pragma once
// A class share and a logged-in pupil with files of their own, for the
// network's tests.
#include <gtest/gtest.h>

#include <QDir>

#include "network/mailwindow.h"
#include "network/share.h"
#include "network/state.h"
#include "network/takenmails.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "shell/mailrecords.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/testenv.h"

namespace netfixture {

// Folder paths end in a backslash, because file names are joined to them by plain concatenation.
inline const QString kRoot = QStringLiteral("S:\\DUVEZER\\");
inline const QString kUser = QStringLiteral("C:\\DATA\\CLASS_31\\");

// The name of a drop file `head` (MAIL_<to>_<from>_<code>[_n]) for `addressee`:
// the addressee as the hexadecimal digits of its UTF-8 bytes, after "~".
inline QString DropName(const QString& head, const QString& addressee) {
    // An addressee "は" has the UTF-8 bytes E3 81 AF, so head MAIL_5_7_1 gives
    // MAIL_5_7_1~E381AF.TXT. The digits keep a character that a file name cannot hold out of the
    // path.
    return head + u'~' + QString::fromLatin1(addressee.toUtf8().toHex().toUpper()) +
           QStringLiteral(".TXT");
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so the resets come before any assignment below; a reset
        // placed later would wipe the login or the folders.
        store::InitTables();
        store::ResetSharedState();
        store::ResetCatalogueState();
        store::card = store::CurrentCard{};
        shell::ResetShellState();
        shell::ResetMailState();
        network::ResetNetworkState();
        network::windowHooks = network::WindowHooks{};
        platform::ResetForms();
        auto& s = shell::state;
        // Machine number and class code show up in share paths: with these values the machine's
        // inbox is ZYUSIN\CLASS3-1\NODE5\.
        s.MachineNumber = QStringLiteral("5");
        s.NetworkModeText = QStringLiteral("ネットワーク");
        s.ClassCode = QStringLiteral("3-1");
        s.LoginGrade = 3;
        s.LoginClass = 1;
        auto& f = store::folders;
        f.NetworkRoot = kRoot;
        f.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
        f.DataFolder = QStringLiteral("C:\\DATA\\");
        f.UserFolder = kUser;
        f.CurrentFolder = kUser;
        f.ImageFolder = kUser + QStringLiteral("IMG\\");
        f.MediaFolder = kUser + QStringLiteral("MMDRV\\");
        store::session.UserName = QStringLiteral("はなこ");
        store::session.SchoolClassName = QStringLiteral("ひかり小3-1");
        // The empty name stands for the root itself; the others are folders under it.
        for (const char* sub : {"", "SAKUHIN", "GALLERY", "MAIL", "SANKASYA", "ZYUSIN\\CLASS3-1"})
            QDir().mkpath(drives.Local(kRoot + QString::fromLatin1(sub)));
        for (const char* sub : {"", "IMG", "MMDRV"})
            QDir().mkpath(drives.Local(kUser + QString::fromLatin1(sub)));
        QDir().mkpath(drives.Local(f.ProgramFolder));
    }

    // A write off the window's thread ends before the next test.
    void TearDown() override { network::FinishTakenMails(); }

    QString Own() const {
        return store::OwnerValue(store::session.UserName, store::session.SchoolClassName);
    }

    // A catalogue at `folder` with rows (title, folder, owner).
    void WriteCatalogue(const QString& folder, const QList<QStringList>& rows) const {
        // The first line is the row count between spaces, such as " 3 ". Each row must hold at
        // least three strings, as r[0] to r[2] are read unchecked. The three go in by one arg
        // call, so a "%1" inside a title is not filled in again.
        QStringList lines = {QStringLiteral(" %1 ").arg(rows.size())};
        for (const QStringList& r : rows)
            lines << QStringLiteral("'%1','%2','%3','26/12/01 10','カード','めも','0'")
                         .arg(r[0], r[1], r[2]);
        drives.WriteBytes(folder + store::kCatalogueFileName, testenv::Cp932Lines(lines));
    }
    // The user's file KIPO_<n> with cards numbered `cards`, each showing picture `picture` of IMG\.
    void MakeUserFile(int n, const QList<int>& cards,
                      const QString& picture = QStringLiteral("pic.bmp"),
                      const QString& user = kUser) const {
        const QString folder = user + QStringLiteral("KIPO_%1\\").arg(n);
        QStringList order = {QStringLiteral(" %1 ").arg(cards.size())};
        for (int c : cards) order << QStringLiteral(" %1 ").arg(c);
        drives.WriteBytes(folder + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines(order));
        drives.WriteBytes(folder + QStringLiteral("NFRAMESIZE.DAT"),
                          testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
        drives.WriteBytes(folder + QStringLiteral("NFILEINF.DAT"),
                          testenv::Cp932Lines({"サブタイトル'たのしい'"}));
        for (int c : cards) {
            // The global card serves as scratch space for CardFileLines, so it is cleared before
            // each card and once more after the loop; nothing of the made cards is left for the
            // test to see.
            store::card = store::CurrentCard{};
            store::card.CardTitle = QStringLiteral("カード%1").arg(c);
            store::card.CardLines[1] =
                QStringLiteral("＞イメージ部品 '%1',10,10,1,998,0,0 <20,20").arg(picture);
            store::card.CardLineCount = 1;
            platform::WriteTextFile(folder + QStringLiteral("N_%1.DAT").arg(c),
                                    store::CardFileLines(c));
            drives.WriteBytes(folder + QStringLiteral("N_%1.BMP").arg(c), "thumb");
        }
        for (const char* sub : {"IMG1", "IMG2", "MMDRV1"})
            QDir().mkpath(drives.Local(folder + QString::fromLatin1(sub)));
        // The picture goes into the user's shared IMG folder, not the file's IMG1, so a second
        // call with the same picture name writes the same file again.
        drives.WriteBytes(user + QStringLiteral("IMG\\") + picture, "picture of the sender");
        store::card = store::CurrentCard{};
    }
    // Shows `folder`'s catalogue as the home list does, with visible row `row` selected.
    void ShowList(const QString& folder, int row) const {
        // LoadCatalogue takes no folder, so CurrentFolder has to be set before it. CurrentFolder
        // stays changed afterwards.
        store::folders.CurrentFolder = folder;
        store::LoadCatalogue();
        auto& c = store::catalogue;
        // Visible rows map one to one to catalogue rows, and those past the end get 0: a catalogue
        // of 3 gives 1, 2, 3 and then fourteen zeros.
        for (int v = 1; v <= 17; ++v) c.ListRowMap[v] = v <= c.CatalogueCount ? v : 0;
        c.SelectedListRow = static_cast<int16_t>(row);
    }
    QStringList Lines(const QString& path) const { return platform::TextReader(path).Lines(); }
    QStringList Files(const QString& folder, const QString& pattern = QStringLiteral("*.*")) const {
        return platform::ListFiles(folder, pattern);
    }

    // Declared first and so destroyed last: the drives outlast the clock and the dialogs.
    // Googletest builds a new fixture for each test, so no file is carried over.
    testenv::TempDrives drives;
    testenv::FixedClock clock;
    platform::ScriptedDialogs dialogs;
};

}  // namespace netfixture
