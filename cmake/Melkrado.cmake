# Our own code builds without warnings; Qt and the C libraries come in as system headers, so their
# warnings stay out of it. The clang fuzzing build shows its warnings without stopping on them.
add_compile_options(-Wall -Wextra)
if(NOT MELKRADO_FUZZ)
    add_compile_options(-Werror)
endif()

# Each subsystem folder gives up to two static libraries: its logic (the .cpp files in the folder,
# no widgets) and its windows (the .cpp files in ui/, Qt Widgets allowed); a folder without
# files of one kind gets no library of that kind. Sources are globbed so that adding a file needs
# no edit here. Every logic header uses Qt::Core and every window header Qt Widgets, so those come
# PUBLIC by themselves. Each list names what the files use directly, not what comes through another:
#   LOGIC_PUBLIC   libraries the logic headers include or name, passed on to whoever links it
#   LOGIC_PRIVATE  libraries only the logic .cpp files use
#   UI_PUBLIC      libraries the window headers include or name (the folder's logic library too)
#   UI_PRIVATE     libraries only the window .cpp files use
function(melkrado_subsystem name)
    cmake_parse_arguments(ARG "" "" "LOGIC_PUBLIC;LOGIC_PRIVATE;UI_PUBLIC;UI_PRIVATE" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "melkrado_subsystem(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    file(GLOB logic_sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB ui_sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)

    if(logic_sources)
        add_library(melkrado_${name} STATIC ${logic_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
        target_include_directories(melkrado_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(melkrado_${name}
            PUBLIC Qt6::Core ${ARG_LOGIC_PUBLIC} PRIVATE ${ARG_LOGIC_PRIVATE})
    endif()

    if(ui_sources)
        add_library(melkrado_${name}_ui STATIC ${ui_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
        target_include_directories(melkrado_${name}_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(melkrado_${name}_ui
            PUBLIC Qt6::Widgets ${ARG_UI_PUBLIC} PRIVATE ${ARG_UI_PRIVATE})
    endif()
endfunction()

# melkrado_add_test(NAME SOURCES... LIBS...): one QtTest program, run by CTest offscreen.
function(melkrado_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        QT_TESTCASE_SOURCEDIR="${CMAKE_CURRENT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 300)
endfunction()

# melkrado_runtime_library(TARGET MODULE DEFINE): an interface target TARGET that gives the
# headers of the pkg-config module MODULE and defines DEFINE as the file name the library is
# opened by at run time (its SONAME), without linking the library itself, so that a program
# maps it only when a job needs it (see core/runtimelibrary.h).
function(melkrado_runtime_library target module define)
    pkg_check_modules(${target} REQUIRED ${module})
    list(GET ${target}_LINK_LIBRARIES 0 library)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library}
        OUTPUT_VARIABLE headers RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT headers MATCHES "SONAME +([^ \n]+)")
        message(FATAL_ERROR "melkrado_runtime_library: no SONAME in ${library}")
    endif()
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${${target}_INCLUDE_DIRS})
    target_compile_options(${target} INTERFACE ${${target}_CFLAGS_OTHER})
    target_compile_definitions(${target} INTERFACE ${define}="${CMAKE_MATCH_1}")
endfunction()
