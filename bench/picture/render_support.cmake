# Shared by the renderer's tests and benchmarks: sample pictures, the plain way of drawing them,
# and a GLUT window set up as the backend sets up its own. Included from both places, made once.
include_guard(GLOBAL)

add_library(picture_render_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/sample_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_window.cpp)
# The layer's internal headers (binding, draw list, renderer): these reach inside it.
target_include_directories(picture_render_support
  PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/picture/src ${GLUT_HEADER_DIR})
target_link_libraries(picture_render_support PUBLIC quorlane::picture)
quorlane_target_options(picture_render_support)
