# Benchmarks of the form layer.
