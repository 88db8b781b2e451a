// The object list's columns, and the text cells of a row made from an object of a group.

#include <QTest>

#include "model/GroupObjects.h"
#include "ui/ObjectTable.h"

namespace pak {

class ObjectTableTest : public QObject {
    Q_OBJECT

  private slots:
    // Pins the column table: index 0 is the row-number column "#" at 350 twips. headerValueCell(k)
    // maps header value k to its column, so header values 11, 14, 15 and 17 must land under the
    // titles shown. Index 22 is titled "20" and is 1700 twips wide.
    void hasTheTwentyThreeColumnsInOrder() {
        QCOMPARE(kObjectColumns[0].title, std::string_view("#"));
        QCOMPARE(kObjectColumns[0].widthTwips, 350);
        QCOMPARE(kObjectColumns[1].widthTwips, 1100);
        QCOMPARE(kObjectColumns[headerValueCell(11)].title, std::string_view("noOfVerts"));
        QCOMPARE(kObjectColumns[headerValueCell(14)].title, std::string_view("pcxList"));
        QCOMPARE(kObjectColumns[headerValueCell(15)].title, std::string_view("otherList"));
        QCOMPARE(kObjectColumns[headerValueCell(17)].title, std::string_view("vertexOffset"));
        QCOMPARE(kObjectColumns[22].title, std::string_view("20"));
        QCOMPARE(kObjectColumns[22].widthTwips, 1700);
    }

    // Before valuesRead is set, objectRowOf leaves all 19 header value cells empty. The row number
    // is written with a leading space (12 gives " 12"). The name keeps its NUL bytes, and the
    // negative offset prints as signed decimal "-8".
    void aRowShowsTheObjectAsDecimalTextAndItsValuesOnceRead() {
        GroupObject object;
        object.name = std::string("HULL\0\0\0\0", 8);
        object.offset = -8;
        ObjectRow row = objectRowOf(12, object);
        QCOMPARE(row.cells[kRowNumberCell], std::string(" 12"));
        QCOMPARE(row.cells[kObjectNameCell], object.name);
        QCOMPARE(row.cells[kObjectOffsetCell], std::string("-8"));
        for (int k = 1; k <= 19; ++k) {
            QCOMPARE(row.cells[headerValueCell(k)], std::string());
        }

        // values[k - 1] holds header value k. Value 9 gets -17 to check signed output; the others
        // get 1000 + k, so value 1 reads "1001" and value 19 reads "1019". Cell 22 stays empty
        // even once values are read.
        for (int k = 1; k <= 19; ++k) {
            object.values[k - 1] = k == 9 ? -17 : 1000 + k;
        }
        object.valuesRead = true;
        row = objectRowOf(1, object);
        QCOMPARE(row.cells[kRowNumberCell], std::string(" 1"));
        QCOMPARE(row.cells[headerValueCell(1)], std::string("1001"));
        QCOMPARE(row.cells[headerValueCell(9)], std::string("-17"));
        QCOMPARE(row.cells[headerValueCell(19)], std::string("1019"));
        QCOMPARE(row.cells[22], std::string());
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(ObjectTableTest)
#include "ObjectTableTest.moc"
