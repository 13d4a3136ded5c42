// The table of threads that receive the socket events of each message slot.
#include "net/net.h"

std::atomic<std::atomic<uint32_t>*> slot_owner_threads{nullptr};
