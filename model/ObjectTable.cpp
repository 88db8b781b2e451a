/*
 * Defines the object table's column headings with their widths and reads the whole number at the
 * start of a cell's text.
 */
#include "model/ObjectTable.h"

#include <cstdint>

const std::array<ObjectColumn, kObjectTableColumns> kObjectColumns = {{
    {"#", 350},  {"objName", 1100}, {"offset", 800},    {"1", 800},         {"2", 800},
    {"3", 800},  {"4", 800},        {"5", 800},         {"6", 800},         {"7", 800},
    {"8", 800},  {"9", 800},        {"10", 800},        {"noOfVerts", 800}, {"12", 800},
    {"13", 800}, {"pcxList", 800},  {"otherList", 800}, {"16", 800},        {"vertexOffset", 800},
    {"18", 800}, {"19", 800},       {"20", 1700},
}};

int64_t ObjectRow::number(int cell) const {
    return leadingNumber(cells.at(cell));
}

int64_t leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops adding digits once one more could pass INT64_MAX, so an over-long run yields its
        // leading digits; text without digits gives 0, and " -42x" gives -42.
        if (value > (INT64_MAX - 9) / 10) {
            break;
        }
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}
