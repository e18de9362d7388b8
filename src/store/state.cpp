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

}  // namespace store
