# Each layer is an object library in three variants: NAME for the shipped
# program (optimised across files at link time), NAME_checked, with lock
# ownership checks, for the test programs, and NAME_stamped, the shipped one
# with the step stamps of support/step_stamps.h recorded (but not optimised
# across files), for the step-by-step benchmarks.
# Object libraries keep WinMain in the link whatever the link order.
function(add_layer name)
  foreach(variant "" "_checked" "_stamped")
    add_library(${name}${variant} OBJECT ${ARGN})
    target_include_directories(${name}${variant} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name}${variant} PRIVATE ${VELDRA_WARNINGS} ${VELDRA_LEAN_FLAGS})
    target_compile_definitions(${name}${variant} PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX
                               _WIN32_WINNT=0x0601)
    if(variant STREQUAL "_checked")
      target_compile_definitions(${name}${variant} PUBLIC LOCK_CHECKS)
    elseif(variant STREQUAL "_stamped")
      # Not optimised across files: MinGW's g++ 14 then finds the C library's
      # inline snprintf both in the layers' link-time code and in the
      # benchmark's own objects, and refuses the link.
      target_compile_definitions(${name}${variant} PUBLIC VELDRA_STEP_STAMPS)
    else()
      target_compile_options(${name}${variant} PRIVATE ${VELDRA_SHIPPED_FLAGS})
    endif()
  endforeach()
endfunction()

# Links the layers (plain or checked variant) into a GUI program.
function(link_layers target variant)
  foreach(layer ${ARGN})
    target_link_libraries(${target} PRIVATE ${layer}${variant})
  endforeach()
  target_link_options(${target} PRIVATE -mwindows ${VELDRA_LINK_OPTIONS})
  if(NOT variant STREQUAL "_checked")
    target_link_options(${target} PRIVATE ${VELDRA_SHIPPED_FLAGS})
  endif()
  target_link_libraries(${target} PRIVATE ws2_32 gdi32)
endfunction()

set(VELDRA_LAYERS zerud32 win net support)
