# Benchmarks of the painter.
add_veldra_bench(paint_form paint_form.cpp)
