# Shared compile settings and the helpers every subsystem uses to declare its targets.

add_library(tessaro_options INTERFACE)
target_compile_options(tessaro_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
target_compile_definitions(tessaro_options INTERFACE
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_FOREACH)
if(TESSARO_WARNINGS_AS_ERRORS)
    target_compile_options(tessaro_options INTERFACE -Werror)
endif()
if(TESSARO_SANITIZE)
    target_compile_options(tessaro_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tessaro_options INTERFACE -fsanitize=address,undefined)
endif()
if(TESSARO_FUZZ)
    # Everything is instrumented for coverage; only the fuzz targets link libFuzzer's main().
    target_compile_options(tessaro_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    target_link_options(tessaro_options INTERFACE -fsanitize=address,undefined)
endif()

# tessaro_library(<subsystem> SOURCES ... [DEPENDS ...])
# Declares the library of one src/ subsystem as tessaro_<subsystem>, alias Tessaro::<subsystem>.
function(tessaro_library subsystem)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    set(target tessaro_${subsystem})
    add_library(${target} STATIC ${ARG_SOURCES})
    add_library(Tessaro::${subsystem} ALIAS ${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC tessaro_options ${ARG_DEPENDS})
endfunction()

# tessaro_test(<name> LABEL <unit|gui|e2e> SOURCES ... [DEPENDS ...])
# One QtTest executable registered with CTest under its label. Widget tests run offscreen.
function(tessaro_test name)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tessaro_options Qt6::Test ${ARG_DEPENDS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        LABELS ${ARG_LABEL}
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSARO_SEED_DIR=${TESSARO_SEED_DIR}")
endfunction()
