#pragma once
// The file calls of a simulated machine: each call, chosen at random from the
// machine's seed, may be slow, stall past the lock's stale time before,
// inside or after its work (landing late, or answered late), be refused as a
// share refuses a file another machine holds open (EBUSY, EEXIST), lose its
// file right after the open (ENOENT from fstat), or be the call at which the
// machine is killed. A rename, link or exchange may meet a file held open
// elsewhere while the share stalls: refused as busy, the machine's next call
// stalls past the stale time, and the names it touched stay refused as busy
// for the next one or two calls on them within the stall and a while after
// it (an exchange refused while the lock's look stalls and its swap name
// cannot be removed at once: a put given up). A put's own exchange (of a
// file the machine made or linked, not one putting a file back) may be held
// inside: it stalls past the stale time before it lands, its source
// held open meanwhile, so that every other machine's removal or rename of
// that name is refused as busy until it lands (a put a taker cannot take
// off its way, which lands after the taker's own). Every file the machine makes,
// removes or replaces is journalled with the file's identity, so that the
// explorer can tell whose file a removal took.
#include <cstdint>
#include <string>

#include "journal.h"

namespace explore {

struct Faults {
    uint64_t seed = 1;
    int64_t slowMs = 0;          // a slow call takes 0..slowMs
    int64_t stallMs = 0;         // a stall takes stallMs..1.5 stallMs (past the stale time)
    double slowChance = 0;       // per call
    double stallChance = 0;      // per call
    double refuseChance = 0;     // per rename, link or removal
    double vanishChance = 0;     // per fstat
    double holdChance = 0;       // per rename, link or exchange: a file held open (see above)
    int64_t holdMs = 0;          // its names stay refused up to holdMs past the stall
    double lateChance = 0;       // per put's exchange: held inside (see above)
    std::string heldFolder;      // where the machines mark the names held inside
    int64_t killAtCall = 0;      // 0: never
    bool killAfterCall = false;  // the call lands, its answer never comes
    bool trace = false;          // journals every call and what it met
};

// Installs the machine's calls; `journal` lives as long as they do.
void InstallFaults(const Faults& faults, Journal* journal);
// The target of a put another machine holds inside its exchange now (a
// local path), so that a machine may meet it with a change of its own, as a
// classmate's would; empty where there is none.
std::string PutHeldElsewhere();
// Milliseconds that injected slowness and stalls have added so far.
int64_t InjectedMs();
// File calls made so far.
int64_t Calls();

// The identity of a file: device, inode and birth time, so that a number
// given again to a later file names another file.
std::string FileKey(const char* path);

}  // namespace explore
