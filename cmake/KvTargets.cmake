# Shared target helpers: warnings, sanitizers, folder libraries and one test program per file.

set(KV_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)

if(KV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

function(kv_warnings target)
    target_compile_options(${target} PRIVATE ${KV_WARNINGS})
endfunction()

# kv_library(NAME DIR dir [LIBS ...] [QT]) : a static library of every .cpp below dir.
function(kv_library name)
    cmake_parse_arguments(ARG "RECURSE" "DIR" "LIBS" ${ARGN})
    get_filename_component(dir ${ARG_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    kv_warnings(${name})
endfunction()

# kv_module(TARGET) : a module the program opens at run time (add_library(TARGET MODULE ...)).
# It is built into lib/kestrelvista95 of the build tree, where the program looks beside itself,
# and installed to lib/kestrelvista95 of the prefix (bin/../lib/kestrelvista95).
set(KV_MODULE_DIR lib/kestrelvista95)
function(kv_module target)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${KV_MODULE_DIR})
    set_property(GLOBAL APPEND PROPERTY KV_MODULES ${target})
endfunction()

# kv_test_dir([QT] LIBS ...) : every .cpp in the calling folder becomes its own test program test_<stem>,
# so one folder's broken file never stops the others from building. QT gives the tests a
# QApplication on the offscreen platform.
function(kv_test_dir)
    cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
    if(ARG_QT)
        set(test_main kv_test_main_qt)
    else()
        set(test_main GTest::gtest_main)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(test_source ${tests})
        get_filename_component(stem ${test_source} NAME_WE)
        set(target test_${stem})
        add_executable(${target} ${test_source})
        target_link_libraries(${target} PRIVATE kv_test_support ${test_main} ${ARG_LIBS} GTest::gtest GTest::gmock)
        kv_warnings(${target})
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
                       TIMEOUT 300)
    endforeach()
endfunction()

# kv_soname(variable library) : the run-time name (libname.so.N) of a library the build found,
# for libraries the program opens on first use rather than links.
function(kv_soname variable library)
    get_filename_component(real ${library} REALPATH)
    get_filename_component(name ${real} NAME)
    string(REGEX MATCH "^lib[^/]*\\.so\\.[0-9]+" soname ${name})
    if(NOT soname)
        set(soname ${name})
    endif()
    set(${variable} ${soname} PARENT_SCOPE)
endfunction()
