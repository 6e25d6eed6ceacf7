# The libraries of the Linux build for the MinGW-w64 cross build (cmake/MinGW-w64.cmake), all of
# them Debian's: zlib from libz-mingw-w64-dev, found as on Linux; libspng compiled from its Debian
# source package, which `scripts/setup.sh windows` fetches; GoogleTest from its Debian sources in
# /usr/src/googletest; the header-only option library and image decoder from /usr/include.
# Included before the project's warning options, which are for the project's own code.
enable_language(C)

# /usr/include also holds the build machine's C library, so only the header-only libraries' own
# folders are put on the include path.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(folder CLI stb nlohmann)
  if(NOT IS_DIRECTORY /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/setup.sh windows installs it")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${host_headers})

# find_package() looks in the redirect folder first: the option library is only those headers.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config.cmake
  "if(NOT TARGET CLI11::CLI11)\n  add_library(CLI11::CLI11 INTERFACE IMPORTED)\nendif()\n")
# So is the JSON library.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\nendif()\n")

set(KESTROW_DEBIAN_SOURCES ${CMAKE_SOURCE_DIR}/build-windows/debian-sources CACHE PATH
  "Where scripts/setup.sh windows unpacked the Debian source packages of the Windows build")
file(GLOB spng_source ${KESTROW_DEBIAN_SOURCES}/libspng-*/spng/spng.c)
if(NOT spng_source)
  message(FATAL_ERROR "libspng's Debian source package is not in ${KESTROW_DEBIAN_SOURCES}: "
                      "scripts/setup.sh windows fetches it")
endif()
list(GET spng_source -1 spng_source)
get_filename_component(spng_folder ${spng_source} DIRECTORY)
add_library(kestrow_spng STATIC ${spng_source})
target_include_directories(kestrow_spng SYSTEM PUBLIC ${spng_folder})
# Built as Debian builds it, without the processor-specific filter code.
target_compile_definitions(kestrow_spng PUBLIC SPNG_STATIC PRIVATE SPNG_DISABLE_OPT=1)
target_compile_options(kestrow_spng PRIVATE -w)
# By name, as the core library links it, so that the static library is taken.
target_link_libraries(kestrow_spng PUBLIC z)
# The name the Linux build's pkg-config gives it.
add_library(PkgConfig::SPNG ALIAS kestrow_spng)

if(KESTROW_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Names its targets GTest::gtest and GTest::gtest_main, as the Linux build finds them.
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
    "# GoogleTest is built from its sources: cmake/WindowsDependencies.cmake\n")
  # Under Wine the build machine's files are on drive Z:, which is how the tests name them to the
  # programs they start.
  set(KESTROW_TEST_DRIVE Z:)
endif()
