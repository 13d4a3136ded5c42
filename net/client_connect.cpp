// CS_connect and CS_close: a blocking connect with a time-out in seconds over
// the non-blocking primitives, waiting only in wait_for_input, and writing
// every failure to the trace log.
#include "net/net.h"

#include "host/zerud32_net.h"
#include "net/deadline.h"
#include "net/tcp_slots.h"
#include "support/support.h"

#include <windows.h>

#include <cstdint>

namespace {

// Each wait ends at a socket event of the thread or after this period.
constexpr int POLL_PERIOD_MS = 1000;

void set_deadline(uint32_t* deadline, int seconds)
{
    *deadline = deadline_after(GetTickCount(), seconds);
}

int deadline_passed(uint32_t deadline)
{
    return deadline_passed_at(deadline, GetTickCount()) ? 1 : 0;
}

} // namespace

int CS_connect(const char* host, int port, int timeout_s)
{
    int handle = TCP_open_client(nullptr, 0, host, port);
    if (handle < 0) {
        log_printf("error %d in CS_connect()\n", handle);
        return -1;
    }
    int result = TCP_enable_events(handle);
    if (result < 0) {
        log_printf("error in CS_connect() : TCP_enable_events() returned %d\n", result);
        TCP_close(handle);
        return -1;
    }
    // The clock starts once the address is resolved and the socket exists.
    uint32_t deadline = 0;
    set_deadline(&deadline, timeout_s);
    for (;;) {
        int status = TCP_status(handle);
        if (status == 0)
            return handle;
        if (status != TCP_IN_PROGRESS) {
            log_printf("error in CS_connect() : TCP_status() returned %d !\n", status);
            TCP_close(handle);
            return -1;
        }
        if (deadline_passed(deadline)) {
            log_printf("error: connect timeout in CS_connect()\n");
            TCP_close(handle);
            return -1;
        }
        wait_for_input(WAIT_SOCKET | WAIT_TIMER, POLL_PERIOD_MS);
    }
}

int CS_close(int handle)
{
    int result = TCP_close(handle);
    if (result == 0)
        return 0;
    log_printf("error %d in CS_close()\n", result);
    return -1;
}
