// Field layout of every public record as one compiler sees it, so that the C and the C++
// views of the public header can be compared entry by entry.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FieldLayout {
    const char* record;
    const char* field;
    size_t offset;
    size_t size;
    size_t recordSize;
} FieldLayout;

/* The table as compiled by the C compiler, ended by an entry whose record is NULL. */
extern const FieldLayout recordLayoutFromC[];

#ifdef __cplusplus
}
#endif
