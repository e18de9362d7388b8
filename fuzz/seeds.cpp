// Writes the seed corpora of the harnesses from small valid inputs:
//   fuzz_seeds <folder>   makes <folder>/<harness>/<n> for every harness.
#include "platform/textfile.h"
#include "support/metafile.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

// Builds starting inputs for the fuzz harnesses, one numbered file per input. The main function
// stores the target folder here, and the four seed functions then pass their bytes to Put, which
// reads it. It must be set first: while it is empty, Put's paths begin with a slash and point at
// the root of the file system. Card lines for drawing are written as UTF-8, while the inputs that
// stand for data files go through the Cp932 helper. Some inputs start with extra bytes that the
// harness takes off before it uses the rest.
QString g_root;

// The harness name becomes the folder and n the file name. Truncating lets a second run replace
// the old seeds, but it also means that a number used twice within one harness keeps only the
// later bytes.
void Put(const QString& harness, int n, const QByteArray& bytes) {
    const QString dir = g_root + u'/' + harness;
    QDir().mkpath(dir);
    QFile f(dir + u'/' + QString::number(n));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Puts line feeds between the lines and none after the last, so a single-line seed has no line end
// at all.
QByteArray Utf8Lines(const QStringList& lines) { return lines.join(u'\n').toUtf8(); }

// Used three ways: each line as its own seed, all as one seed, and inside the full card of
// CardFile. A new line here therefore shifts the numbers of the later drawcard seeds. The names
// red.bmp, a.bmp, hana.png and a.wav match files that WriteMedia creates, while v.avi is not among
// them and gives the missing-file case.
const QStringList kShapes = {
    "＞座標点,50,50,2,5",
    "＞座標線,10,20,110,20,0",
    "＞座標線,10,200,200,200,0,6,0",
    "＞座標箱,100,100,150,140,0,-1,0",
    "＞座標箱,100,100,150,140,0,3,6",
    "＞座標箱,100,100,150,140,0,-1,0,3,0",
    "＞座標円,200,100,20,1,2,0",
    "＞座標円,100,300,60,0,-1,0,1,2",
    "＞座標円弧,500,40,30,2,0.5,2.5",
    "＞座標楕円,400,40,40,0,6,4,0.5",
    "＞座標楕円弧,600,40,30,0,0.5,4",
    "＞座標塗,300,140,12,1,7",
    "＞座標自由線,3,2,400,100,450,150,500,100,550,150,3,0",
    "＞座標角丸,10,100,210,140,0,11,0",
    "＞線種2,1",
    "＞矢印600,120,700,180,0,2,0",
    "＞矢印100,100,200,100,2",
    "＞マス目0,0,100,60,2,32,3,0",
    "＞停止 0.1",
    "＞ウィンド'1:hana.png','きれいな花',100,50,200,150.5",
    "＞イメージ部品 'red.bmp',10,10,1,0,999,0",
    "＞イメージ部品 'a.bmp',100,50,2,1,998,1",
    "＞動くスタンプ 'red.bmp',100,50,2,1,998,0",
    "＞画像移動 'red.bmp',0,0,200,100,1,2,0,999,0,0",
    "＞画像自由移動 'red.bmp',0,1,1,0,50,0,0,20,0,40,0",
    "＞倍角 'あいう',100,50,0,0,12, 2,0",
    "＞倍角 'あ<CR>＞色02い',100,50,0,0,12,-1,0",
    "＞倍角 'あいう',300,200,0,10,12, 2,0,4",
    "＞サウンド 'a.wav',0,0,0,2,10,10",
    "＞サウンド 'a.wav',10,20,1",
    "！プログラム 'http://example.org/',560,120,740,200",
    "＞ビデオ '1:v.avi',10,20,320,240,1",
    "＞イメージ 'a.bmp'",
    "＞移動継続",
};

void DrawCardSeeds() {
    // Counts on through the whole function and is raised before each use, so numbering starts at
    // 1. The 34 shape lines take 1 to 34 and the combined seed is 35.
    int n = 0;
    // Each kind of line alone, then all of them together.
    for (const QString& line : kShapes) Put("drawcard", ++n, line.toUtf8());
    Put("drawcard", ++n, Utf8Lines(kShapes));
    // The three setting lines carry 5, 7 and 6 values, so the optional values at the end are both
    // given and left out.
    Put("drawcard", ++n,
        Utf8Lines({"！テキスト", "＞設定情報100,100,2,32,12", "あいう", "＞設定情報400,100,0,32,12,0,1", "かきく",
                   "＞設定情報100,300,0,200,12,1", "さ"}));
    // The heading row starts with a comma, which leaves its first cell empty above the row names.
    // The cell abc puts text where the other rows have numbers.
    Put("drawcard", ++n,
        Utf8Lines({"！表", "タイトル,'くだもの'", "表", "位置,20,10,12", ",重さ,ねだん", "りんご,120,0", "みかん,8,abc"}));
    // The rows do not fit the two headings on purpose: x has four values and y only one.
    Put("drawcard", ++n,
        Utf8Lines({"！表", "タイトル,'くだもの'", "棒グラフ", "位置,10.5,20,12", ",a,b", "x,1,2,3,4", "y,5"}));
    Put("drawcard", ++n, Utf8Lines({"！表", "タイトル,'t'", "折れ線グラフ", "位置,10,20,12", ",a,b", "x,1,2", "y,5,-3"}));
    Put("drawcard", ++n,
        Utf8Lines({"！ボタン", "'つぎへ',1,3,560,420,0,0,1,0", "'せいかい',3,0,560,360,0,0,2,0",
                   "'',2,9999,420,300,80,40,1,0", "'red.bmp',5,2,680,300,30,20,2,1"}));
    // Each list is only the body of a quiz, one for each of the types 1 to 8. The loop below puts
    // the section line in front and makes eight seeds of them.
    const QStringList quizzes[] = {
        {"タイプ１,100,50,1", "答え"},
        {"タイプ２", "線,100,100,300,200,5", "線,100,300,300,300,300"},
        {"タイプ３,50,40", "ポイント,10,20", "ポイント,100,20", "イメージ貼り付け先", "ポイント,300,200,2",
         "ポイント,400,200,1"},
        {"タイプ４", "W'いぬ'", "C'ねこ'", "W'とり'"},
        {"タイプ５", "C'りんご'", "W'いす'", "C'みかん'"},
        {"タイプ６", "正答,0"},
        {"タイプ７", "C'あさ'", "W'ひる'", "W'よる'"},
        {"タイプ８", "C'a'"},
    };
    for (const QStringList& q : quizzes) Put("drawcard", ++n, Utf8Lines(QStringList{"！回答"} + q));
    // The quoted 'a,b' holds a comma, so splitting the line at every comma would give one field
    // too many.
    Put("drawcard", ++n,
        Utf8Lines({"！ゲーム", "位置,20,30,740,490", "'red.bmp'", "ポイント,3,5,'ゴール',12", "ポイント,0,0,'はじめ',9999",
                   "ポイント,4,4,'a,b',7"}));
    // This seed and the next draw the same box, after a one-digit and a seven-digit line, so only
    // that first line differs between them.
    Put("drawcard", ++n, Utf8Lines({"＃1", "＞座標箱,100,100,150,140,0,3,6"}));
    Put("drawcard", ++n, Utf8Lines({"＃0010511", "＞座標箱,100,100,150,140,0,3,6"}));
    Put("drawcard", ++n, Utf8Lines({"＃0001101", "＞座標線,10,20,110,20,0"}));
}

// One card with its sections in file order. The shape lines are added straight after the last
// heading of the first list, so they belong to that section; a heading put between them would move
// them to another one.
QStringList CardFile() {
    QStringList lines = {"！カード 1,右へ押す",
                         "！背景 'back005.PNG'",
                         "＞カードタイトル 'はる'",
                         "＞著作者 'たろう','2026/04/01 <08:00:00>','2026/12/14 <09:30:15>'",
                         "＞大本の資料情報 '','','',''",
                         "＞コメント",
                         "ひとこと",
                         "＞タグ'A','B',''",
                         "＞項目''",
                         "＞メモ",
                         "めも",
                         "！テキスト",
                         "＞設定情報100,100,2,32,12",
                         "あいう",
                         "！表",
                         "タイトル,'くだもの'",
                         "表",
                         "位置,20,10,12",
                         ",重さ",
                         "りんご,120",
                         "！ボタン",
                         "'つぎへ',1,3,560,420,0,0,1,0",
                         "！オプション",
                         "！提示"};
    lines += kShapes;
    lines += {"！回答", "タイプ４", "W'いぬ'", "C'ねこ'", "！ゲーム", "位置,20,30,740,490", "'red.bmp'",
              "ポイント,3,5,'ゴール',12"};
    return lines;
}

void FileSeeds() {
    Put("cardfile", 1, testenv::Cp932Lines(CardFile()));
    // Every section heading follows the one before directly, which gives the reader a card whose
    // sections are all empty.
    Put("cardfile", 2, testenv::Cp932Lines({"！カード 2", "＞カードタイトル ''", "！テキスト", "！表", "！ボタン",
                                            "！オプション", "！提示", "！回答", "！ゲーム"}));
    Put("catalogue", 1,
        testenv::Cp932Lines({" 3 ", "'うさぎの話','KIPO_3','たろう ＜１年２組＞','26/12/14 09','カード','','3'",
                             "'ﾒﾓ～①','KIPO_2','','26/11/02 15','ノート','memo','2'",
                             "'データ','KIPO_1','先生 ＜みどり小＞','25/04/01 08','ﾃﾞｰﾀﾍﾞｰｽ','','1'"}));
    Put("catalogue", 2, testenv::Cp932Lines({" 0 "}));
    // The one-byte array in front is the selector that the harness strips. Seeds 1 to 5 use the
    // values 0 to 4, so each reader has a seed.
    Put("smallfiles", 1, QByteArray(1, 0) + testenv::Cp932Lines({" 3 ", " 2 ", " 1 ", " 3 "}));
    Put("smallfiles", 2,
        QByteArray(1, 1) + testenv::Cp932Lines({"ファイル名='x'", "サブタイトル='はる'", "タグ(1)='天気','{晴れ}{雨}'",
                                                "項目(2)='気温'"}));
    Put("smallfiles", 3, QByteArray(1, 2) + testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    // Both drive readers get the same eight lines; only the selector byte, 3 or 4, differs.
    const QStringList drives = {"C:\\DATA\\", "C:\\DATA\\IMG\\", "C:\\DATA\\MMDRV\\", "C:\\CRS\\", "F:\\DUVEZER\\",
                                "3", "ひかり小学校", "単体"};
    Put("smallfiles", 4, QByteArray(1, 3) + testenv::Cp932Lines(drives));
    Put("smallfiles", 5, QByteArray(1, 4) + testenv::Cp932Lines(drives));
    // The first two bytes are the start position, low byte first: 05 00 gives 5. The length 2 is
    // spelled out because a plain C string would end at the zero byte.
    Put("parser", 1, QByteArray("\x05\x00", 2) + QByteArray(" 10 ,20.5,&H1F,,-3e2;7"));
    Put("parser", 2, QByteArray("\x01\x00", 2) + QByteArray("＞座標箱,100,100,150,140,0,-1,0"));
    // Characters such as ① and ㈱ are in code page 932 but not in the basic Shift JIS set, and the
    // half-width kana take one byte each.
    Put("cp932", 1, testenv::Cp932Lines({"ﾒﾓ～①㈱", "かな漢字", "abc"}));
    Put("archive", 1,
        testenv::StoredLhaArchive({{QStringLiteral("A.TXT"), QByteArray("hello")},
                                   {QStringLiteral("ねこ.BMP"), QByteArray(40, 'x')}}));
    // An entry name that steps up to the parent folder, unlike the plain names of the first
    // archive.
    Put("archive", 2, testenv::StoredLhaArchive({{QStringLiteral("..\\B.TXT"), QByteArray("no")}}));
}

// What other machines write on the class share.
void ShareSeeds() {
    // A drop file: title, sender, body; the first byte picks the sender (even: machine 0).
    const auto drop = [](int n, char sender, const QStringList& lines) {
        Put("maildrop", n, QByteArray(1, sender) + testenv::Cp932Lines(lines));
    };
    drop(1, 1, {"こんにちは", "たろう", "いっしょに", "", "あそぼう"});
    drop(2, 0, {"！画面表示停止", "せんせい"});
    drop(3, 0, {"！画面表示再開", "せんせい"});
    // A title with neither sender nor body, so the file ends before the second line.
    drop(4, 1, {"題だけ"});
    drop(5, 1,
         {"たろう ファイル送信", "たろう", "「うさぎの話」を送りました。", "",
          "　　　　たろうより"});
    const auto participant = [](int n, const QString& name) {
        Put("participants", n, testenv::Cp932Lines({name, "2026-12-14", "09:00:00"}));
    };
    participant(1, "はなこ");
    // The quotes keep the comma inside the name. The next seed has a comma without quotes, and
    // leading spaces as well.
    participant(2, "\"たろう, x\"");
    participant(3, "  せんせい, 1");
    Put("participants", 4, QByteArray());
    const auto fragment = [](int n, const QString& record) {
        Put("fragment", n, testenv::Cp932Lines({"1", record}));
    };
    fragment(1, "'かぜ','TKIPO_3_7','たろう ＜ひかり小3-1＞','26/12/14 09','カード',''");
    fragment(2, "'うさぎの話','TKIPO_3_1','たろう ＜ひかり小3-1＞','26/12/14 09','カード',''");
    fragment(3, "'ﾒﾓ～①','TKIPO_1_2_AKU_2','くみ ＜ひかり小3-1＞','26/12/14 10','ノート','memo'");
    fragment(4, "'悪い','..\\..\\','','','カード',''");
    // The first line announces one record, but the file ends there.
    Put("fragment", 5, testenv::Cp932Lines({"1"}));
    // The line in the second message that looks like an end mark starts with a full-width slash,
    // so it differs from //END. That message goes on to the last line.
    Put("mailrecords", 1,
        testenv::Cp932Lines({"やあ", "たろう", "12-14-2026 09:30:15", "未読", "一", "", "三", "",
                             "//END", "わな", "じろう", "12-14-2026 09:30:15", "　　", "／/END",
                             "あと", "", "//END"}));
    Put("mailrecords", 2,
        testenv::Cp932Lines(
            {"おしらせ", "3-1 みんな", "12-14-2026 10:00:00", "====", "あした", "//END"}));
    // Stops after the date, with no body and no end mark.
    Put("mailrecords", 3, testenv::Cp932Lines({"きれた", "たろう", "12-14-2026 09:30:15"}));
    Put("framesize", 1, testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    Put("framesize", 2, testenv::Cp932Lines({" 1024 ", " 768 ", " 0 ", " 0 ", " 1024 ", " 768 "}));
    // The fifth number, 900, is larger than the first, 800; in the two seeds before it stays
    // within it (776 of 800, 1024 of 1024).
    Put("framesize", 3, testenv::Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 900 ", " 492 "}));
    Put("framesize", 4, testenv::Cp932Lines({" 800 ", " 600 ", " 8 "}));
}

// Metafiles: a placeable drawing of each kind of record the seeds know, and a plain one.
void MetafileSeeds() {
    test_wmf::Metafile m;
    m.WindowOrigin(0, 0);
    m.WindowExtent(200, 100);
    m.Select(m.Pen(qRgb(0, 0, 0), 2));
    m.Select(m.Brush(qRgb(255, 0, 0)));
    m.Rectangle(10, 10, 60, 40);
    m.Select(m.Brush(qRgb(0, 0, 255)));
    m.Ellipse(100, 50, 190, 90);
    m.Select(m.Font(24, "Arial"));
    m.TextColour(qRgb(0, 128, 0));
    m.TransparentText();
    m.Text(10, 60, "Hello");
    // The leading 3 is the number of points, followed by x and y pairs: (10,90), (50,95), (90,90).
    // The polygon below is laid out the same way.
    m.Record(0x0325, {3, 10, 90, 50, 95, 90, 90});       // polyline
    m.Record(0x0324, {3, 150, 5, 190, 40, 110, 40});     // polygon
    // Metafile records hold these parameters last first: the end point (60,30), the start point
    // (40,10), then bottom 60, right 100, top 5 and left 20. The round rectangle likewise starts
    // with its corner height and width.
    m.Record(0x0817, {30, 60, 10, 40, 60, 100, 5, 20});  // arc
    m.Record(0x061C, {20, 20, 60, 195, 40, 160});        // round rectangle
    Put("metafile", 1, m.Placeable(0, 0, 200, 100, 96));
    Put("metafile", 2, m.Plain());
    // The records are the same as in the first seed; only the frame, ten times as large, and the
    // last value change.
    Put("metafile", 3, m.Placeable(0, 0, 2000, 1000, 1440));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    DrawCardSeeds();
    FileSeeds();
    ShareSeeds();
    MetafileSeeds();
    return 0;
}
