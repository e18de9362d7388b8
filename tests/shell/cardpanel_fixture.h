#pragma once
// An open file of a few cards on a throw-away drive, for the card panel tests.
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "render/hooks.h"
#include "render/state.h"
#include "shell/cardgrid.h"
#include "shell/cardpanel.h"
#include "shell/form1.h"
#include "shell/state.h"
#include "store/card.h"
#include "store/catalogue.h"
#include "store/state.h"
#include "store/tables.h"
#include "support/canvas_dump.h"
#include "support/testenv.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace cardpanel_test {

inline const QString kFileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");
inline const QString kScrapFolder = QStringLiteral("C:\\DATA\\ScrapBook\\");

// The colour a test thumbnail of card n shows in its card area.
inline platform::Colour ThumbColour(int n) { return platform::RGB(10 + n, 100, 200); }
// The colour of its right and bottom margin, which the grid never shows.
constexpr platform::Colour kThumbMargin = platform::RGB(1, 2, 3);

class CardPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        store::ResetSharedState();
        store::ResetCatalogueState();
        store::InitTables();
        shell::ResetShellState();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        platform::ResetForms();
        shell::cardPanelHooks = shell::CardPanelHooks{};
        store::folders.FileFolder = kFileFolder;
        store::folders.FilePrefix = kFileFolder + QStringLiteral("N");
        store::folders.ScrapbookFolder = kScrapFolder;
        store::openFile.FileTypeCode = QStringLiteral("カード");
        platform::MakeFolder(QStringLiteral("C:\\DATA"));
        platform::MakeFolder(kFileFolder);
        platform::MakeFolder(kScrapFolder);
    }

    // The main window shown on the card panel, its controls connected;
    // whether it came on screen.
    static bool ShowPanel(shell::Form1& form) {
        shell::ConnectCardPanel();
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        shell::ShowCardPanel();
        return true;
    }

    static void WriteThumbnail(const QString& path, int n) {
        QImage image(84, 54, QImage::Format_RGB32);
        image.fill(platform::ToQRgb(kThumbMargin));
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 80; ++x) image.setPixel(x, y, platform::ToQRgb(ThumbColour(n)));
        }
        platform::SavePicture(image, path);
    }

    // Cards numbered as given, at positions 1.., each with its file and thumbnail.
    void MakeCards(const QList<int>& numbers, bool thumbnails = true) {
        auto& f = store::openFile;
        f.CardCount = static_cast<int16_t>(numbers.size());
        QStringList order{QStringLiteral(" %1 ").arg(numbers.size())};
        for (int i = 0; i < numbers.size(); ++i) {
            const int n = numbers[i];
            f.CardOrder[i + 1] = static_cast<int16_t>(n);
            f.CardHitFlags[i + 1] = 1;
            order << QStringLiteral(" %1 ").arg(n);
            drives.WriteBytes(kFileFolder + QStringLiteral("N_%1.DAT").arg(n),
                              testenv::Cp932Lines({QStringLiteral("！カード %1").arg(n),
                                                   QStringLiteral("＞カードタイトル 'カード%1'").arg(n), "！テキスト",
                                                   "！表", "！ボタン", "！提示", "！回答", "！ゲーム"}));
            if (thumbnails) WriteThumbnail(kFileFolder + QStringLiteral("N_%1.BMP").arg(n), n);
        }
        drives.WriteBytes(kFileFolder + QStringLiteral("NFRAME.DAT"), testenv::Cp932Lines(order));
    }
    void MakeCardCount(int count) {
        QList<int> numbers;
        for (int i = 1; i <= count; ++i) numbers << i;
        MakeCards(numbers, false);
    }

    static platform::Canvas& Panel() { return shell::CardPanelCanvas(); }
    // Colour in the middle of a grid cell's label and thumbnail.
    static platform::Colour LabelAt(int column, int row) {
        return Panel().Point(shell::GridLabelRect(column, row).left() + 2, shell::GridLabelRect(column, row).top() + 2);
    }
    static platform::Colour ThumbAt(int column, int row) {
        const QRect r = shell::GridThumbnailRect(column, row);
        return Panel().Point(r.left() + 40, r.top() + 25);
    }
    // The centre of a grid cell, in panel pixels.
    static QPoint CellCentre(int column, int row) { return {81 * column + 66, 82 * row + 100}; }
    // A click on the card at a position of the grid shown.
    static void ClickCard(int button, int position) {
        const int i = position - 1 - 8 * shell::state.GridTopRow;
        const QPoint at = CellCentre(i % 8, i / 8);
        shell::Picture2_MouseDown(button, 0, at.x(), at.y());
    }
    static bool Visible(const char* control) { return platform::ControlVisible("Form1", control); }

    testenv::TempDrives drives;
};

}  // namespace cardpanel_test
