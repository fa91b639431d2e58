// A shared library that does not declare itself a code unit.
extern "C" __attribute__((visibility("default"))) int NotAUnitAnswer() { return 42; }
