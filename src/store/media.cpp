#include "store/media.h"

#include <cerrno>

#include "platform/basic.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "store/card.h"
#include "store/parser.h"
#include "store/state.h"
#include "store/tables.h"

namespace store {

namespace {

// Where one copier takes each kind of medium from and puts it to.
struct Route {
    QString backgroundFrom, backgroundTo;
    QString own1From, own1To;          // "1:" pictures, the file's IMG1\ folder
    QString own2From, own2To;          // "2:" pictures, IMG2\ folder
    QString picturesFrom, picturesTo;  // pictures without prefix, the shared IMG\ folder
    QString ownMediaFrom, ownMediaTo;  // "1:" sounds and videos, MMDRV1\ folder
    QString mediaFrom, mediaTo;        // other sounds and videos, the shared MMDRV\ folder
    bool skipSamePath = false;
};

// The text between the first and the second "'"; false when there is none.
bool QuotedName(const QString& line, QString& name, qsizetype* closing = nullptr) {
    const qsizetype open = line.indexOf(u'\'');
    if (open < 0) return false;
    const qsizetype close = line.indexOf(u'\'', open + 1);
    if (close < 0) return false;
    name = line.mid(open + 1, close - open - 1);
    if (closing) *closing = close;
    return true;
}

bool SamePath(const QString& a, const QString& b) { return platform::LocalPath(a) == platform::LocalPath(b); }

// A file opened from a class file, or written by another program, may lack
// a media folder until something is put in it: the folder is made when a
// copy into it first fails for want of it, and the copy tried once more.
// Another copy of the program may make the same folder meanwhile: one that
// stands, whoever made it, takes the medium.
bool CopyMakingFolder(const QString& from, const QString& toFolder, const QString& to) {
    platform::CopyFailure why;
    if (platform::CopyFileResult(from, to, {}, &why) == platform::WriteResult::Ok) return true;
    if (why.source || why.error != ENOENT) return false;
    QString folder = toFolder;
    if (folder.endsWith(u'\\')) folder.chop(1);
    return platform::MakeFolderIfMissing(folder) && platform::CopyFile(from, to);
}

class MediaCopier {
public:
    explicit MediaCopier(const Route& route) : r_(route) {}

    QStringList Run() {
        // An own background picture; a stock one ("back" + three digits + ".PNG") is everywhere.
        const QString background = card.CardBackground;
        if (!background.isEmpty() && platform::Val(background.mid(4, 3)) == 0)
            CopyReplacing(r_.backgroundFrom, r_.backgroundTo, background, background);

        for (int i = 1; i <= card.CardLineCount; ++i) {
            const QString& line = card.CardLines[i];
            const int kind = LineKind(line);
            const bool picture = kind == int(KeywordCode::PicturePart) || kind == int(KeywordCode::MovingStamp) ||
                                 kind == int(KeywordCode::PictureMove);
            const bool media = kind == int(KeywordCode::Sound) || kind == int(KeywordCode::Video);
            if (!picture && !media) continue;
            QString name;
            if (!QuotedName(line, name)) {
                failed_.append(line);
                continue;
            }
            if (picture) CopyPicture(name);
            else CopySoundOrVideo(name);
        }

        if (card.GameLineCount != 0) {
            QString name;
            if (QuotedName(card.GameLines[2], name)) CopyPicture(name);
            else failed_.append(card.GameLines[2]);
        }

        for (int i = 1; i <= card.LinkButtonCount; ++i) {
            const QString& line = card.LinkButtons[i];
            QString name;
            qsizetype closing = 0;
            if (line.isEmpty() || !QuotedName(line, name, &closing)) continue;
            const qsizetype comma = line.indexOf(u',', closing);
            ParseFieldsOf(line, comma >= 0 ? int(comma) + 2 : 1);
            if (parser.ParsedCount >= 1 && parser.ParsedValues[1] == 5) CopyPicture(name);
        }
        return failed_;
    }

private:
    // A name from a card line becomes a path only when it is one plain file
    // name; anything else counts as a missing medium.
    bool Usable(const QString& file, const QString& name) {
        if (platform::IsPlainName(file)) return true;
        failed_.append(name);
        return false;
    }

    void CopyReplacing(const QString& fromFolder, const QString& toFolder, const QString& file, const QString& name) {
        if (!Usable(file, name)) return;
        const QString from = platform::JoinPath(fromFolder, file);
        const QString to = platform::JoinPath(toFolder, file);
        if (r_.skipSamePath && SamePath(from, to)) return;
        if (!CopyMakingFolder(from, toFolder, to)) failed_.append(name);
    }

    // A picture already at the destination stays as it is: other files of
    // the shared folder may show it.
    bool CopyKeeping(const QString& fromFolder, const QString& toFolder, const QString& file) {
        const QString from = platform::JoinPath(fromFolder, file);
        const QString to = platform::JoinPath(toFolder, file);
        if (r_.skipSamePath && SamePath(from, to)) return true;
        if (platform::FileExists(to)) return true;
        return CopyMakingFolder(from, toFolder, to);
    }

