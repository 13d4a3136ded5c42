// The connection layer's result codes from Winsock error numbers, as
// functions of plain values (no platform).
#pragma once

// Winsock error numbers that the layer tells apart (checked against the
// platform's own constants where Winsock is included).
constexpr int WSA_DESTINATION_REQUIRED = 10039;  // WSAEDESTADDRREQ
constexpr int WSA_ADDRESS_IN_USE = 10048;        // WSAEADDRINUSE
constexpr int WSA_ADDRESS_NOT_AVAILABLE = 10049; // WSAEADDRNOTAVAIL
constexpr int WSA_NETWORK_DOWN = 10050;          // WSAENETDOWN
constexpr int WSA_NETWORK_UNREACHABLE = 10051;   // WSAENETUNREACH
constexpr int WSA_TIMED_OUT = 10060;             // WSAETIMEDOUT
constexpr int WSA_CONNECTION_REFUSED = 10061;    // WSAECONNREFUSED
constexpr int WSA_HOST_DOWN = 10064;             // WSAEHOSTDOWN
constexpr int WSA_HOST_UNREACHABLE = 10065;      // WSAEHOSTUNREACH

// A positive error number n becomes -n; zero or a negative value (already a
// code of this layer) is returned unchanged, except that 0 becomes -1.
int map_socket_error(int error);

// The result of a connect that failed with this error (other than
// WSAEWOULDBLOCK): address errors, unreachable peers, or the mapped error.
int connect_error_code(int error);

// The result of a bind that failed with this error.
int bind_error_code(int error);
