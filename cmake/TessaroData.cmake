# The shipped data that seeds a new program folder, staged in the build tree exactly where the
# install puts it relative to the executables (bin/../share/tessaro), so the programs find it by
# one rule whether they run from the build tree or installed.

include(GNUInstallDirs)

set(TESSARO_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/tessaro)
file(RELATIVE_PATH TESSARO_DATA_FROM_BIN
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tessaro)
cmake_path(ABSOLUTE_PATH TESSARO_DATA_FROM_BIN BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    NORMALIZE OUTPUT_VARIABLE TESSARO_DATA_BUILD_DIR)

# Everything under TESSARO_DATA_BUILD_DIR is installed, whoever put it there.
add_custom_target(tessaro_data ALL)
install(DIRECTORY ${TESSARO_DATA_BUILD_DIR}/ DESTINATION ${TESSARO_DATA_INSTALL_DIR})

# tessaro_add_data([FOLDER <folder>] FILES <file>... [DEPENDS <target>...])
# Ships files (sources, or files another target makes) under share/tessaro/<folder>: they are
# copied into the build tree's data at build time, seed new program folders and are installed.
# A generator may instead write straight into ${TESSARO_DATA_BUILD_DIR}/<folder>; then it only
# needs add_dependencies(tessaro_data <its target>).
function(tessaro_add_data)
    cmake_parse_arguments(ARG "" "FOLDER" "FILES;DEPENDS" ${ARGN})
    set(folder ${TESSARO_DATA_BUILD_DIR})
    if(ARG_FOLDER)
        set(folder ${folder}/${ARG_FOLDER})
    endif()
    set(copies)
    foreach(file IN LISTS ARG_FILES)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        cmake_path(GET file FILENAME name)
        add_custom_command(OUTPUT ${folder}/${name}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
            DEPENDS ${file} ${ARG_DEPENDS}
            COMMENT "Staging data ${name}"
            VERBATIM)
        list(APPEND copies ${folder}/${name})
    endforeach()
    get_property(count GLOBAL PROPERTY TESSARO_DATA_COUNT)
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY TESSARO_DATA_COUNT ${count})
    add_custom_target(tessaro_data_${count} DEPENDS ${copies})
    add_dependencies(tessaro_data tessaro_data_${count})
endfunction()
