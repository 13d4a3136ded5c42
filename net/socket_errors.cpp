// Mapping of Winsock error numbers to the connection layer's codes.
#include "net/socket_errors.h"

#include "net/tcp_slots.h"

// Turns Winsock error numbers into negative results, so that callers can tell failure by the sign:
// connect_error_code and bind_error_code pick out the errors that have codes of their own and
// leave the rest to map_socket_error, where 10054 becomes -10054.
int map_socket_error(int error)
{
    if (error > 0)
        return -error;
    return error == 0 ? -1 : error;
}

int connect_error_code(int error)
{
    switch (error) {
    case WSA_DESTINATION_REQUIRED:
    case WSA_ADDRESS_IN_USE:
    case WSA_ADDRESS_NOT_AVAILABLE:
        return TCP_BAD_ADDRESSES;
    case WSA_NETWORK_DOWN:
    case WSA_NETWORK_UNREACHABLE:
    case WSA_TIMED_OUT:
    case WSA_CONNECTION_REFUSED:
    case WSA_HOST_DOWN:
    case WSA_HOST_UNREACHABLE:
        return TCP_UNREACHABLE;
    default:
        return map_socket_error(error);
    }
}

int bind_error_code(int error)
{
    return error == WSA_ADDRESS_IN_USE ? TCP_ADDRESS_IN_USE : map_socket_error(error);
}
