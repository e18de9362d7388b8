#pragma once
// The value axis of a chart: its top value as the chart prints it.
#include <QString>

namespace render {

// The top of the value axis for the largest value of a chart: the leading
// digit of the value's whole part followed by zeros, raised by one in that
// digit when it stays below the value (345 gives "400", 95 gives "100",
// 7 gives "7", 3.5 gives "4"). A value between 0 and 1 gives "1"; no
// positive value gives "0", which has no scale.
QString ChartAxisText(double largest);

}  // namespace render
