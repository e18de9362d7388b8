// Builds the program's stamp library from a folder of children's stamp
// pictures (Debian's tuxpaint-stamps-default): stamps sorted into categories
// of at most eight with Japanese captions, each category's list file and strip
// of thumbnails, and the master file STPMST.TXT, all as the picker reads them.
//   make_stamps <stamp source folder> <output IMG folder>
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <cstdio>

namespace {

// Turns a tree of pictures into numbered categories. main gathers the picture paths, sorts them
// and groups them by theme, then cuts each theme into parts; a part becomes a list file and a
// strip of thumbnails with the same number, plus one line of the master list. The growing master
// list also supplies the next number, so a line must be added for each part. The set of used names
// spans the whole run, because the stamps of all categories land in one folder.
constexpr int kPerCategory = 8;
constexpr int kMaxCategories = 300;
constexpr int kMaxPerTheme = 24;  // keeps the library to a few hundred stamps
constexpr int kStampSize = 160;   // longest side of a stamp picture
constexpr int kCell = 80;

// Themes by the start of a stamp's folder, most specific first.
struct Theme {
    const char* folder;
    // A null caption means that stamps of this folder are left out.
    const char16_t* caption;
};
// The first match wins, so a row must stand before any wider row that covers it.
// "symbols/alphabets/english/filled/uppercase" is kept as a theme, the other alphabets meet the
// null row after it and are dropped, and remaining symbols fall through to "symbols".
const Theme kThemes[] = {
    {"military", nullptr},
    {"symbols/alphabets/english/filled/uppercase", u"ＡＢＣ"},
    {"symbols/alphabets", nullptr},
    {"symbols/money/japanese", u"おかね"},
    {"symbols/money", nullptr},
    {"symbols/chess", u"チェス"},
    {"symbols/math", u"さんすう"},
    {"symbols/music", u"おんがく"},
    {"symbols", u"かたち"},
    {"animals/birds", u"とり"},
    {"animals/fish", u"さかな"},
    {"animals/insects", u"むし"},
    {"animals/mammals", u"どうぶつ"},
    {"animals", u"いきもの"},
    {"food/fruit", u"くだもの"},
    {"food/vegetables", u"やさい"},
    {"food", u"たべもの"},
    {"clothes", u"ふく"},
    {"hobbies", u"しゅみ"},
    {"household", u"いえのもの"},
    {"medical", u"びょういん"},
    {"naturalforces", u"しぜん"},
    {"people", u"ひと"},
    {"plants/flowers", u"はな"},
    {"plants", u"しょくぶつ"},
    {"seasonal/christmas", u"クリスマス"},
    {"seasonal/halloween", u"ハロウィン"},
    {"seasonal", u"ぎょうじ"},
    {"space", u"うちゅう"},
    {"sports", u"スポーツ"},
    {"town/flags", u"はた"},
    {"town", u"まち"},
    {"vehicles", u"のりもの"},
};

const Theme* ThemeOf(const QString& relativeFolder) {
    for (const Theme& t : kThemes) {
        const QString f = QString::fromLatin1(t.folder);
        // The added slash keeps the match to whole folder names: "food" takes "food/fruit" but
        // would not take "foodstuff".
        if (relativeFolder == f || relativeFolder.startsWith(f + u'/')) return &t;
    }
    return nullptr;
}

// The Japanese description of a stamp from its text file, cut to a short caption.
QString JapaneseName(const QString& pngPath) {
    // Swaps the four characters of ".png" for ".txt". A stamp with no such file, or no Japanese
    // line in it, gives an empty name, and main then falls back to the picture's file name.
    QFile f(pngPath.left(pngPath.size() - 4) + QStringLiteral(".txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.startsWith(QStringLiteral("ja.utf8="))) continue;
        QString name = line.mid(8);
        for (QChar stop : {u'。', u'、', u' ', u'　', u'（', u'(', u'.', u','}) {
            const int at = name.indexOf(stop);
            // Each stop can shorten the name further. One at position 0 does not cut, as that
            // would leave nothing.
            if (at > 0) name = name.left(at);
        }
        // The name becomes a file name, so characters that Windows forbids there are dropped, and
        // the apostrophe with them.
        static const QString forbidden = QStringLiteral("\\/:*?\"<>|'");
        QString clean;
        for (QChar c : name) {
            if (!forbidden.contains(c)) clean += c;
        }
        return clean.left(10);
    }
    return {};
}

// Shrinks but never enlarges, keeping the proportions: with a box of 160, a picture of 320 by 200
// becomes 160 by 100 and one of 90 by 60 stays as it is.
QImage Fit(const QImage& img, int box) {
    if (img.width() <= box && img.height() <= box) return img;
    return img.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool WriteLines(const QString& path, const QStringList& lines) {
    return platform::WriteTextFile(path, lines) == platform::WriteResult::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_stamps <source> <IMG folder>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    // Stamps by theme, in a stable order.
    QMap<QString, QStringList> byTheme;
    QList<const Theme*> order;
    QDirIterator it(source, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList all;
    while (it.hasNext()) all << it.next();
    // The iterator promises no order. Sorting settles which stamps fit under the theme limit,
    // which category number they get and which of two equal names gets a suffix.
    all.sort();
    for (const QString& path : all) {
        const QString base = QFileInfo(path).completeBaseName();
        if (base.endsWith(QStringLiteral("_mirror")) || base.endsWith(QStringLiteral("_back")) ||
            base.endsWith(QStringLiteral("_flip")))
            continue;
        const QString rel = QDir(source).relativeFilePath(QFileInfo(path).absolutePath());
        const Theme* theme = ThemeOf(rel);
        if (!theme || !theme->caption) continue;
        const QString caption = QString::fromUtf16(theme->caption);
        // This test must come before the next line, where operator[] adds the caption to the map.
        // The separate list keeps themes in order of first appearance, while the map sorts by
        // caption.
        if (!byTheme.contains(caption)) order << theme;
        if (byTheme[caption].size() < kMaxPerTheme) byTheme[caption] << path;
    }

    QStringList master;
    QSet<QString> usedNames;
    int stamps = 0;
    for (const Theme* theme : order) {
        const QString caption = QString::fromUtf16(theme->caption);
        const QStringList& paths = byTheme[caption];
        // Rounds up: 17 stamps give (17 + 7) / 8 = 3 parts, of 8, 8 and 1.
        const int parts = (static_cast<int>(paths.size()) + kPerCategory - 1) / kPerCategory;
        for (int part = 0; part < parts && master.size() < kMaxCategories; ++part) {
            const int number = static_cast<int>(master.size()) + 1;
            QStringList names;
            QImage strip(kCell * kPerCategory, kCell, QImage::Format_RGB32);
            strip.fill(Qt::white);
            QPainter p(&strip);
            for (int i = 0; i < kPerCategory && part * kPerCategory + i < paths.size(); ++i) {
                const QString path = paths[part * kPerCategory + i];
                QImage img(path);
                if (img.isNull()) continue;
                img = img.convertToFormat(QImage::Format_ARGB32);
                QString name = JapaneseName(path);
                bool lossy = true;
                platform::EncodeCP932(name, &lossy);
                // A name that CP932 cannot hold in full is replaced as well as an empty one.
                if (name.isEmpty() || lossy) name = QFileInfo(path).completeBaseName().left(20);
                QString unique = name;
                // Names are compared in upper case because Windows file names do not tell case
                // apart. If "cat" is taken the next is "cat2", then "cat3".
                for (int k = 2; usedNames.contains(unique.toUpper()); ++k) unique = name + QString::number(k);
                usedNames.insert(unique.toUpper());
                const QString file = unique + QStringLiteral(".PNG");
                Fit(img, kStampSize).save(out + u'/' + file, "PNG");
                // A thumbnail is at most 76 pixels a side, so centring it leaves at least 2 pixels
                // free all round. One of 76 by 50 in the second cell is drawn at x 82, y 15.
                const QImage thumb = Fit(img, kCell - 4);
                p.drawImage(QPoint(i * kCell + (kCell - thumb.width()) / 2, (kCell - thumb.height()) / 2), thumb);
                names << file;
                ++stamps;
            }
            p.end();
            const QString list = QStringLiteral("STL%1.TXT").arg(number, 3, 10, QChar(u'0'));
            const QString stripName = QStringLiteral("STS%1.PNG").arg(number, 3, 10, QChar(u'0'));
            WriteLines(out + u'/' + list, names);
            strip.save(out + u'/' + stripName, "PNG");
            // Parts are numbered from 1 in the caption only when the theme has more than one.
            const QString shown = parts > 1 ? caption + QString::number(part + 1) : caption;
            master << QStringLiteral("\"%1\",\"%2\",\"%3\"").arg(list, stripName, shown);
        }
    }
    // The master is written last, after the lists and strips its lines name.
    if (!WriteLines(out + QStringLiteral("/STPMST.TXT"), master)) return 1;
    std::printf("%d categories, %d stamps\n", static_cast<int>(master.size()), stamps);
    return 0;
}
