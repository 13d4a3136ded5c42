# Benchmarks of the event layer.
add_veldra_bench(events_key_latency events_key_latency.cpp)
