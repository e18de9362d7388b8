#pragma once
// The language runtime the stored formats lean on: number reading and
// printing as the files hold them, rounding, date stamps, one random source.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

// Leading number of a text, 0 when there is none. Blanks anywhere inside the
// number are skipped; "&H" and "&O" read hexadecimal and octal integers.
double Val(const QString& text);

// Number as Str prints it: a leading blank for a number that is not negative,
// no leading zero before a decimal point (" .5"), 15 significant digits.
QString Str(double value);
// The same for a single-precision value (7 significant digits).
QString StrSingle(float value);
// Shortest text of a number without the sign blank (what concatenation gives).
QString NumText(double value);
QString NumTextSingle(float value);

// A number on a line of its own as the files hold it: " 800 ".
QString NumberLine(double value);

// Rounding of a real number to an integer: half goes to the even neighbour.
int64_t RoundHalfEven(double value);
int16_t CInt(double value);  // rounded and kept to 16 bits (wraps as the files expect)
int32_t CLng(double value);

// Integer division of two reals: both rounded first, then truncated toward zero.
// Division by zero gives 0 (the callers guard the cases that matter).
int64_t IntDiv(double a, double b);
double Int(double value);  // floor
double Fix(double value);  // toward zero

// Clock: tests replace it so that stamps are fixed.
using NowFunction = std::function<QDateTime()>;
void SetNowFunction(NowFunction now);  // empty restores the system clock
QDateTime Now();
QString DateText();  // "yyyy/MM/dd"
QString TimeText();  // "hh:mm:ss"
// A card stamp: the date, a blank and the time in angle brackets.
QString CardStamp();

// One random source, seeded once at start-up.
void Randomize(uint32_t seed);
double Rnd();  // in [0, 1)

}  // namespace platform
