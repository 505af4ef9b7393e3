/*
 * Builds a C++ table of every public record field from record_fields.inc and compares it with the
 * table the C compiler built from the same list. The checks are that fields tile each record with
 * no padding, that C and C++ agree on every name, offset, size and record size, and that text
 * fields have room for a terminator.
 */
#include "HalvorneSDK.h"
#include "record_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same entry as the C side, with nullptr in place of a null pointer cast, so both tables come
// from identical field lists.
#define FIELD(type, member)                                                               \
    FieldLayout{#type, #member, offsetof(type, member), sizeof(((type*)nullptr)->member), \
                sizeof(type)},

// Unlike the C table, this one has no NULL end entry; its size() is the field count.
const std::vector<FieldLayout> recordLayoutFromCpp = {
#include "record_fields.inc"
};

#undef FIELD

std::string nameOf(const FieldLayout& field) {
    return std::string(field.record) + "." + field.field;
}

// Each record is its fields end to end: no hidden padding between them or after the last.
TEST(RecordLayout, FieldsTileEveryRecordWithoutPadding) {
    // This relies on the .inc listing each record's fields in declaration order, with all of one
    // record's fields together. For example, fields of 4 and 8 bytes must sit at offsets 0 and 4,
    // and the record must be 12 bytes.
    std::size_t expectedOffset = 0;
    for (std::size_t i = 0; i < recordLayoutFromCpp.size(); ++i) {
        const FieldLayout& field = recordLayoutFromCpp[i];
        SCOPED_TRACE(nameOf(field));
        EXPECT_EQ(field.offset, expectedOffset);
        expectedOffset = field.offset + field.size;
        // A record ends where the next entry names another record, or at the end of the table;
        // then the running offset must equal the record size and is reset.
        const bool lastOfRecord = i + 1 == recordLayoutFromCpp.size() ||
                                  std::string(recordLayoutFromCpp[i + 1].record) != field.record;
        if (lastOfRecord) {
            EXPECT_EQ(expectedOffset, field.recordSize) << "record does not end at its last field";
            expectedOffset = 0;
        }
    }
}

TEST(RecordLayout, CAndCppCompilersAgree) {
    std::size_t i = 0;
    for (; recordLayoutFromC[i].record != nullptr; ++i) {
        // Stops before indexing past the C++ table if the C table has more entries.
        ASSERT_LT(i, recordLayoutFromCpp.size());
        const FieldLayout& c = recordLayoutFromC[i];
        const FieldLayout& cpp = recordLayoutFromCpp[i];
        SCOPED_TRACE(nameOf(cpp));
        EXPECT_EQ(nameOf(c), nameOf(cpp));
        EXPECT_EQ(c.offset, cpp.offset);
        EXPECT_EQ(c.size, cpp.size);
        EXPECT_EQ(c.recordSize, cpp.recordSize);
    }
    // Catches a C table with fewer entries than the C++ one.
    EXPECT_EQ(i, recordLayoutFromCpp.size());
}

// Text fields hold a NUL after their longest allowed content, as the callers rely on.
TEST(RecordLayout, TextFieldsLeaveRoomForTheirTerminator) {
    struct Case {
        const char* name;
        std::size_t fieldSize;
        std::size_t longestText;
    };
    const Case cases[] = {
        {"SdkTrain.name", sizeof(SdkTrain{}.name), 256},
        {"SdkTrainService.lineName", sizeof(SdkTrainService{}.lineName), 256},
        {"SdkStation.name", sizeof(SdkStation{}.name), 256},
        {"SdkPlatform.name", sizeof(SdkPlatform{}.name), 256},
        {"SdkBinaryInfo.sha256Hex", sizeof(SdkBinaryInfo{}.sha256Hex), 64},
        {"SdkSnapshotInfo.binarySha256", sizeof(SdkSnapshotInfo{}.binarySha256), 64},
        {"SdkSignalTexture.setName", sizeof(SdkSignalTexture{}.setName), 127},
        {"SdkSignalTexture.relPathA", sizeof(SdkSignalTexture{}.relPathA), 255},
        {"SdkSignalTexture.relPathB", sizeof(SdkSignalTexture{}.relPathB), 511},
        {"SdkSignalTexture.texturePath", sizeof(SdkSignalTexture{}.texturePath), 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Strictly greater: a text of the longest length still needs one more byte for its NUL.
        EXPECT_GT(c.fieldSize, c.longestText);
    }
}

}  // namespace
