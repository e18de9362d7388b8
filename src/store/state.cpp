/*
 * Defines the single shared instances and puts them back to their defaults on request; the size
 * check works on the Geometry passed in.
 */
#include "store/state.h"

namespace store {

Folders folders;
OpenFile openFile;
Session session;
Geometry geometry;
Target target;

void ResetSharedState() {
    folders = Folders{};
    openFile = OpenFile{};
    session = Session{};
    geometry = Geometry{};
    target = Target{};
}

bool UsableGeometry(const Geometry& g) {
    constexpr int kMaxScreen = 4096;
    // The sums are taken in int, so two large 16-bit values cannot wrap; the defaults give 8 + 776
    // = 784, within 800.
    return g.ScreenWidth >= 1 && g.ScreenWidth <= kMaxScreen && g.ScreenHeight >= 1 && g.ScreenHeight <= kMaxScreen &&
           g.CardLeft >= 0 && g.CardTop >= 0 && g.CardWidth >= 1 && g.CardHeight >= 1 &&
           g.CardLeft + g.CardWidth <= g.ScreenWidth && g.CardTop + g.CardHeight <= g.ScreenHeight;
}

}  // namespace store
