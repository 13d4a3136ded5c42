// Winsock for the benchmarks' own bare sockets.
#pragma once

// Starts Winsock 1.1, or says so and ends the process with exit code 1.
void start_winsock_or_exit();
