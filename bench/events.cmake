# Benchmarks of the event layer.
add_veldra_bench(events_key_latency events_key_latency.cpp)
# The same, with each step of a typed key time-stamped.
add_veldra_stamped_bench(events_key_steps events_key_latency.cpp)
