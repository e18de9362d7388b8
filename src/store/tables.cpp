/*
 * Fills the shared tables from constants and answers two lookups on them. InitTables replaces the
 * whole set with empty slots, then writes head words, colours and tool texts at the index of their
 * code. LineKind fills the tables itself when they are still empty, whereas PaletteColour only
 * reads them and gives 0 for every index until they are filled.
 */
#include "store/tables.h"

namespace store {

Tables tables;

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kPalette[72] = {
    {0, 0, 0},       {0, 0, 255},     {255, 0, 0},     {255, 0, 255},   {0, 255, 0},     {0, 255, 255},
    {255, 255, 0},   {255, 255, 255}, {32, 32, 32},    {0, 0, 96},      {144, 64, 0},    {240, 192, 112},
    {32, 128, 32},   {240, 128, 0},   {240, 0, 80},    {0, 144, 240},   {255, 127, 0},   {127, 255, 0},
    {0, 255, 127},   {0, 127, 255},   {240, 160, 160}, {208, 128, 128}, {128, 64, 64},   {64, 0, 0},
    {255, 255, 64},  {255, 255, 128}, {192, 192, 0},   {192, 192, 64},  {32, 192, 32},   {64, 192, 64},
    {0, 128, 0},     {0, 64, 0},      {192, 255, 0},   {128, 255, 0},   {64, 255, 0},    {64, 231, 0},
    {255, 192, 0},   {255, 128, 0},   {255, 64, 0},    {128, 64, 0},    {96, 0, 255},    {64, 0, 255},
    {32, 0, 255},    {32, 0, 192},    {255, 0, 96},    {255, 0, 64},    {255, 0, 32},    {192, 0, 32},
    {255, 128, 255}, {255, 64, 255},  {255, 32, 255},  {231, 32, 231},  {255, 192, 192}, {255, 128, 128},
    {255, 64, 64},   {208, 64, 64},   {128, 255, 255}, {64, 255, 255},  {32, 255, 255},  {32, 208, 208},
    {192, 255, 192}, {128, 255, 128}, {64, 255, 64},   {64, 208, 64},   {32, 32, 32},    {64, 64, 64},
    {96, 96, 96},    {128, 128, 128}, {160, 160, 160}, {192, 192, 192}, {224, 224, 224}, {240, 240, 240},
};

struct Tool {
    int code;
    const char16_t* label;
    const char16_t* hint;
};

constexpr const char16_t* kStampHint = u"↓/←:縮小　↑/→:拡大　P:不透過　T:透過　X:回転  Z:反転";
constexpr const char16_t* kMovingHint = u"↓/←:縮小　↑/→:拡大　P:不透過　T:透過　X:回転　Z:反転";
constexpr const char16_t* kSizeHint = u"↓/←:縮小　↑/→:拡大";
constexpr const char16_t* kBlockHint = u"↑:縮小　↓:拡大　←:マス減　→:マス増";

// The code is used directly as the index into the label and hint tables, so it must stay within
// 0..900. Codes absent from this list keep empty strings.
const Tool kTools[] = {
    {0, u"図形編集 ", u""},     {1, u"　 点 　 ", u""},      {2, u"   線    ", u""},
    {3, u" 四角形  ", u""},     {4, u" 　円　  ", u""},      {5, u" 楕　円  ", u""},
    {6, u" 円　弧  ", u""},     {7, u"半楕円弧 ", u""},      {8, u"半楕円弧 ", u""},
    {9, u"角丸四角 ", u""},     {10, u"ペイント ", u""},     {12, u"スタンプ ", kStampHint},
    {13, u" 自由線  ", u""},    {14, u"図形文字 ", kSizeHint}, {15, u"文書入力 ", kBlockHint},
    {17, u"　 音 　 ", u""},    {18, u" ボタン  ", u""},     {20, u" ビデオ  ", u""},
    {21, u"ウィンド", u""},     {22, u"ﾃｷｽﾄｳｨﾝﾄﾞ", u""},     {31, u"動くｽﾀﾝﾌﾟ", kMovingHint},
    {32, u" 画像移動 ", kMovingHint}, {34, u" 矢　印  ", u""}, {36, u" マス目  ", u""},
    {80, u" 回答（線）", u""},  {100, u"文書入力 ", u""},    {102, u"   線    ", u""},
    {103, u" 四角形  ", u""},   {104, u" 　円　  ", u""},    {105, u" 楕　円  ", u""},
    {109, u"角丸四角 ", u""},   {300, u"イメージ部分保存", u""}, {500, u"リンクボタン編集", u""},
};

}  // namespace

void InitTables() {
    tables = Tables{};
    auto& k = tables.KeywordTable;
    k[0] = QStringLiteral("！");
    k[1] = QStringLiteral("！カード");
    k[2] = QStringLiteral("！テキスト");
    k[3] = QStringLiteral("！提示");
    k[20] = QStringLiteral("＞");
    // From here the words must follow one another without a gap, since LineKind stops at the first
    // empty slot.
    k[21] = QStringLiteral("＞座標");
    // LineKind takes the first match, so this longer word must come before slot 23, which holds
    // its beginning; the other way round, a picture part line would be taken for a plain picture.
    k[22] = QStringLiteral("＞イメージ部品");
    k[23] = QStringLiteral("＞イメージ");
    k[24] = QStringLiteral("＞線種");
    k[25] = QStringLiteral("＞倍角");
    k[26] = QStringLiteral("＞サウンド");
    k[27] = QStringLiteral("！プログラム");
    k[28] = QStringLiteral("＞ビデオ");
    k[29] = QStringLiteral("＞動くスタンプ");
    k[30] = QStringLiteral("＞矢印");
    k[31] = QStringLiteral("＞画像移動");
    k[32] = QStringLiteral("＞移動継続");
    k[33] = QStringLiteral("＞マス目");
    k[34] = QStringLiteral("＞停止");
    k[35] = QStringLiteral("＞画像自由移動");
    k[36] = QStringLiteral("＞ウィンド");
    for (int i = 0; i < 72; ++i) {
        const Rgb& c = kPalette[i];
        // Red goes into the low byte and blue into the third: entry 11, {240, 192, 112}, becomes
        // 0x0070C0F0.
        tables.PaletteTable[i] = static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
                                 (static_cast<uint32_t>(c.b) << 16);
    }
    for (const Tool& t : kTools) {
        tables.ToolLabelTable[t.code] = QString::fromUtf16(t.label);
        tables.ToolHintTable[t.code] = QString::fromUtf16(t.hint);
    }
}

int LineKind(const QString& line) {
    if (tables.KeywordTable[21].isEmpty()) InitTables();
    // An empty slot has to end the search, because every line starts with an empty string. The
    // section heads in slots 0 to 3 are not tried, so a "！カード" line gives 0.
    for (int code = 21; code <= 100 && !tables.KeywordTable[code].isEmpty(); ++code) {
        if (line.startsWith(tables.KeywordTable[code])) return code;
    }
    return 0;
}

uint32_t PaletteColour(int index) {
    // 128 is the last slot of the table. InitTables leaves 72 to 128 at 0, so they read as black
    // too.
    if (index < 0 || index > 128) return 0;
    return tables.PaletteTable[index];
}

}  // namespace store
