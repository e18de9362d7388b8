#include "render/chartaxis.h"

#include "platform/basic.h"

#include <cmath>

namespace render {

QString ChartAxisText(double largest) {
    if (!(largest > 0) || !std::isfinite(largest)) return QStringLiteral("0");
    if (largest < 1) return QStringLiteral("1");
    // The digits of the whole part give the axis, so a fraction does not
    // lengthen it and squash the bars.
    const QString digits = QString::number(std::floor(largest), 'f', 0);
    const int lead = digits[0].digitValue();
    const QString zeros(digits.size() - 1, u'0');
    QString axis = QString::number(lead) + zeros;
    if (platform::Val(axis) < largest) axis = QString::number(lead + 1) + zeros;
    return axis;
}

}  // namespace render
