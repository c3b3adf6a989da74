// How the platform writes paths: the calculator's file name (KALVONT_FILE),
// PATH's separator and quotes, the directory separator, joins_directly() and
// whether C1 controls are shown escaped. Each platform's own paths.h, which
// the build names (KALVONT_PATHS): the one header of a platform that the
// programs and the console see.
#pragma once

#include KALVONT_PATHS
