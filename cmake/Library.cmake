# The library: one shared object built from core/, prompt/, views/, settings/, kit/ and the
# header-only sdk/. It never includes anything from sim/.
file(GLOB VANTLE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/core/*.cpp
  ${CMAKE_SOURCE_DIR}/settings/*.cpp
  ${CMAKE_SOURCE_DIR}/kit/*.cpp
  ${CMAKE_SOURCE_DIR}/prompt/*.cpp
  ${CMAKE_SOURCE_DIR}/views/*.cpp)
set(VANTLE_SOURCES ${VANTLE_SOURCES} CACHE INTERNAL "library sources")

add_library(Vantle SHARED ${VANTLE_SOURCES})
target_include_directories(Vantle PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/sdk)
target_compile_options(Vantle PRIVATE -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden)
# Every symbol must resolve at link time. Sanitized builds leave the sanitizer
# runtime's symbols to the executable, which links it.
if(NOT VANTLE_SANITIZE)
  target_link_options(Vantle PRIVATE -Wl,--no-undefined)
endif()
# On the device the library links the runtime, the system library, Foundation,
# the hooking loader and the kit; in the simulator all but the kit are the
# simulated device. The kit is linked for its load command alone (its classes are
# reached by name), so it must stay linked though no symbol is taken from it.
target_link_options(Vantle PRIVATE -Wl,--no-as-needed)
target_link_libraries(Vantle PRIVATE TessavinKit simobjc simdevice)
set_target_properties(Vantle PROPERTIES PREFIX "" OUTPUT_NAME "Vantle")
vantle_warnings(Vantle)

# The same sources without the load-time constructor, for tests that drive the
# library's functions directly instead of loading it.
set(VANTLE_UNIT_SOURCES ${VANTLE_SOURCES})
list(FILTER VANTLE_UNIT_SOURCES EXCLUDE REGEX "core/LoadEntry\\.cpp$")
add_library(VantleUnit STATIC ${VANTLE_UNIT_SOURCES})
target_include_directories(VantleUnit PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/sdk)
target_compile_options(VantleUnit PRIVATE -fno-exceptions -fno-rtti)
target_link_libraries(VantleUnit PUBLIC simobjc simdevice)
vantle_warnings(VantleUnit)
