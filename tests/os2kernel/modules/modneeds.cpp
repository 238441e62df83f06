// A library for the module tests that needs another one (modgone) from its own folder.
extern "C" int modgone_value(void);
extern "C" int MODNEEDS_VALUE(void) { return modgone_value(); }
