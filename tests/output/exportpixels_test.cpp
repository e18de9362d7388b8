// The pictures an export writes decode to exactly the pixels the default PNG
// setting would give, and a failed export leaves the files of the last one.
#include <QBuffer>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSet>
#include <QTransform>

#include "output/htmlexport.h"
#include "output/printing.h"
#include "output_fixture.h"

using output_test::OutputTest;

namespace {

// What the default setting writes, decoded again.
QImage DefaultPngRoundTrip(const QImage& image) {
    // PNG loses nothing, so the result has the pixels of the input. Both conversions to RGB32 drop
    // any alpha and give the compared images one format.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "png").write(image.convertToFormat(QImage::Format_RGB32)));
    return QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32);
}

class ExportPixelsTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        output::hooks.ChooseFile = [](const QString&, const QString&, const QString&, bool, const output::FileRefusal&) {
            return QStringLiteral("C:\\OUT\\p.htm");
        };
        // Reads listPage when the dialog is asked for, so a test can change it between two
        // exports.
        output::hooks.ShowPageTypeDialog = [this](const QString&) {
            output::state.HtmlListPageFlag = int16_t(listPage);
            return true;
        };
        // A grainy photo, hard on a compressor, and shapes and text on each card.
        QImage photo(160, 120, QImage::Format_RGB32);
        // A fixed seed gives the same photo on every run, so a failure can be repeated.
        QRandomGenerator grain{5};
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y,
                               qRgb(int(grain.bounded(256)), (x * 3 + y) & 0xFF, (y * 2) & 0xFF));
        platform::SavePicture(photo, QStringLiteral("C:\\DATA\\IMG\\photo.bmp"));
        auto& f = store::openFile;
        f.CardCount = 4;
        QStringList order{QStringLiteral(" 4 ")};
        // The numbers in the card lines grow with n (the photo at 60, 120, 180, 240), so no two
        // cards look alike and a mixed-up picture would be noticed.
        for (int n = 1; n <= 4; ++n) {
            f.CardOrder[n] = int16_t(n);
            order << QStringLiteral(" %1 ").arg(n);
            drives->WriteBytes(
                output_test::kFileFolder + QStringLiteral("N_%1.DAT").arg(n),
                testenv::Cp932Lines(
                    {QStringLiteral("！カード %1").arg(n),
                     QStringLiteral("＞カードタイトル 'カード%1'").arg(n), "！テキスト", "！表",
                     "！ボタン", "！提示",
                     QStringLiteral("＞座標箱,20,20,%1,200,%2,3,6").arg(100 + 40 * n).arg(n),
                     QStringLiteral("＞イメージ部品 'photo.bmp',%1,150,1,0,0,0").arg(60 * n),
                     QStringLiteral("＞倍角 'しらべたこと%1',40,40,4,0,18,-1,0").arg(n), "！回答",
                     "！ゲーム"}));
        }
        // The order file begins with the count, then one card number a line, and agrees with
        // CardCount and CardOrder set above.
        drives->WriteBytes(output_test::kFileFolder + QStringLiteral("NFRAME.DAT"),
                           testenv::Cp932Lines(order));
        Mark({1, 2, 3, 4});
    }

    // The card at a position drawn as the export draws it.
    static QImage DrawnCard(int position) {
        const auto& g = store::geometry;
        store::openFile.CardPosition = int16_t(position);
        store::LoadCard();
        // The mode has to be set before drawing, since it decides how the card is drawn, and goes
        // back to 0 so that it does not affect what is drawn next.
        render::view.CurrentPrintMode = 2;
        render::DrawCard();
        render::view.CurrentPrintMode = 0;
        // Cuts the card out of the larger picture, starting one pixel inside its left and top
        // edge. The copy owns its pixels, so drawing the next card does not change it.
        return render::Picture5().image().copy(g.CardLeft + 1, g.CardTop + 1, g.CardWidth,
                                               g.CardHeight);
    }
    // The card at a position drawn as printing draws it, as the PDF's JPEG.
    static QByteArray PrintedCardJpeg(int position, bool turned) {
        store::openFile.CardPosition = int16_t(position);
        store::LoadCard();
        // Mode 1 is printing; unlike the export, the whole picture is taken without cutting.
        render::view.CurrentPrintMode = 1;
        render::DrawCard();
        render::view.CurrentPrintMode = 0;
        QImage card = render::Picture5().image();
        if (turned) card = card.transformed(QTransform().rotate(-90));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // The comparison is byte for byte, so this has to be the quality printing uses; another
        // value would give other bytes for the same card.
        writer.setQuality(94);
        EXPECT_TRUE(writer.write(card));
        return bytes;
    }
    // A file that cannot be opened gives empty bytes, which is also how a test sees that a picture
    // was not written.
    QByteArray Bytes(const QString& name) const {
        QFile file(drives->Local(QStringLiteral("C:\\OUT\\") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QImage Decoded(const QByteArray& bytes) {
        return QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32);
    }

    int listPage = 0;
};

}  // namespace

