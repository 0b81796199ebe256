# make test-sanitize builds every target in its own folder with AddressSanitizer and
# UndefinedBehaviorSanitizer. The JUCE modules are compiled inside the shared-code target, so they
# get the same instrumentation as the project's code. The runtime options are in the Makefile, the
# suppression files in tests/sanitizers/.

option(DREGBOX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(DREGBOX_SANITIZE)
    # -O1 and line tables only: reports still name the file and line, and the JUCE modules compile
    # in a fraction of the time that -O2 -g takes.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=address,undefined)
endif()

# make test-thread builds the thread stress harness with ThreadSanitizer in a folder of its own: it
# cannot share an instrumented build with AddressSanitizer.
option(DREGBOX_THREAD_SANITIZE "Build with ThreadSanitizer" OFF)

if(DREGBOX_THREAD_SANITIZE)
    if(DREGBOX_SANITIZE)
        message(FATAL_ERROR "DREGBOX_THREAD_SANITIZE and DREGBOX_SANITIZE need separate build folders")
    endif()

    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g1)
    add_link_options(-fsanitize=thread)
endif()

option(DREGBOX_FUZZ "Also build the libFuzzer target for state loading (needs DREGBOX_SANITIZE)" OFF)

if(DREGBOX_FUZZ)
    include(fuzz/FuzzFlags.cmake)
endif()

# Called once the plugin targets exist.
function(dregbox_configure_sanitized_targets)
    if(NOT DREGBOX_SANITIZE)
        return()
    endif()

    # Plugin bundles leave the sanitizer runtime's symbols to the program that loads them, which
    # the framework's --no-undefined would refuse.
    target_link_options(DregboxVST_VST3 PRIVATE "LINKER:-z,undefs")
    target_link_options(DregboxVST_LV2 PRIVATE "LINKER:-z,undefs")

    # The framework opens libX11 with dlopen and closes it at exit, and libX11 keeps its caches
    # until then. Once it is unloaded, LeakSanitizer sees those caches as leaks in a module it can
    # no longer name, so no suppression could match them. Linking libX11 keeps it loaded to the end.
    find_package(X11 REQUIRED)
    target_link_libraries(DregboxVST PUBLIC X11::X11)
endfunction()
