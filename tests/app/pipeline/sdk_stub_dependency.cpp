// A library that one variant of the SDK stand-in needs and cannot find when it is loaded: its
// folder is on no search path of the loader.
extern "C" int sdkStubDependency() { return 0; }
