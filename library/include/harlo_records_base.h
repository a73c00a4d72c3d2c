/* Shared ground of the analysis library's records.
 *
 * Every record here is a plain C struct whose bytes are the record's bytes:
 * the records cross the library's C interface and are stored in files as
 * they lie in memory. Integers are little-endian two's complement, reals IEEE
 * singles, texts one byte a character (Windows-1252), left-aligned and padded
 * with blanks, with no terminating zero. Padding is spelt out as members so
 * that a zeroed record writes zero bytes and nothing in a file depends on the
 * compiler. */
#ifndef HARLO_RECORDS_BASE_H
#define HARLO_RECORDS_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HARLO_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define HARLO_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* The records are stored as they lie in memory, so the layout only holds on
 * little-endian machines with IEEE singles. */
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The analysis library's records are little-endian"
#endif
HARLO_STATIC_ASSERT(sizeof(float) == 4, "records hold IEEE singles");

#define HARLO_ASSERT_SIZE(type, bytes) \
    HARLO_STATIC_ASSERT(sizeof(type) == (bytes), #type " must be " #bytes " bytes")
#define HARLO_ASSERT_OFFSET(type, field, offset) \
    HARLO_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field " must lie at " #offset)

/* Phases are indexed 0 = A, 1 = B, 2 = C throughout. */
#define HARLO_PHASES 3
/* Arrays of harmonic values: index h holds order h + 1. */
#define HARLO_ORDERS 50
/* Arrays of limit values of harlo_ini: index k holds order k. */
#define HARLO_LIMIT_ENTRIES 52

#endif
