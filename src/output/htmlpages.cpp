/*
 * Builds the text of the exported pages as lists of lines and writes no file itself. A main page
 * is the head, then one entry per card (ListEntry shows the full picture, LinkEntry a thumbnail
 * that leads to a CardPage), then the foot. Head and foot test the same two flags of
 * HtmlExportInfo, so both must get the same values for the table to be opened and closed together.
 * Links are built by the name functions below, so files must be saved under those same names.
 * MenuPage works apart from these and adds the export's link to an older page.
 */
#include "output/htmlpages.h"

#include <QUrl>

namespace output {

namespace {

const QString kDq = QStringLiteral("\"");
// Five full-width spaces: enough to fill an empty name up to the five characters that InfoBlock
// cuts its labels to.
const QString kPad = QStringLiteral("　　　　　");

// Escapes nothing itself. Callers pass LinkTo results, where a quote has already become %22 and so
// cannot end the attribute early.
QString Quoted(const QString& text) { return kDq + text + kDq; }

// The limit is inclusive: a card width of 700 still gives the 785 table, 701 the wider one.
QString TableHead(const HtmlExportInfo& x) {
    return x.cardWidth <= 700 ? QStringLiteral("<TABLE BORDER=0 WIDTH=785>") : QStringLiteral("<TABLE BORDER=0 WIDTH=970>");
}

// Fills the right-hand cell and also closes the table row, which the caller must have opened.
// Index 0 of the arrays is not used.
QStringList InfoBlock(const HtmlExportInfo& x, const HtmlCard& c) {
    QStringList out{QStringLiteral("<TD>"), QStringLiteral("【メモ】<BR>")};
    for (const QString& line : c.memoLines) out << EscapeHtml(line) + QStringLiteral("<BR>");
    out << QStringLiteral("<p>") << QStringLiteral("【カード情報】<BR>");
    out << QStringLiteral("作成者 ") + EscapeHtml(c.author) + QStringLiteral("<BR>");
    out << QStringLiteral("作成日 ") + EscapeHtml(c.created) + QStringLiteral("<BR>");
    out << QStringLiteral("更新日 ") + EscapeHtml(c.updated) + QStringLiteral("<BR>");
    // A source has no label, so an empty one is left out. Tags and items below depend on their
    // name instead: a named tag without a value still prints its label.
    for (int i = 1; i <= 4; ++i)
        if (!c.sources[i].isEmpty()) out << EscapeHtml(c.sources[i]) + QStringLiteral("<BR>");
    // Padding and then cutting gives labels of equal length: a two-character name gets three wide
    // spaces, a seven-character name loses its last two. Escaping comes after the cut, so an
    // entity such as &amp; is never split.
    for (int i = 1; i <= 4; ++i)
        if (!x.tagNames[i].isEmpty())
            out << EscapeHtml((x.tagNames[i] + kPad).left(5)) + EscapeHtml(c.tags[i]) + QStringLiteral("<BR>");
    for (int i = 1; i <= 4; ++i)
        if (!x.itemNames[i].isEmpty())
            out << EscapeHtml((x.itemNames[i] + kPad).left(5)) + EscapeHtml(c.items[i]) + QStringLiteral("<BR>");
    out << QStringLiteral("</TD></TR>");
    return out;
}

// The title is joined on after arg() has run, so a "%1" inside a title stays as typed.
QString NumberLine(const HtmlCard& c) {
    return QStringLiteral("資料 No.%1   ").arg(c.k) + EscapeHtml(c.title);
}

}  // namespace

QString EscapeHtml(const QString& text) { return text.toHtmlEscaped(); }

// The result is plain ASCII, so fromLatin1 loses nothing. A slash is encoded too, so this takes a
// bare file name, not a path: "a #1.png" becomes "a%20%231.png".
QString LinkTo(const QString& fileName) { return QString::fromLatin1(QUrl::toPercentEncoding(fileName)); }

// arg() is applied to the literal alone, so a percent sign in the base is left untouched. With
// base "abc" and k = 3 the names are abc_img3.png, abc_img3M.png and abc_3.HTML. They are raw file
// names; links need LinkTo as well.
QString PictureName(const HtmlExportInfo& x, int k) { return x.base + QStringLiteral("_img%1.png").arg(k); }
QString ThumbnailName(const HtmlExportInfo& x, int k) { return x.base + QStringLiteral("_img%1M.png").arg(k); }
QString CardPageName(const HtmlExportInfo& x, int k) { return x.base + QStringLiteral("_%1.HTML").arg(k); }
QString SoundCopyName(const HtmlExportInfo& x, int k, const QString& soundName) {
    // The last dot counts: "a.b.wav" gives ".wav". A name without a dot gives a copy without an
    // extension.
    const qsizetype dot = soundName.lastIndexOf(u'.');
    return x.base + QStringLiteral("_snd%1").arg(k) + (dot < 0 ? QString() : soundName.mid(dot));
}

// The stamp is the one text put in unescaped, so it must hold no markup. The head ends inside an
// open element, in which the entries then stand.
QStringList MainPageHead(const HtmlExportInfo& x) {
    const QString title = EscapeHtml(x.fileTitle);
    QStringList out{QStringLiteral("<HTML>"), QStringLiteral("<HEAD><TITLE>") + title + QStringLiteral("</TITLE></HEAD>"),
                    QStringLiteral("<BODY BGCOLOR=\"#0C0FFFF\" text=\"#0\">"), QStringLiteral("<center>"),
                    QStringLiteral("<H2>*** ") + title + QStringLiteral(" ***</H2>")};
    if (!x.subtitle.isEmpty()) out << QStringLiteral("<H3>") + EscapeHtml(x.subtitle) + QStringLiteral("</H3>");
    out << QStringLiteral("</center>");
    if (!x.userName.isEmpty())
        out << QStringLiteral("<P ALIGN=RIGHT>作成者　　") + EscapeHtml(x.userName) + QStringLiteral("<br>作成日時　") +
                   x.stamp + QStringLiteral("</P>");
    else
        out << QStringLiteral("<P ALIGN=RIGHT>作成日時　") + x.stamp + QStringLiteral("</P>");
    out << QStringLiteral("<HR>");
    out << ((x.listPage && x.database) ? TableHead(x) : QStringLiteral("<center>"));
    return out;
}

// For a database file the entry is a table row, so it belongs on a page whose head opened the
// table, that is with listPage set. For other files it is a run of plain lines.
QStringList ListEntry(const HtmlExportInfo& x, const HtmlCard& c) {
    QStringList out;
    if (x.database) out << QStringLiteral("<TR><TD><TH WIDTH=%1 VALIGN=\"TOP\">").arg(x.cardWidth + 2);
    out << NumberLine(c) + QStringLiteral("<BR>");
    out << QStringLiteral("<IMG src=") + Quoted(LinkTo(PictureName(x, c.k))) + QStringLiteral(" width=96%><br>");
    if (x.database) out << QStringLiteral("</TH></TD>") << InfoBlock(x, c);
    // The link takes soundName as it stands, so it must already be the name of the file in the
    // page folder.
    if (!c.soundName.isEmpty())
        out << QStringLiteral("<A HREF=") + Quoted(LinkTo(c.soundName)) + QStringLiteral(">【音ボタン】</A>");
    out << QStringLiteral("<BR>");
    return out;
}

// The anchor opens in the first line and closes in the third, so thumbnail and caption are both
// clickable.
QStringList LinkEntry(const HtmlExportInfo& x, const HtmlCard& c) {
    return {QStringLiteral("<A HREF=") + Quoted(LinkTo(CardPageName(x, c.k))) + QStringLiteral(">"),
            QStringLiteral("<IMG src=") + Quoted(LinkTo(ThumbnailName(x, c.k))) + QStringLiteral(">"),
            QStringLiteral("　　　") + NumberLine(c) + QStringLiteral("</A><BR>"), QStringLiteral("<BR>")};
}

QStringList MainPageFoot(const HtmlExportInfo& x) {
    QStringList out;
    if (x.listPage && x.database) out << QStringLiteral("</TABLE>");
    out << QStringLiteral("</center>") << QStringLiteral("<HR>")
        << QStringLiteral("<P ALIGN=RIGHT><A HREF=\"kpomenu.html\">メニューへ戻る　　</A></P><BR>")
        << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return out;
}

// Here n is the highest card number of the export. Neighbours are linked as k - 1 and k + 1, so
// the numbers must run from 1 without gaps: with n = 3, card 1 has only a next link, card 2 both,
// card 3 only the way back.
QStringList CardPage(const HtmlExportInfo& x, const HtmlCard& c, int n) {
    const QString title = EscapeHtml(x.fileTitle) + QStringLiteral("[%1]").arg(c.k);
    QStringList out{QStringLiteral("<HTML>")};
    if (!c.soundName.isEmpty())
        out << QStringLiteral("<HEAD><TITLE>") + title + QStringLiteral("</TITLE><BGSOUND SRC=") +
                   Quoted(LinkTo(c.soundName)) + QStringLiteral("></HEAD>");
    else
        out << QStringLiteral("<HEAD><TITLE>") + title + QStringLiteral("</TITLE></HEAD>");
    out << QStringLiteral("<BODY BGCOLOR=\"#0C0FFFF\"text=\"#0\">");
    if (!c.title.isEmpty())
        out << QStringLiteral("<center><H2>*** ") + EscapeHtml(c.title) + QStringLiteral(" ***<BR></H2></center>");
    out << QStringLiteral("<A HREF=") + Quoted(LinkTo(x.pageName)) + QStringLiteral(">カード一覧へ戻る</A>");
    if (c.k > 1)
        out << QStringLiteral("　　<A HREF=") + Quoted(LinkTo(CardPageName(x, c.k - 1))) + QStringLiteral(">前のカード</A>");
    if (c.k < n)
        out << QStringLiteral("　　<A HREF=") + Quoted(LinkTo(CardPageName(x, c.k + 1))) + QStringLiteral(">次のカード</A>");
    out << QStringLiteral("<br>") << QStringLiteral("<center>");
    // Each card page holds its own one-row table: this opens the row, InfoBlock ends it, and the
    // table is closed right after.
    if (x.database) out << TableHead(x) << QStringLiteral("<TR><TD><TH WIDTH=%1 VALIGN=\"TOP\">").arg(x.cardWidth);
    out << NumberLine(c) + QStringLiteral("<BR>");
    out << QStringLiteral("<IMG src=") + Quoted(LinkTo(PictureName(x, c.k))) + QStringLiteral(" width=96%>");
    if (x.database) out << QStringLiteral("</TH></TD>") << InfoBlock(x, c) << QStringLiteral("</TABLE>");
    out << QStringLiteral("</center>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return out;
}

// The exists flag decides, not whether old is empty: a page that exists but has no lines gets just
// the entry.
QStringList MenuPage(const QStringList& old, bool exists, const HtmlExportInfo& x, const QString& schoolClassName) {
    const QString entry = QStringLiteral("　　　　<A HREF=") + Quoted(LinkTo(x.pageName)) + QStringLiteral(">〇") +
                          EscapeHtml(x.fileTitle) + QStringLiteral("</A><BR>");
    if (!exists) {
        const QString cls = EscapeHtml(schoolClassName);
        // The rules must stay lines of exactly "<HR>", since a later export looks for them. The
        // one above the entries comes before any link and is passed over; the one below them marks
        // where the next entry goes.
        return {QStringLiteral("<HTML>"),
                // Without a school and class the title has no "の" part either.
                QStringLiteral("<HEAD><TITLE>") +
                    (cls.isEmpty() ? QStringLiteral("資料発表コーナー")
                                   : cls + QStringLiteral("の発表コーナー")) +
                    QStringLiteral("</TITLE></HEAD>"),
                QStringLiteral("<BODY BGCOLOR=\"#0C0FFFF\"text=\"#0\">"),
                QStringLiteral("<center><font size=+3>"),
                cls.isEmpty() ? QStringLiteral("＜＜＜資料発表コーナー＞＞＞<BR></font><BR><BR>")
                              : cls + QStringLiteral("の発表コーナー<BR></font><BR><BR>"),
                QStringLiteral("</center>"),
                QStringLiteral("<P ALIGN=RIGHT>作成日時　") + x.stamp + QStringLiteral("<BR></P>"),
                QStringLiteral("<HR>"),
                QStringLiteral("【発表資料】<br><BR>"),
                entry,
                QStringLiteral("<HR>"),
                QStringLiteral("</BODY>")};
    }
    QStringList out;
    bool armed = false, inserted = false;
    for (const QString& line : old) {
        if (line.contains(QStringLiteral("<A "))) armed = true;
        // A link arms the search and the next rule takes the entry, so a new entry lands below the
        // older ones. The whole line must match; a rule with other text or spaces on its line is
        // not seen.
        if (armed && line == QStringLiteral("<HR>")) {
            out << entry;
            armed = false;
            inserted = true;
        }
        out << line;
    }
    // With no rule after a link the entry goes at the very end, so the export still gets its link.
    if (!inserted) out << entry;
    return out;
}

}  // namespace output
