#pragma once
// An open card in the editor for the benchmarks: a throw-away drive and a
// typical card of some forty shapes drawn on the canvas.
#include <QTemporaryDir>

#include "drawing/hooks.h"
#include "editor/state.h"
#include "platform/paths.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"
#include "store/textblock.h"

namespace bench_editor {

struct EditorBench {
    QTemporaryDir dir;
    explicit EditorBench(bool large) {
        platform::SetDriveRoot(dir.path());
        store::ResetSharedState();
        store::card = store::CurrentCard{};
        store::editPoints = store::EditPoints{};
        store::InitTables();
        render::ResetRenderState();
        render::InstallDefaultHooks();
        drawing::InstallRenderHooks();
        editor::ResetEditorState();
        auto& g = store::geometry;
        if (large) {
            g.ScreenWidth = 1024;
            g.ScreenHeight = 768;
            g.CardWidth = 1000;
            g.CardHeight = 650;
        }
        store::folders.FileFolder = QStringLiteral("C:\\DATA\\KIPO_1\\");
        store::folders.FilePrefix = QStringLiteral("C:\\DATA\\KIPO_1\\N");
        store::openFile.CardCount = 1;
        store::openFile.CardOrder[1] = 1;
        store::openFile.CardPosition = 1;
        for (const char* f : {"C:\\", "C:\\DATA", "C:\\DATA\\KIPO_1"})
            platform::MakeFolder(QString::fromLatin1(f));
        for (platform::Canvas* c :
             {&render::Picture5(), &render::Picture11(), &render::Picture17()}) {
            c->Resize(g.ScreenWidth, g.ScreenHeight);
        }
        // A typical card: some forty shapes of every kind.
        for (int i = 0; i < 8; ++i) {
            const int x = 40 + 80 * i, y = 40 + 40 * i;
            Add(QStringLiteral("＞座標箱,%1,%2,%3,%4,2, 4, 6,1,0")
                    .arg(x)
                    .arg(y)
                    .arg(x + 60)
                    .arg(y + 40));
            Add(QStringLiteral("＞座標円,%1,%2,30,1,-1, 0,3,0").arg(x + 30).arg(y + 200));
            Add(QStringLiteral("＞座標線,%1,%2,%3,%4,0,1,0")
                    .arg(x)
                    .arg(y)
                    .arg(x + 200)
                    .arg(y + 90));
            Add(QStringLiteral("＞座標楕円,%1,%2,40,5,3, 0, .5,1,0").arg(x + 20).arg(y + 120));
            Add(QStringLiteral("＞座標角丸,%1,%2,%3,%4,3,-1, 0,6,0")
                    .arg(x)
                    .arg(y + 300)
                    .arg(x + 70)
                    .arg(y + 340));
        }
        render::view.LineWidth = 1;
        render::view.FillColour = -1;
        render::DrawCard();
        render::CopyPicture5ToPicture11();
    }
    static void Add(const QString& line) {
        store::card.CardLines[++store::card.CardLineCount] = line;
    }
};

}  // namespace bench_editor
