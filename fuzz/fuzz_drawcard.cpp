// DrawCard on a card built from the input: UTF-8 text, one card line per
// line. A line that starts with a section head ("！テキスト", "！表",
// "！ボタン", "！提示", "！回答", "！ゲーム") sends the lines after it to that
// section; before any head they are command lines. A first line "＃" + digits
// sets view options (print mode, run pen, grid, file background, edit
// sub-mode, selected line) and the card geometry.
#include "fuzz_support.h"

#include "platform/basic.h"
#include "render/drawcard.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"

#include <QStringList>

namespace {

enum Section { kText, kTable, kButtons, kCardLines, kAnswers, kGame };

void Add(int section, const QString& line) {
    store::CurrentCard& c = store::card;
    switch (section) {
        case kText:
            if (c.TextLineCount < store::kMaxTextLines) c.TextLines[++c.TextLineCount] = line;
            break;
        case kTable:
            if (c.TableLineCount < store::kMaxTableLines) c.TableLines[++c.TableLineCount] = line;
            break;
        case kButtons:
            if (c.LinkButtonCount < store::kMaxLinkButtons) c.LinkButtons[++c.LinkButtonCount] = line;
            break;
        case kCardLines:
            if (c.CardLineCount < store::kMaxCardLines) c.CardLines[++c.CardLineCount] = line;
            break;
        case kAnswers:
            // Line 1 is the type line; AnswerCount counts the lines after it.
            if (c.AnswerCount + 1 < store::kMaxAnswerLines) {
                const int n = c.AnswerLines[1].isNull() ? 1 : c.AnswerCount + 2;
                c.AnswerLines[n] = line;
                if (n > 1) c.AnswerCount = static_cast<int16_t>(n - 1);
            }
            break;
        case kGame:
            if (c.GameLineCount < store::kMaxGameLines) c.GameLines[++c.GameLineCount] = line;
            break;
    }
}

void Options(const QString& digits) {
    render::ViewState& v = render::view;
    auto digit = [&](int i) { return i < digits.size() && digits[i].isDigit() ? digits[i].digitValue() : 0; };
    v.CurrentPrintMode = static_cast<int16_t>(digit(0) % 3);
    v.CurrentRunPen = static_cast<int16_t>(digit(1) % 2);
    v.GridFlag = static_cast<int16_t>(digit(2) % 2);
    v.FileBackgroundNumber = static_cast<int16_t>(digit(3) * 10 + digit(4));
    v.CurrentEditSubMode = static_cast<int16_t>(digit(5) % 2 ? -1 : 0);
    v.SelectedLine = static_cast<int16_t>(digit(6));
    // The card's place and size: what the size readers let through
    // (store::UsableGeometry), and a few odd ones other code may set.
    static const store::Geometry sizes[] = {
        {800, 600, 8, 8, 776, 492},   {1024, 745, 8, 8, 1000, 650}, {800, 600, 0, 0, 0, 0},
        {800, 600, -8, -8, -100, -100}, {4096, 4096, 0, 0, 4096, 4096}, {4096, 4096, 4095, 4095, 1, 1},
        {800, 600, 8, 8, 30000, 20},  {800, 600, 32767, 32767, 1, 1}, {800, 600, 8, 8, 1, 1},
        {800, 600, 8, 8, 440, 492},
    };
    store::geometry = sizes[digit(7)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size > 100000) return 0;
    fuzz::ResetCardState();
    render::view.CurrentRunMode = 0;  // waits and moves do not wait while editing
    const QStringList lines = fuzz::Utf8(data, size).split(u'\n');
    int section = kCardLines;
    static const struct {
        const char16_t* head;
        Section section;
    } heads[] = {{u"！テキスト", kText}, {u"！表", kTable},     {u"！ボタン", kButtons},
                 {u"！提示", kCardLines}, {u"！回答", kAnswers}, {u"！ゲーム", kGame}};
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        if (i == 0 && line.startsWith(u'＃')) {
            Options(line.mid(1));
            continue;
        }
        bool head = false;
        for (const auto& h : heads) {
            if (line.startsWith(QString::fromUtf16(h.head))) {
                section = h.section;
                head = true;
                break;
            }
        }
        if (!head) Add(section, line);
    }
    render::DrawCard();
    return 0;
}