TEST_F(ExportPixelsTest, EveryPictureDecodesAsTheDefaultSettingWould) {
    // The list page comes first because it must leave no thumbnails: after the other export they
    // would already stand in the folder.
    for (const int list : {1, 0}) {
        SCOPED_TRACE(list);
        listPage = list;
        platform::ScriptedDialogs dialogs;
        output::mnumakehp_Click();
        EXPECT_EQ(dialogs->Texts(), QStringList{});
        for (int k = 1; k <= 4; ++k) {
            // Draws the card anew after the export, which also moves the current card to position
            // k.
            const QImage drawn = DrawnCard(k);
            // The photo is on the card: thousands of colours, not a few flat ones.
            QSet<QRgb> colours;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) colours.insert(drawn.pixel(x, y));
            ASSERT_GT(colours.size(), 5000);
            const QImage reference = DefaultPngRoundTrip(drawn);
            // Makes sure that the reference itself lost nothing before the export is measured
            // against it.
            ASSERT_EQ(reference, drawn.convertToFormat(QImage::Format_RGB32));
            EXPECT_EQ(Decoded(Bytes(QStringLiteral("p_img%1.png").arg(k))), reference) << k;
            const QString thumbnail = QStringLiteral("p_img%1M.png").arg(k);
            if (list == 1) {
                EXPECT_TRUE(Bytes(thumbnail).isEmpty());
                continue;
            }
            // The thumbnail is 120 by 65 whatever the card's proportions, smoothly scaled; another
            // size or filter would give other pixels.
            const QImage small =
                drawn.scaled(120, 65, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(Decoded(Bytes(thumbnail)), DefaultPngRoundTrip(small)) << k;
        }
    }
}

// The batch puts nothing in place when one file fails: the pictures and
// pages of the export before stay as they were, and no temporary is left.
TEST_F(ExportPixelsTest, AFailedExportKeepsTheFilesBefore) {
    listPage = 0;
    platform::ScriptedDialogs dialogs;
    output::mnumakehp_Click();
    const QStringList files =
        QDir(drives->Local(QStringLiteral("C:\\OUT"))).entryList(QDir::Files | QDir::Hidden);
    // Four pictures and four thumbnails make eight; the other six are the pages.
    ASSERT_EQ(files.size(), 14);
    QHash<QString, QByteArray> before;
    for (const QString& name : files) before[name] = Bytes(name);
    // The new title and the changed first card make the second export differ from the first, so a
    // file put in place by mistake would show in the bytes.
    store::openFile.FileTitle = QStringLiteral("にかいめ");
    drives->WriteBytes(output_test::kFileFolder + QStringLiteral("N_1.DAT"),
                       testenv::Cp932Lines({"！カード 1", "＞カードタイトル 'かわった'",
                                            "！テキスト", "！表", "！ボタン", "！提示",
                                            "＞座標箱,0,0,500,400,2,3,6", "！回答", "！ゲーム"}));
    // Fails a single thumbnail, that of card 3, while the other files can be written.
    platform::SetWriteFaultHook([](const QString& local) {
        return local.endsWith(QStringLiteral("p_img3M.png")) ? platform::WriteResult::Failed
                                                             : platform::WriteResult::Ok;
    });
    dialogs->answers = {platform::MsgAnswer::Ok};
    output::mnumakehp_Click();
    // The hook is global and would otherwise go on failing writes after this test.
    platform::SetWriteFaultHook({});
    EXPECT_EQ(dialogs->Texts(),
              QStringList{"ホームページを作成できませんでした。\r\n「C:\\OUT\\p_img3M.png」を書きこめませんでした。"});
    // Hidden files are listed as well, so a temporary left behind would make the lists differ.
    EXPECT_EQ(QDir(drives->Local(QStringLiteral("C:\\OUT"))).entryList(QDir::Files | QDir::Hidden),
              files);
    for (const QString& name : files) EXPECT_EQ(Bytes(name), before[name]) << name.toStdString();
}

// The pictures in a printed PDF are the JPEGs of the cards as drawn, byte for
// byte, in the order they were placed: painting on a worker changes nothing.
TEST_F(ExportPixelsTest, PrintedPicturesAreTheDrawnCards) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed (scripts/setup installs them)";
    for (const output::SheetLayout layout : {output::SheetLayout::Four, output::SheetLayout::One}) {
        // With one card to a sheet the picture lies turned by a quarter, so the expected JPEG has
        // to be turned before it is compressed.
        const bool turned = layout == output::SheetLayout::One;
        SCOPED_TRACE(turned);
        const QString pdf = drives->Local(QStringLiteral("C:\\OUT\\P.PDF"));
        platform::SetPrintToPdf(pdf);
        platform::ScriptedDialogs dialogs;
        dialogs->answers = {platform::MsgAnswer::Yes};
        output::PrintMarkedCards(layout);
        // Compares the list with its own first text, which holds only if exactly one box was
        // shown, whatever it said.
        ASSERT_EQ(dialogs->Texts(), QStringList{dialogs->Texts().value(0)});
        const QString prefix = drives->Local(QStringLiteral("C:\\OUT")) + QStringLiteral("/img");
        // With -j the JPEG data in the PDF is written out as it stands, not decoded and compressed
        // again, which makes a byte comparison possible.
        Poppler("pdfimages", {QStringLiteral("-j"), pdf, prefix});
        for (int k = 1; k <= 4; ++k) {
            // The extracted files are numbered from 000, so card 1 is img-000.jpg and card 4 is
            // img-003.jpg.
            QFile extracted(prefix + QStringLiteral("-%1.jpg").arg(k - 1, 3, 10, QLatin1Char('0')));
            ASSERT_TRUE(extracted.open(QIODevice::ReadOnly)) << k;
            EXPECT_TRUE(extracted.readAll() == PrintedCardJpeg(k, turned)) << k;
        }
        // Removes the extracted pictures so that the next layout cannot be compared with those of
        // this one.
        for (const QString& name :
             QDir(drives->Local(QStringLiteral("C:\\OUT"))).entryList({QStringLiteral("img-*")}))
            QFile::remove(drives->Local(QStringLiteral("C:\\OUT")) + u'/' + name);
    }
}
