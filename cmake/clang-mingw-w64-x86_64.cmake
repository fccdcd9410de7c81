# Cross-compiles the Windows program on Linux with clang for the mingw-w64
# target, linked by lld against the mingw-w64 headers and libraries and the
# C++ library of the posix-thread mingw-w64 g++.
include(${CMAKE_CURRENT_LIST_DIR}/windows-target.cmake)

set(triple x86_64-w64-mingw32)
# The newest of Debian's clangs: parenthesized aggregate initialization, which
# the program uses, came with clang 16.
find_program(CMAKE_C_COMPILER NAMES clang-19 clang-18 clang-17 clang-16 clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-19 clang++-18 clang++-17 clang++-16 clang++ REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)

# Debian's clang does not find the C++ headers of the mingw-w64 g++ by itself:
# they live under the g++'s own folder, named after its thread model.
file(GLOB gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${triple}/*-posix)
list(SORT gcc_dirs)
list(POP_BACK gcc_dirs gcc_dir)
if(NOT gcc_dir)
  message(FATAL_ERROR "no posix-thread mingw-w64 g++ under /usr/lib/gcc/${triple}")
endif()
# -femulated-tls: g++'s C++ library keeps its thread-local variables
# (std::call_once's) the emulated way.
set(CMAKE_CXX_FLAGS_INIT
  "-femulated-tls -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${triple} -isystem ${gcc_dir}/include/c++/backward")
# The lld of the same LLVM as the compiler: an older one refuses the newer
# compiler's linker directives. -pthread: the posix thread model's std::mutex
# sits on winpthreads, which g++ links by itself and clang only when told.
get_filename_component(llvm_bin ${CMAKE_CXX_COMPILER} REALPATH)
get_filename_component(llvm_bin ${llvm_bin} DIRECTORY)
find_program(CAPTURE_LLD NAMES ld.lld PATHS ${llvm_bin} NO_DEFAULT_PATH REQUIRED)
set(CMAKE_EXE_LINKER_FLAGS_INIT "--ld-path=${CAPTURE_LLD} -L${gcc_dir} -pthread")

