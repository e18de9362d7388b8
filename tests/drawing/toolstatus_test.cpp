/*
 * Checks the status strip, where the tool's label and hint, the pointer readout and the line and
 * fill samples share one canvas, Picture10. A readout with a key hint leaves text that the next
 * tool's drawing must clear, while after a plain readout the samples must leave the rest alone.
 * The tests compare whole images of the strip, so a single leftover pixel fails them.
 */
#include "drawing/toolstatus.h"

#include "drawing_fixture.h"

namespace {

// Indexes into the tool tables. SetUp gives the first a long key hint and the second an empty one,
// which is the difference these tests turn on.
constexpr int kHinted = 12;
constexpr int kPlain = 3;

platform::Canvas& Strip() {
    return platform::CanvasOf(QStringLiteral("Form1"), QStringLiteral("Picture10"));
}

class ToolStatusTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        Strip().Resize(795, 41);
        store::tables.ToolLabelTable[kHinted] = QStringLiteral("スタンプ");
        store::tables.ToolHintTable[kHinted] =
            QStringLiteral("↓/←:縮小　↑/→:拡大　P:不透過　T:透過　X:回転  Z:反転");
        store::tables.ToolLabelTable[kPlain] = QStringLiteral("回答１");
        store::tables.ToolHintTable[kPlain] = QString();
        render::view.LineWidth = 3;
        store::editPoints.LineColour = 4;
    }
    // The strip after a readout with the key hint, the tool then changed.
    void ReadoutThenToolChange() {
        // The tool changes last and without a redraw, so the strip still shows the old tool's hint
        // when the test's own calls begin.
        render::view.CurrentTool = kHinted;
        drawing::DrawToolStatus();
        drawing::DrawPointerReadout(120, 80);
        render::view.CurrentTool = kPlain;
    }
};

struct StripCase {
    const char* name;
    int fillColour;
    bool readoutAfter;  // a pointer move follows the redraw
};

TEST_F(ToolStatusTest, TheStripAfterAHintedReadoutIsDrawnAfresh) {
    const StripCase cases[] = {
        {"samples, transparent fill", -1, false},
        {"samples, coloured fill", 2, false},
        {"plain readout, transparent fill", -1, true},
        {"plain readout, coloured fill", 2, true},
    };
    for (const StripCase& k : cases) {
        render::view.FillColour = k.fillColour;
        render::view.CurrentTool = kPlain;
        // The expected picture starts from a cleared strip, so it cannot contain anything of an
        // earlier row.
        Strip().Cls();
        drawing::DrawToolStatus();
        if (k.readoutAfter) drawing::DrawPointerReadout(40, 30);
        // A deep copy is needed, because the same canvas is drawn on again below.
        const QImage fresh = Strip().image().copy();

        ReadoutThenToolChange();
        if (k.readoutAfter) {
            drawing::DrawPointerReadout(40, 30);
        } else {
            // What a drawing of the card does to the strip.
            drawing::DrawLineSample();
            drawing::DrawFillSample();
            drawing::DrawFillSampleClamped();
        }
        EXPECT_EQ(Strip().image(), fresh) << k.name;
    }
}

TEST_F(ToolStatusTest, SamplesBesideAPlainReadoutStayPartial) {
    // Without a hinted readout the samples redraw only themselves.
    render::view.CurrentTool = kPlain;
    render::view.FillColour = 2;
    drawing::DrawToolStatus();
    drawing::DrawPointerReadout(40, 30);
    const QImage before = Strip().image().copy();
    drawing::DrawLineSample();
    drawing::DrawFillSampleClamped();
    // The readout at (40, 30) is part of the copy, so a sample that cleared the whole strip would
    // fail here.
    EXPECT_EQ(Strip().image(), before);
}

TEST_F(ToolStatusTest, AnUnclampedSampleKeepsTheFillPattern) {
    ReadoutThenToolChange();
    render::view.FillColour = 2;
    // Set after the strip was drawn with the hint, so DrawFillSample is the only call that could
    // change it.
    render::view.FillStyle = 9;
    drawing::DrawFillSample();
    EXPECT_EQ(render::view.FillStyle, 9);
    // The pixel has palette colour 4, the line colour from SetUp and not the fill colour 2,
    // although only DrawFillSample was called.
    EXPECT_EQ(Strip().Point(350, 20), static_cast<int>(store::PaletteColour(4)));
}

}  // namespace
