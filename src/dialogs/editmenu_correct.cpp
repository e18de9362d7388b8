// The edit menu's "訂　正": a text block through the text entry, the fill of
// a box, rounded box, circle or ellipse through the colour dialog, a picture
// placed again with the picture tool, characters through the text bar.
#include <QStringList>

#include "dialogs/editmenu.h"
#include "dialogs/state.h"
#include "dialogs/textentry.h"
#include "drawing/feedback.h"
#include "drawing/hooks.h"
#include "drawing/objectlines.h"
#include "drawing/objects.h"
#include "drawing/picture.h"
#include "drawing/state.h"
#include "drawing/toolcodes.h"
#include "drawing/toolstatus.h"
#include "editor/commandlines.h"
#include "editor/edit.h"
#include "editor/form2.h"
#include "editor/modal.h"
#include "editor/reedit.h"
#include "editor/smalldialogs.h"
#include "editor/state.h"
#include "editor/textbar.h"
#include "platform/basic.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/pointer.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/linefields.h"
#include "render/loader.h"
#include "render/state.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace dialogs {

namespace {

const QString kForm1 = QStringLiteral("Form1");

int Round(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }
float Value(int k) { return static_cast<float>(render::Field(k)); }

// The fill-correctable shapes: the keyword written back and the number that
// holds the fill colour (the pattern follows it).
struct FillShape {
    const char16_t* word;
    const char16_t* keyword;
    int fillField;
};
constexpr FillShape kFillShapes[] = {
    {u"箱", u"＞座標箱,", 6},
    {u"角丸", u"＞座標角丸,", 6},
    {u"円", u"＞座標円,", 5},
    {u"楕円", u"＞座標楕円,", 5},
};

// The fill-correctable shape of a line, its numbers parsed; nullptr for
// another line or shape.
const FillShape* FillShapeOf(const QString& line) {
    if (store::LineKind(line) != static_cast<int>(store::KeywordCode::Shape)) return nullptr;
    store::parser.ParseLine = line;
    QString word;
    if (!drawing::ReadShapeWord(word)) return nullptr;
    for (const FillShape& s : kFillShapes)
        if (word == QString::fromUtf16(s.word)) return &s;
    return nullptr;
}

// The text between the first two single quotes from the 1-based position
// `from`, the numbers after them parsed; false without both quotes.
bool ReadQuoted(const QString& line, int from, QString& quoted) {
    store::parser.ParseLine = line;
    return drawing::ReadQuotedLine(from, quoted);
}

// The line goes back to its place and nothing is corrected.
void PutLineBack(int k) {
    store::card.CardLines[k] = editor::state.EditLineCopy;
    render::view.SelectedLine = 0;
    drawing::objects.TextBlockSelectedFlag = 0;
    editor::RedrawCard();
    drawing::SetTool(drawing::ToolCode::Select);
    store::editPoints.PointCount = 0;
    drawing::DrawToolStatus();
    editor::ShowToolbox();
}

// The kind label's caption; the label itself stays hidden.
void ShowKind(const QString& kind) {
    platform::SetControlText(kForm1, QStringLiteral("Label7"), kind);
}

void CorrectTextBlock() {
    auto& tb = store::textBlock;
    auto& e = store::editPoints;
    tb.TextBlockIndex = drawing::objects.TextBlockSelectedFlag;
    if (tb.TextBlockIndex > store::card.TextLineCount) {
        Form25_Command3_Click();
        return;
    }
    // Its lines joined by CR LF: the box shows no empty line after the last.
    QString text = store::TakeTextBlock();
    if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
    textEntry.TextBlockReeditFlag = 1;
    // The entry puts the block back at its own anchor.
    e.PointsX[2] = e.MarkX;
    e.PointsY[2] = e.MarkY;
    platform::SetControlText(kForm14, QStringLiteral("Text1"), text);
    store::card.PendingText = text;
    e.LineColour = tb.SavedTextBlockColour;
    tb.TextBlockLength = tb.SavedTextBlockLength;
    tb.TextBlockFontSize = tb.SavedTextBlockFontSize;
    tb.TextBlockEffect = tb.SavedTextBlockEffect == 1 ? 1 : 0;
    tb.TextBlockVertical = tb.SavedTextBlockVertical == 1 ? 1 : 0;
    platform::SetControlText(
        kForm14, QStringLiteral("Label1"),
        tb.TextBlockVertical == 1 ? QStringLiteral("縦書き") : QStringLiteral("横書き"));
    editor::RedrawCard();
    ShowForm14();
}

void CorrectFill(int k, const FillShape& shape) {
    auto& v = render::view;
    auto& e = store::editPoints;
    FillShapeOf(editor::state.EditLineCopy);
    const int ownFill = Round(Value(shape.fillField));
    const int ownPattern = Round(Value(shape.fillField + 1));
    const int32_t editorFill = v.FillColour;
    const int16_t editorPattern = v.FillStyle;
    v.FillColour = ownFill;
    v.FillStyle = static_cast<int16_t>(ownPattern);
    e.PointCount = 999;  // the colour dialog was opened from this menu
    editor::ShowForm7(QStringLiteral("中の色設定"));
    const bool cancelled = e.PointCount == -1;
    const int fill = cancelled ? ownFill : v.FillColour;
    const int pattern = cancelled ? ownPattern : v.FillStyle;
    editor::state.NewFillColour = fill;
    v.FillColour = editorFill;
    v.FillStyle = editorPattern;
    drawing::DrawFillSample();
    store::card.CardLines[k] = RefilledShapeLine(editor::state.EditLineCopy, fill, pattern);
    editor::RedrawCard();
    e.PointCount = 0;
}

void CorrectPicture(int k, const QString& line) {
    auto& rs = render::rs;
    auto& e = store::editPoints;
    const auto& g = store::geometry;
    QString name;
    drawing::HeldPicture held;
    if (!drawing::TakeHeldPicture(held) || !ReadQuoted(line, 6, name)) {
        PutLineBack(k);
        return;
    }
    ShowKind(QStringLiteral("スタンプ"));
    rs.PicturePath = rs.PictureLoadPath = render::PicturePathOf(name);
    // A picture that cannot be read cannot follow the pointer: it stays as it is.
    if (rs.PictureLoadPath.isEmpty() || !render::LoadSpritePicture()) {
        platform::Beep();
        PutLineBack(k);
        return;
    }
    drawing::KeepHeldPicture();
    ReadQuoted(line, 6, name);
    const float x = Value(1), y = Value(2);
    render::view.CurrentEditSubMode = 2;
    editor::ArmReeditTool(drawing::ToolCode::Picture);
    *held.PictureScale = 1;
    render::CopyPicture5ToPicture11();
    *held.PendingCommand = QStringLiteral("＞イメージ部品 '") + name + u'\'';
    platform::MovePointerTo(kForm1, QStringLiteral("Picture5"),
                            g.CardLeft + x + rs.ExtentWidth / 2.0,
                            g.CardTop + y + rs.ExtentHeight / 2.0);
    e.PointCount = 0;
    drawing::feedback.LastX = -1;
    drawing::feedback.LastY = -1;
}

void CorrectCharacters(int k, const QString& line) {
    auto& v = render::view;
    auto& e = store::editPoints;
    auto& s = editor::state;
    QString text;
    if (!ReadQuoted(line, 4, text)) {
        PutLineBack(k);
        return;
    }
    ShowKind(QStringLiteral("文字"));
    // The text bar as "字" opens it, where the title strip stands, then filled from the line.
    const int16_t selected = v.SelectedLine;
    v.SelectedLine = 0;
    editor::Form2_Command18_Click();
    v.SelectedLine = selected;
    ReadQuoted(line, 4, text);
    const int font = Round(Value(4)), size = Round(Value(5));
    text.replace(QStringLiteral("<CR>"), QStringLiteral("\r\n"));
    platform::Canvas& c = render::Picture5();
    c.FontName =
        font == 0 || font == 10 ? QStringLiteral("ＭＳ 明朝") : QStringLiteral("ＭＳ ゴシック");
    c.FontSize = size;
    render::rs.ExtentWidth = static_cast<int16_t>(Round(c.TextWidth(text)));
    render::rs.ExtentHeight = static_cast<int16_t>(Round(c.TextHeight(text)));
    e.LineColour = Round(Value(3));
    s.TextFontCode = static_cast<int16_t>(font);
    s.TextFontSize = static_cast<int16_t>(size);
    s.TextBoxColour = static_cast<int16_t>(Round(Value(6)));
    v.FillColour = Round(Value(6));
    v.FillStyle = static_cast<int16_t>(Round(Value(7)));
    static const QStringList kSlides = {QStringLiteral("なし"), QStringLiteral("上から"),
                                        QStringLiteral("下から"), QStringLiteral("右から"),
                                        QStringLiteral("左から")};
    const int slide = store::parser.ParsedCount == 8 ? Round(Value(8)) : 0;
    platform::SetControlText(kForm1, QStringLiteral("Combo3"),
                             kSlides[slide >= 1 && slide <= 4 ? slide : 0]);
    editor::DrawColourBar();
    e.PointCount = 0;
    e.PointsX[2] = Value(1);
    e.PointsY[2] = Value(2);
    store::textBlock.TextBlockVertical = font > 9 ? 1 : 0;
    platform::SetControlText(kForm1, QStringLiteral("Command42"),
                             font > 9 ? QStringLiteral("縦書き") : QStringLiteral("横書き"));
    platform::SetControlText(
        kForm1, QStringLiteral("Command41"),
        font != 0 && font != 10 ? QStringLiteral("ｺﾞｼｯｸ") : QStringLiteral("明　朝"));
    v.CurrentEditSubMode = 999;
    s.TypedText = text;
    s.LastAcceptedText = text;
    platform::SetControlValue(kForm1, QStringLiteral("HScroll1"), size);
    // Last, when the correction is ready: the text box's change handler
    // previews the characters and lets waiting events run.
    platform::SetControlText(kForm1, QStringLiteral("Text21"),
                             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    editor::DrawTypedText();
}

void CorrectObject() {
    auto& v = render::view;
    auto& c = store::card;
    const int k = v.SelectedLine;
    if (k < 1 || k > c.CardLineCount) {
        Form25_Command3_Click();
        return;
    }
    const QString line = c.CardLines[k];
    const int kind = store::LineKind(line);
    const FillShape* shape = FillShapeOf(line);
    const bool correctable = shape || kind == static_cast<int>(store::KeywordCode::PicturePart) ||
                             kind == static_cast<int>(store::KeywordCode::Text);
    // Points, lines, arrows, sounds, videos: nothing to correct, and the object stays.
    if (!correctable) {
        Form25_Command3_Click();
        return;
    }
    if (kind == static_cast<int>(store::KeywordCode::PicturePart)) {
        // Placed again like a re-edited object: a right press puts back the
        // line and the undo copy as they were.
        auto& s = editor::state;
        s.ReeditUndoLines = c.UndoLines;
        s.ReeditUndoLineCount = c.UndoLineCount;
        s.ReeditUndoSaved = true;
    }
    KeepUndoCopy();
    editor::state.EditLineCopy = line;
    c.CardLines[k].clear();
    render::DrawCard();
    platform::Canvas& canvas = render::Picture5();
    canvas.DrawWidth = v.LineWidth;
    canvas.DrawStyle = v.LineStyle;
    if (shape)
        CorrectFill(k, *shape);
    else if (kind == static_cast<int>(store::KeywordCode::PicturePart))
        CorrectPicture(k, line);
    else
        CorrectCharacters(k, line);
}

}  // namespace

QString RefilledShapeLine(const QString& line, int fillColour, int fillPattern) {
    const FillShape* shape = FillShapeOf(line);
    if (!shape) return QString();
    const int count = store::parser.ParsedCount;
    const int fill = shape->fillField;
    const bool ellipse = QString::fromUtf16(shape->keyword) == QStringLiteral("＞座標楕円,");
    QStringList fields;
    for (int i = 1; i < fill; ++i) fields << editor::Plain(Value(i));
    fields << editor::Signed(fillColour) << editor::Signed(fillPattern);
    // After the fill only the numbers the line has: nothing stale is written.
    for (int i = fill + 2; i <= count && i <= fill + 4 - (ellipse ? 0 : 1); ++i)
        fields << (ellipse && i == fill + 2 ? editor::Signed(Value(i)) : editor::Plain(Value(i)));
    return QString::fromUtf16(shape->keyword) + fields.join(u',');
}

void Form25_Command2_Click() {
    drawing::feedback.TextEntryPendingFlag = 0;
    editor::CloseModalForm(kForm25);
    if (drawing::objects.TextBlockSelectedFlag > 0)
        CorrectTextBlock();
    else
        CorrectObject();
}

}  // namespace dialogs
