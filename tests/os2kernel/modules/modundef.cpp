// A library for the module tests that imports a function no library defines.
extern "C" int modundef_missing(void);
extern "C" int MODUNDEF_VALUE(void) { return modundef_missing(); }
