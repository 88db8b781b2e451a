
#include <QTest>

#include "ui/GoCommand.h"

namespace {

constexpr int kDisabled = -1;

// The group each option exports, by the number of groups in the package; kDisabled where the
// package enables no such option.
struct MappingRow {
    int groups;
    std::array<int, kLodOptionCount> groupByOption;  // High, Medium, Low, Unknown
};

constexpr MappingRow kMapping[] = {
    {0, {kDisabled, kDisabled, kDisabled, kDisabled}},
    {1, {kDisabled, kDisabled, kDisabled, 0}},
    {2, {kDisabled, kDisabled, 0, 1}},
    {3, {kDisabled, 0, 1, 2}},
    {4, {0, 1, 2, 3}},
    {7, {0, 1, 2, 3}},
};

}  // namespace

class GoCommandTest : public QObject {
    Q_OBJECT

  private slots:
    void eachOptionExportsItsGroup() {
        for (const MappingRow& row : kMapping) {
            for (int selected = 0; selected < kLodOptionCount; ++selected) {
                std::array<LodOptionState, kLodOptionCount> options;
                for (int i = 0; i < kLodOptionCount; ++i) {
                    options[i] = {row.groupByOption[i] != kDisabled, i == selected};
                }
                std::optional<int16_t> groupNo = groupNoForOptions(options);
                QString where =
                    QStringLiteral("%1 groups, option %2").arg(row.groups).arg(selected);
                if (row.groupByOption[selected] == kDisabled) {
                    // Only reachable with no option enabled (a stale selection): Go does nothing.
                    if (row.groups == 0) {
                        QVERIFY2(!groupNo.has_value(), qPrintable(where));
                    }
                    continue;
                }
                QVERIFY2(groupNo.has_value(), qPrintable(where));
                QCOMPARE(*groupNo, row.groupByOption[selected]);
            }
        }
    }

    void nothingSelectedDoesNothing() {
        std::array<LodOptionState, kLodOptionCount> options;
        for (LodOptionState& option : options) {
            option.enabled = true;
        }
        QVERIFY(!groupNoForOptions(options).has_value());
    }
};

QTEST_MAIN(GoCommandTest)
#include "GoCommandTest.moc"
