#pragma once
// The lines of the HTML export's pages. Every text taken from a card, the file
// or the user is escaped; file names are linked relative to the page folder,
// where every file of an export lies.
#include <QString>
#include <QStringList>
#include <array>

namespace output {

// & < > " as entities.
QString EscapeHtml(const QString& text);
// A file name of the page folder as a link: percent-encoded, so that no
// character of the name can change the link.
QString LinkTo(const QString& fileName);

// What one exported card shows.
struct HtmlCard {
    int k = 0;                      // running number of the marked card
    QString title;
    QString author, created, updated;
    std::array<QString, 5> sources, tags, items;  // 1..4
    QStringList memoLines;          // the memo cut to the page width
    QString soundName;              // sound copied beside the pages; empty for none
};

// What all pages of one export share.
struct HtmlExportInfo {
    QString fileTitle, subtitle, userName, stamp;  // stamp: "mm-dd-yyyy hh:mm:ss"
    QString pageName;       // the main page's file name
    QString base;           // file-name base of pictures and card pages
    bool database = false;  // a database file: tables with memo and card information
    bool listPage = true;   // one list page; else a page per card
    int cardWidth = 0;
    std::array<QString, 5> tagNames, itemNames;  // 1..4
};

QString PictureName(const HtmlExportInfo& x, int k);    // base_img<k>.png
QString ThumbnailName(const HtmlExportInfo& x, int k);  // base_img<k>M.png
QString CardPageName(const HtmlExportInfo& x, int k);   // base_<k>.HTML
// The copy of card k's sound beside the pages, base_snd<k> with the sound's
// own extension: named after the page as the pictures are, so that another
// export into the folder never takes it over.
QString SoundCopyName(const HtmlExportInfo& x, int k, const QString& soundName);

QStringList MainPageHead(const HtmlExportInfo& x);
QStringList ListEntry(const HtmlExportInfo& x, const HtmlCard& c);
QStringList LinkEntry(const HtmlExportInfo& x, const HtmlCard& c);
QStringList MainPageFoot(const HtmlExportInfo& x);
QStringList CardPage(const HtmlExportInfo& x, const HtmlCard& c, int n);

// The class menu page with this export's entry: `old` is the page as read
// (empty when it is missing); a new page is made with the class name.
QStringList MenuPage(const QStringList& old, bool exists, const HtmlExportInfo& x, const QString& schoolClassName);

}  // namespace output
