# Benchmarks of the connection layer.
add_veldra_bench(net_connect net_connect.cpp)
add_veldra_bench(remote_connect remote_connect.cpp)
