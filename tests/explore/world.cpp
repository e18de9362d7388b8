#include "world.h"

#include <QRegularExpression>
#include <QStringList>
#include <random>

#include "platform/locktiming.h"

namespace explore {

Timing TimingAt(int divisor) {
    const int64_t d = divisor < 1 ? 1 : divisor;
    return {platform::kLockStaleMs / d, platform::kLockWaitMs / d, platform::kFreshLookMs / d,
            platform::kBusyRetryMs / d, 1000 / d};
}

void UseTiming(const Timing& t) {
    platform::LockTiming timing;
    timing.staleMs = t.staleMs;
    timing.waitMs = t.waitMs;
    timing.freshLookMs = t.freshLookMs;
    timing.busyRetryMs = t.busyRetryMs;
    platform::SetLockTimingForTest(timing);
}

Schedule PlanSchedule(uint64_t seed, int divisor) {
    std::mt19937_64 rng(seed);
    Schedule s;
    s.seed = seed;
    s.timing = TimingAt(divisor);
    const int machines = 2 + int(rng() % 3);
    for (int m = 1; m <= machines; ++m) {
        MachinePlan p;
        p.number = m;
        p.ops = 3 + int(rng() % 6);
        p.opSeed = rng();
        Faults& f = p.faults;
        f.seed = rng();
        f.slowMs = s.timing.slowMs;
        f.stallMs = s.timing.staleMs;
        f.slowChance = 0.25;
        f.stallChance = 0.012;
        f.refuseChance = 0.06;
        f.vanishChance = 0.06;
        f.holdChance = 0.25;
        f.holdMs = s.timing.busyRetryMs;
        f.lateChance = 0.5;
        if (rng() % 100 < 30) {
            f.killAtCall = 1 + int64_t(rng() % 300);
            f.killAfterCall = rng() % 2;
        } else {
            rng();
            rng();
        }
        s.machines.push_back(p);
    }
    return s;
}

int MailAddressee(const QString& title) {
    static const QRegularExpression mail(QStringLiteral("^mail[0-9]+to([0-9]+)_[0-9]+$"));
    const QRegularExpressionMatch match = mail.match(title);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString ChecksumLine(const QStringList& lines) {
    uint32_t h = 2166136261u;
    for (const QString& line : lines)
        for (const QChar c : line + QStringLiteral("\n")) h = (h ^ c.unicode()) * 16777619u;
    return QStringLiteral("sum %1").arg(h, 8, 16, QChar(u'0'));
}

}  // namespace explore
