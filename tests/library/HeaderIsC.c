/* The records' header must stay plain C: programs in C read the same files. */
#include "harlo_zarnl.h"

size_t harlo_header_bytes_seen_from_c(void)
{
    return sizeof(harlo_version) + sizeof(setup_struct) + sizeof(harlo_ini);
}
