/* The analysis library harlo_zarnl: its records and its functions. This is
 * the one definition of every record that the library exchanges with its
 * callers or stores in its files; programs and tools include this header and
 * nothing else. */
#ifndef HARLO_ZARNL_H
#define HARLO_ZARNL_H

#include "harlo_records_session.h"
#include "harlo_records_setup.h"
#include "harlo_records_harmonics.h"
#include "harlo_records_flicker.h"
#include "harlo_zarnl_api.h"

/* Data files and raw sample files open with the version, the setup and the
 * analysis settings, as they lie in memory. */
#define HARLO_FILE_HEADER_SIZE 2630
HARLO_STATIC_ASSERT(sizeof(harlo_version) + sizeof(setup_struct) + sizeof(harlo_ini) == HARLO_FILE_HEADER_SIZE,
                    "the file header is the three session records");

#endif
