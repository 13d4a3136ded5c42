# Benchmarks of the connection layer.
add_veldra_bench(net_connect net_connect.cpp)
