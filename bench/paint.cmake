# Benchmarks of the painter, over the port checker's own form.
add_veldra_bench(paint_form paint_form.cpp)
target_link_libraries(paint_form PRIVATE app)
