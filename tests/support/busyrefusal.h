#pragma once
// The class share refusing to replace a file that other computers hold open:
// every rename onto it is answered EBUSY, the whole busy wait long.
#include <QFile>
#include <QString>
#include <cerrno>
#include <functional>

#include "platform/clock.h"
#include "support/callseam.h"

namespace testenv {

class BusyRefusal {
public:
    // `refused` answers for a rename's local target; each refusal moves the
    // fake clock on, so that the busy wait ends.
    BusyRefusal(std::function<bool(const QString& localTarget)> refused, platform::FakeClock& clock)
        : seam_(
              [this, refused = std::move(refused), &clock](Call call, const char*, const char* to) {
                  if (call != Call::Rename || !to || !refused(QFile::decodeName(to))) return 0;
                  ++refusals_;
                  clock.now += 100;
                  return EBUSY;
              },
              true) {}
    int Refusals() const { return refusals_; }

private:
    int refusals_ = 0;
    CallSeam seam_;
};

}  // namespace testenv
