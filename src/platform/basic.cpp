#include "platform/basic.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace platform {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Collects the characters of a leading number, blanks inside it dropped.
QString LeadingNumber(const QString& text, int& i) {
    const int n = text.size();
    QString digits;
    auto skip = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        digits += text[i++];
        skip();
    }
    bool any = false;
    // Digits with blanks among them, as the runtime reads "1 2 3" as 123.
    auto digitRun = [&] {
        while (i < n) {
            // isDigit also accepts digits of other scripts, so the range check keeps the run to
            // ASCII.
            if (text[i].isDigit() && text[i].unicode() < 128) {
                digits += text[i++];
                any = true;
            } else if (IsBlank(text[i])) {
                ++i;
            } else {
                break;
            }
        }
    };
    digitRun();
    if (i < n && text[i] == u'.') {
        digits += text[i++];
        digitRun();
    }
    // A sign or a point without a digit is no number: "-." gives an empty string.
    if (!any) return QString();
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        // The exponent is read ahead with j, and i moves only once a digit is found, so "5E+"
        // yields 5 and leaves i at the E.
        int j = i + 1;
        QString exp = QStringLiteral("e");
        while (j < n && IsBlank(text[j])) ++j;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) exp += text[j++];
        bool expDigits = false;
        while (j < n && ((text[j].isDigit() && text[j].unicode() < 128) || IsBlank(text[j]))) {
            if (!IsBlank(text[j])) {
                exp += text[j];
                expDigits = true;
            }
            ++j;
        }
        if (expDigits) {
            digits += exp;
            i = j;
        }
    }
    return digits;
}

// Formats with the given significant digits the way Str does.
QString FormatSignificant(double value, int digits) {
    // Negative zero compares equal too and so prints without a sign.
    if (value == 0) return QStringLiteral("0");
    if (std::isnan(value) || std::isinf(value)) return QStringLiteral("0");
    char buf[64];
    // One digit stands before the point, hence digits - 1. Rounding happens here, so a carry is
    // already in the exponent: 9.99 at two digits gives 1.0e+01.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    // buf: [-]d.ddddde[+-]xx
    QString s = QString::fromLatin1(buf);
    const bool negative = s.startsWith(u'-');
    if (negative) s.remove(0, 1);
    const int ePos = s.indexOf(u'e');
    QString mantissa = s.left(ePos);
    const int exponent = s.mid(ePos + 1).toInt();
    mantissa.remove(u'.');
    while (mantissa.size() > 1 && mantissa.endsWith(u'0')) mantissa.chop(1);
    QString out;
    // With 15 digits, 1E+14 is still written out in full and 1E+15 is not; at the small end .0001
    // is plain and 1E-05 is not.
    if (exponent >= digits || exponent < -4) {
        // Scientific form: 1.5E+16, 1E-20
        out = mantissa.left(1);
        if (mantissa.size() > 1) out += u'.' + mantissa.mid(1);
        out += u'E';
        out += exponent < 0 ? u'-' : u'+';
        out += QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (exponent < 0) {
        // For .05 the exponent is -2, which puts one zero before the mantissa "5".
        out = u'.' + QString(-exponent - 1, u'0') + mantissa;
    } else if (mantissa.size() <= exponent + 1) {
        // For 800 the mantissa is "8" and the exponent 2, so two zeros are put back.
        out = mantissa + QString(exponent + 1 - mantissa.size(), u'0');
    } else {
        out = mantissa.left(exponent + 1) + u'.' + mantissa.mid(exponent + 1);
    }
    return negative ? u'-' + out : out;
}

NowFunction& NowHook() {
    static NowFunction hook;
    return hook;
}

std::mt19937& RandomEngine() {
    // The fixed seed makes every run draw the same sequence until Randomize is called.
    static std::mt19937 engine(12345u);
    return engine;
}

}  // namespace

double Val(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    if (i + 1 < n && text[i] == u'&') {
        const QChar kind = text[i + 1].toUpper();
        int base = 0;
        int j = i + 2;
        if (kind == u'H') base = 16;
        else if (kind == u'O') base = 8;
        else if (text[i + 1].isDigit()) {
            // A digit right after "&" means octal and is itself part of the number, so j steps
            // back onto it: "&17" is 15.
            base = 8;
            j = i + 1;
        }
        if (base) {
            QString digits;
            while (j < n) {
                const QChar c = text[j];
                const int d = c.unicode() < 128 ? QString(c).toInt(nullptr, 16) : -1;
                const bool ok = c.unicode() < 128 && (c.isDigit() || (base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F'));
                if (!ok || d >= base) break;
                digits += c;
                ++j;
            }
            if (digits.isEmpty()) return 0;
            bool ok = false;
            const qulonglong v = digits.toULongLong(&ok, base);
            if (!ok) return 0;
            // Short hexadecimal numbers are 16- or 32-bit signed, as the runtime reads them.
            if (digits.size() <= 4) return static_cast<int16_t>(v & 0xFFFF);
            // The count of digits written decides, leading zeros included: "&HFFFF" is -1 but
            // "&H0FFFF" is 65535.
            if (digits.size() <= 8) return static_cast<int32_t>(v & 0xFFFFFFFF);
            return static_cast<double>(v);
        }
    }
    const QString number = LeadingNumber(text, i);
    if (number.isEmpty()) return 0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0;
}

QString NumText(double value) { return FormatSignificant(value, 15); }
// Seven digits hide the tail that widening exposes: 0.1f would print as .100000001490116 with 15.
QString NumTextSingle(float value) { return FormatSignificant(static_cast<double>(value), 7); }

QString Str(double value) {
    const QString t = NumText(value);
    return t.startsWith(u'-') ? t : u' ' + t;
}

QString StrSingle(float value) {
    const QString t = NumTextSingle(value);
    return t.startsWith(u'-') ? t : u' ' + t;
}

QString NumberLine(double value) { return Str(value) + u' '; }

int64_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // default mode rounds half to even
    // A number from a file may lie beyond 64 bits: it is held at the end of the range.
    if (r >= 0x1p63) return std::numeric_limits<int64_t>::max();
    // The lower bound itself fits in 64 bits, so this test is strict while the upper one is not.
    if (r < -0x1p63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

// Wrapping keeps the low 16 bits: 40000 becomes -25536.
int16_t CInt(double value) { return static_cast<int16_t>(RoundHalfEven(value)); }
int32_t CLng(double value) { return static_cast<int32_t>(RoundHalfEven(value)); }

int64_t IntDiv(double a, double b) {
    const int64_t ia = RoundHalfEven(a);
    const int64_t ib = RoundHalfEven(b);
    if (ib == 0) return 0;
    // The lowest value has no positive counterpart, and dividing it by -1 would overflow, so the
    // result is held at the maximum.
    if (ib == -1) return ia == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -ia;
    return ia / ib;
}

// These differ below zero: for -1.5 Int gives -2 and Fix gives -1.
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

void SetNowFunction(NowFunction now) { NowHook() = std::move(now); }

QDateTime Now() { return NowHook() ? NowHook()() : QDateTime::currentDateTime(); }

QString DateText() { return Now().toString(QStringLiteral("yyyy/MM/dd")); }
QString TimeText() { return Now().toString(QStringLiteral("HH:mm:ss")); }

QString CardStamp() {
    // The clock is read once, so date and time cannot fall on different sides of midnight.
    const QDateTime now = Now();
    return now.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" <") +
           now.toString(QStringLiteral("HH:mm:ss")) + u'>';
}

void Randomize(uint32_t seed) { RandomEngine().seed(seed); }

double Rnd() {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return d(RandomEngine());
}

}  // namespace platform
