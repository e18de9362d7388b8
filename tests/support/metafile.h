#pragma once
// Windows metafiles written record by record, for the picture loader's tests
// and the fuzz seeds.
#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QtEndian>
#include <algorithm>
#include <initializer_list>

namespace test_wmf {

class Metafile {
public:
    void WindowOrigin(int x, int y) { Record(0x020B, {y, x}); }
    void WindowExtent(int w, int h) { Record(0x020C, {h, w}); }
    // Objects take the next slot: none is ever deleted here.
    int Brush(QRgb c) {
        Record(0x02FC, {0, Low(c), High(c), 0});
        return objects_++;
    }
    int Pen(QRgb c, int width) {
        Record(0x02FA, {0, width, 0, Low(c), High(c)});
        return objects_++;
    }
    // `face` in the bytes the metafile holds (CP932 for a Japanese name).
    int Font(int height, const char* face, int charset = 0) {
        QByteArray tail(
            8, '\0');  // italic, underline, strike-out, charset, precisions, quality, pitch
        tail[3] = char(charset);
        tail += QByteArray(face).leftJustified(32, '\0', true);
        Record(0x02FB, {-height, 0, 0, 0, 400}, tail);
        return objects_++;
    }
    void Select(int object) { Record(0x012D, {object}); }
    void TextColour(QRgb c) { Record(0x0209, {Low(c), High(c)}); }
    void TransparentText() { Record(0x0102, {1}); }
    void Rectangle(int l, int t, int r, int b) { Record(0x041B, {b, r, t, l}); }
    void Ellipse(int l, int t, int r, int b) { Record(0x0418, {b, r, t, l}); }
    void Text(int x, int y, const QByteArray& text) {
        QByteArray tail = text;
        if (tail.size() % 2) tail += '\0';
        Words(tail, {y, x});
        Record(0x0521, {int(text.size())}, tail);
    }
    // Text with the advance of each byte, as office programs write it.
    void TextWithAdvances(int x, int y, const QByteArray& text, const QList<int>& advances) {
        QByteArray tail = text;
        if (tail.size() % 2) tail += '\0';
        for (int a : advances) Words(tail, {a});
        Record(0x0A32, {y, x, int(text.size()), 0}, tail);
    }
    // Any record, for damaged files.
    void Record(int function, std::initializer_list<int> words, const QByteArray& tail = {}) {
        QByteArray body;
        Words(body, words);
        body += tail;
        const quint32 size = 3 + quint32(body.size() / 2);
        maxRecord_ = std::max(maxRecord_, size);
        Put32(records_, size);
        Put16(records_, quint16(function));
        records_ += body;
    }

    QByteArray Plain() const {
        QByteArray end;
        Put32(end, 3);
        Put16(end, 0);
        QByteArray out;
        Put16(out, 1);       // on disk
        Put16(out, 9);       // header words
        Put16(out, 0x0300);  // Windows 3.0
        Put32(out, quint32((18 + records_.size() + end.size()) / 2));
        Put16(out, quint16(objects_));
        Put32(out, maxRecord_);
        Put16(out, 0);
        return out + records_ + end;
    }
    QByteArray Placeable(int l, int t, int r, int b, int unitsPerInch) const {
        QByteArray head;
        Put32(head, 0x9AC6CDD7u);
        for (int w : {0, l, t, r, b, unitsPerInch, 0, 0}) Put16(head, quint16(w));
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2) sum ^= qFromLittleEndian<quint16>(head.constData() + i);
        Put16(head, sum);
        return head + Plain();
    }

private:
    static int Low(QRgb c) { return qRed(c) | (qGreen(c) << 8); }
    static int High(QRgb c) { return qBlue(c); }
    static void Put16(QByteArray& b, quint16 v) {
        char d[2];
        qToLittleEndian(v, d);
        b.append(d, 2);
    }
    static void Put32(QByteArray& b, quint32 v) {
        char d[4];
        qToLittleEndian(v, d);
        b.append(d, 4);
    }
    static void Words(QByteArray& b, std::initializer_list<int> words) {
        for (int w : words) Put16(b, quint16(w));
    }

    QByteArray records_;
    int objects_ = 0;
    quint32 maxRecord_ = 3;
};

}  // namespace test_wmf
