// A library for the module tests that is never beside the one that needs it.
extern "C" int modgone_value(void) { return 7; }
