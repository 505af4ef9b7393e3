# LLVM's linker where it is installed (scripts/install-deps installs it): a Debug build links its
# many test programs, each with Qt and its debug information, in well under half the time GNU ld
# takes. The Windows cross build keeps the mingw toolchain's own linker.
if(NOT CMAKE_CROSSCOMPILING)
  find_program(HALVORNE_LLD ld.lld)
  if(HALVORNE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
