# Dependencies of the Windows build. The system's own services (WinHTTP, NLS, SAPI, the shell)
# and the program's built-in Unicode tables replace ICU, libcurl and espeak-ng; Asio,
# nlohmann/json and {fmt} are used header-only.
add_library(orvane_windows_deps INTERFACE)

if(CMAKE_CROSSCOMPILING)
  # Only these libraries' headers are made visible: putting the host's whole /usr/include on the
  # cross compiler's path would mix glibc headers into a Windows build.
  set(ORVANE_HEADER_FOLDER ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${ORVANE_HEADER_FOLDER})
  foreach(entry asio asio.hpp nlohmann fmt)
    if(NOT EXISTS ${ORVANE_HOST_HEADERS}/${entry})
      message(FATAL_ERROR "${ORVANE_HOST_HEADERS}/${entry} is missing: run scripts/setup.sh")
    endif()
    if(NOT EXISTS ${ORVANE_HEADER_FOLDER}/${entry})
      file(CREATE_LINK ${ORVANE_HOST_HEADERS}/${entry} ${ORVANE_HEADER_FOLDER}/${entry} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(orvane_windows_deps SYSTEM INTERFACE ${ORVANE_HEADER_FOLDER})
else()
  # A build on Windows itself finds the same libraries as packages (MSYS2 or vcpkg).
  find_package(fmt REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
  target_include_directories(orvane_windows_deps SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
  target_link_libraries(orvane_windows_deps INTERFACE fmt::fmt-header-only nlohmann_json::nlohmann_json)
endif()

target_compile_definitions(orvane_windows_deps INTERFACE
  FMT_HEADER_ONLY
  _WIN32_WINNT=0x0A00 WINVER=0x0A00
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(orvane_windows_deps INTERFACE
  winhttp ole32 oleaut32 shell32 uuid normaliz ws2_32 mswsock advapi32)

if(MINGW)
  # One orvane.exe that needs no runtime DLL beside it.
  target_link_options(orvane_windows_deps INTERFACE -static -static-libgcc -static-libstdc++)
  # Every stream opens in binary mode, so "\n" stays one byte on pipes and in files.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=binmode.o
                  OUTPUT_VARIABLE ORVANE_MINGW_BINMODE OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${ORVANE_MINGW_BINMODE}")
    message(FATAL_ERROR "binmode.o not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  target_link_libraries(orvane_windows_deps INTERFACE ${ORVANE_MINGW_BINMODE})
endif()

if(CMAKE_CROSSCOMPILING AND ORVANE_RUN_WITH_WINE)
  # Wine keeps its prefix, its home and its server inside the build folder, quiet.
  find_program(ORVANE_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  set(ORVANE_WINE_FOLDER ${CMAKE_BINARY_DIR}/wine)
  foreach(script wine-run wine-session)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${script}.sh.in ${CMAKE_BINARY_DIR}/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
