// Draws a card file as the editing canvas shows it and saves the canvas as a
// PNG, for a person to look at.
//   render_card CARD.DAT OUT.png [--run] [--print-gothic] [--caret N]
//               [--crop X,Y,W,H] [--zoom N] [--time N]
// --time N draws the card N more times and prints the mean time of a drawing.
// --run draws as run mode does (animations play); --caret N draws the
// character tool's caret at N and the line-break marks.
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <algorithm>
#include <QTextStream>

#include "platform/forms.h"
#include "platform/paths.h"
#include "store/state.h"
#include "render/canvases.h"
#include "render/drawcard.h"
#include "render/hooks.h"
#include "render/state.h"
#include "render/textlayout.h"
#include "store/card.h"
#include "store/state.h"
#include "store/tables.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: render_card CARD.DAT OUT.png [--program DIR] [--run] [--print-gothic] [--caret N] [--crop X,Y,W,H] [--zoom N] [--time N]\n";
        return 2;
    }
    store::InitTables();
    render::ResetRenderState();
    render::InstallDefaultHooks();
    QRect crop;
    int zoom = 1;
    int repeat = 0;
    QString programDir;  // a local folder that plays the program folder (icons, backgrounds, stamps)
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == "--run") render::view.CurrentRunMode = 1;
        else if (args[i] == "--crop" && i + 1 < args.size()) {
            const QStringList v = args[++i].split(u',');
            if (v.size() == 4) crop = QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
        } else if (args[i] == "--time" && i + 1 < args.size()) {
            repeat = std::max(0, args[++i].toInt());
        } else if (args[i] == "--zoom" && i + 1 < args.size()) {
            zoom = std::clamp(args[++i].toInt(), 1, 16);
        }
        else if (args[i] == "--print-gothic") render::view.CurrentPrintMode = 2;
        else if (args[i] == "--program" && i + 1 < args.size()) programDir = QFileInfo(args[++i]).absoluteFilePath();
        else if (args[i] == "--caret" && i + 1 < args.size()) {
            render::view.CurrentTool = render::kToolText;
            render::view.Text21SelStart = args[++i].toInt();
        }
    }
    QTemporaryDir drives;
    if (!programDir.isEmpty()) {
        platform::SetDriveRoot(drives.path());
        QDir(drives.path()).mkpath(QStringLiteral("c"));
        QFile::link(programDir, drives.path() + QStringLiteral("/c/KIPORIN"));
        store::folders.ProgramFolder = QStringLiteral("C:\\KIPORIN\\");
        store::folders.ImageFolder = store::folders.ProgramFolder;
        store::folders.MediaFolder = store::folders.ProgramFolder;
    }
    const store::CardReadResult r = store::ReadCardFile(QFileInfo(args[0]).absoluteFilePath());
    if (!r.opened) {
        err << "cannot open " << args[0] << "\n";
        return 1;
    }
    if (r.damaged) err << "card damaged: " << r.problem << "\n";
    const auto& g = store::geometry;
    render::Picture5().Resize(g.CardLeft + g.CardWidth + 40, g.CardTop + g.CardHeight + 40);
    render::DrawCard();
    if (repeat > 0) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeat; ++i) render::DrawCard();
        QTextStream(stdout) << "DrawCard: " << double(timer.nsecsElapsed()) / 1e6 / repeat << " ms\n";
    }
    QImage out = render::Picture5().image();
    if (!crop.isEmpty()) out = out.copy(crop);
    if (zoom > 1) out = out.scaled(out.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!out.save(args[1])) {
        err << "cannot write " << args[1] << "\n";
        return 1;
    }
    return 0;
}
