# Benchmarks of the connection layer.
add_veldra_bench(net_connect net_connect.cpp bench_winsock.cpp
                 ${PROJECT_SOURCE_DIR}/tests/net/loopback_sockets.cpp)
add_veldra_bench(remote_connect remote_connect.cpp bench_winsock.cpp)
