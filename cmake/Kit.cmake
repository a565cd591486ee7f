# The preference-and-haptics kit: written like the library (freestanding, the
# platform only through sdk/, one load-time initialiser) and built as a shared
# object of its own, which the library links. Loading the library therefore
# loads the kit first and runs its initialiser first, as the device's loader does.
set(KIT_FLAGS -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden)

# The text conversions, a library of their own: the simulator's tools and checks
# use the very same ones.
add_library(TessavinKitConversions STATIC ${CMAKE_SOURCE_DIR}/tessavinkit/Conversions.cpp)
target_include_directories(TessavinKitConversions PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/sdk)
target_compile_options(TessavinKitConversions PRIVATE ${KIT_FLAGS})
vantle_warnings(TessavinKitConversions)

file(GLOB TESSAVINKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tessavinkit/*.cpp)
list(FILTER TESSAVINKIT_SOURCES EXCLUDE REGEX "tessavinkit/Conversions\\.cpp$")
add_library(TessavinKit SHARED ${TESSAVINKIT_SOURCES})
target_include_directories(TessavinKit PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/sdk)
target_compile_options(TessavinKit PRIVATE ${KIT_FLAGS})
if(NOT VANTLE_SANITIZE)
  target_link_options(TessavinKit PRIVATE -Wl,--no-undefined)
endif()
# On the device the kit links the runtime, CoreFoundation and the system library;
# in the simulator all of them are the simulated device.
target_link_libraries(TessavinKit PRIVATE TessavinKitConversions simobjc simdevice)
set_target_properties(TessavinKit PROPERTIES PREFIX "" OUTPUT_NAME "TessavinKit")
vantle_warnings(TessavinKit)
