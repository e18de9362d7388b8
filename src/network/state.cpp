/*
 * Defines the one shared NetworkState; a reset assigns a default-constructed one.
 */
#include "network/state.h"

namespace network {

NetworkState net;

void ResetNetworkState() { net = NetworkState{}; }

}  // namespace network
