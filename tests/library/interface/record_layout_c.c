/* Compiles the public header as C: it must be valid C and lay the records out as C++ does. */
#include "HalvorneSDK.h"
#include "record_layout.h"

#define FIELD(type, member) \
    {#type, #member, offsetof(type, member), sizeof(((type*)0)->member), sizeof(type)},

const FieldLayout recordLayoutFromC[] = {
#include "record_fields.inc"
    {NULL, NULL, 0, 0, 0},
};