    void CopyPicture(const QString& name) {
        if (name.startsWith(QStringLiteral("STP:"))) return;  // the stamp library is in every installation
        QString fromFolder = r_.picturesFrom, toFolder = r_.picturesTo, file = name;
        if (name.startsWith(QStringLiteral("1:"))) {
            fromFolder = r_.own1From, toFolder = r_.own1To, file = name.mid(2);
        } else if (name.startsWith(QStringLiteral("2:"))) {
            fromFolder = r_.own2From, toFolder = r_.own2To, file = name.mid(2);
        }
        if (!Usable(file, name)) return;
        if (CopyKeeping(fromFolder, toFolder, file)) return;
        // The picture loader also finds a picture under its split-kana name;
        // such a file travels under that name.
        const QString split = SplitVoicedKana(file);
        if (split != file && CopyKeeping(fromFolder, toFolder, split)) return;
        failed_.append(name);
    }

    void CopySoundOrVideo(const QString& name) {
        if (name.startsWith(QStringLiteral("1:"))) CopyReplacing(r_.ownMediaFrom, r_.ownMediaTo, name.mid(2), name);
        else CopyReplacing(r_.mediaFrom, r_.mediaTo, name, name);
    }

    const Route& r_;
    QStringList failed_;
};

// Open file -> another place whose folders are `base` (shared IMG\, MMDRV\)
// and `file` (the file's own IMG1\, IMG2\, MMDRV1\).
Route Outward(const QString& base, const QString& file) {
    Route r;
    r.backgroundFrom = folders.ImageFolder;
    r.backgroundTo = base + QStringLiteral("IMG\\");
    r.own1From = folders.FileFolder + QStringLiteral("IMG1\\");
    r.own1To = file + QStringLiteral("IMG1\\");
    r.own2From = folders.FileFolder + QStringLiteral("IMG2\\");
    r.own2To = file + QStringLiteral("IMG2\\");
    r.picturesFrom = folders.ImageFolder;
    r.picturesTo = base + QStringLiteral("IMG\\");
    r.ownMediaFrom = folders.FileFolder + QStringLiteral("MMDRV1\\");
    r.ownMediaTo = file + QStringLiteral("MMDRV1\\");
    r.mediaFrom = folders.MediaFolder;
    r.mediaTo = base + QStringLiteral("MMDRV\\");
    return r;
}

Route Inward(const QString& base, const QString& file) {
    const Route out = Outward(base, file);
    Route r;
    r.backgroundFrom = out.backgroundTo, r.backgroundTo = out.backgroundFrom;
    r.own1From = out.own1To, r.own1To = out.own1From;
    r.own2From = out.own2To, r.own2To = out.own2From;
    r.picturesFrom = out.picturesTo, r.picturesTo = out.picturesFrom;
    r.ownMediaFrom = out.ownMediaTo, r.ownMediaTo = out.ownMediaFrom;
    r.mediaFrom = out.mediaTo, r.mediaTo = out.mediaFrom;
    return r;
}

QStringList Copy(const Route& route) { return MediaCopier(route).Run(); }

}  // namespace

QStringList CopyCardMediaToTarget() { return Copy(Outward(target.TargetBaseFolder, target.TargetFileFolder)); }

QStringList CopyCardMediaForArchive() {
    Route r = Outward(target.TargetBaseFolder, target.TargetFileFolder);
    r.backgroundTo = folders.WorkFolder + u'\\';
    return Copy(r);
}

QStringList CopyCardMediaToScrapbook() { return Copy(Outward(folders.ScrapbookFolder, folders.ScrapbookFolder)); }

QStringList CopyCardMediaFromScrapbook() { return Copy(Inward(folders.ScrapbookFolder, folders.ScrapbookFolder)); }

QStringList CopyCardMediaFromTarget() {
    Route r = Inward(target.TargetBaseFolder, target.TargetFileFolder);
    r.skipSamePath = true;
    return Copy(r);
}

QString SplitVoicedKana(const QString& name) {
    static const QString voiced = QStringLiteral(
        "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ");
    static const QString base = QStringLiteral(
        "かきくけこさしすせそたちつてとはひふへほはひふへほカキクケコサシスセソタチツテトハヒフヘホハヒフヘホ");
    QString out;
    out.reserve(name.size() * 2);
    for (QChar c : name) {
        const qsizetype p = voiced.indexOf(c);  // 0-based: 20..24 and 45..49 are the p-sounds
        if (p < 0) {
            out += c;
            continue;
        }
        out += base.at(p);
        out += ((p >= 20 && p <= 24) || p >= 45) ? QStringLiteral("ﾟ") : QStringLiteral("ﾞ");
    }
    return out;
}

}  // namespace store
