/* The one header a program of the platform layer includes: types, errors, kernel calls. */
#ifndef OS2_H
#define OS2_H

#include "os2_types.h"
#include "os2_errors.h"
#include "os2_dos.h"

#endif
