# Benchmarks of the connection layer.
