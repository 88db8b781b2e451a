
/*
 * Checks which package group the Go command would export for each checked level-of-detail option.
 * kMapping lists, for a number of groups, which options setLODoptions enables and which group
 * number chosenGroupNo then gives for each. The test checks each option in turn after
 * setLODoptions and compares the enabled states and the chosen group against the table. A second
 * slot shows that without any checked option no group is chosen.
 */
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "tests/ui/support/WindowFixture.h"
#include "ui/Form1.h"

namespace pak {

namespace {

// Marks an option that is disabled for that number of groups.
constexpr int kDisabled = -1;

// The group each option exports, by the number of groups in the package; kDisabled where the
// package enables no such option.
struct MappingRow {
    int groups;
    std::array<int, kLodOptionCount> groupByOption;  // High, Medium, Low, Unknown
};

// The enabled options count up from 0 starting at the highest enabled one: 2 groups give Low group
// 0 and Unknown group 1. 7 behaves like 4, and -5 like 0.
constexpr MappingRow kMapping[] = {
    {0, {kDisabled, kDisabled, kDisabled, kDisabled}},
    {1, {kDisabled, kDisabled, kDisabled, 0}},
    {2, {kDisabled, kDisabled, 0, 1}},
    {3, {kDisabled, 0, 1, 2}},
    {4, {0, 1, 2, 3}},
    {7, {0, 1, 2, 3}},
    {-5, {kDisabled, kDisabled, kDisabled, kDisabled}},
};

}  // namespace

class GoCommandTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    void eachOptionExportsItsGroup() {
        for (const MappingRow& row : kMapping) {
            form->setLODoptions(row.groups);
            for (int selected = 0; selected < kLodOptionCount; ++selected) {
                // setChecked works on a disabled button too, so this reaches a selection the user
                // could not make.
                form->Option1[selected]->setChecked(true);
                QString where =
                    QStringLiteral("%1 groups, option %2").arg(row.groups).arg(selected);
                for (int i = 0; i < kLodOptionCount; ++i) {
                    QCOMPARE(form->Option1[i]->isEnabled(), row.groupByOption[i] != kDisabled);
                }
                std::optional<int16_t> groupNo = form->chosenGroupNo();
                // With at least one group, checking a disabled option is not tested any further.
                if (row.groupByOption[selected] == kDisabled) {
                    // Only reachable with no option enabled (a stale selection): Go does nothing.
                    if (row.groups <= 0) {
                        QVERIFY2(!groupNo.has_value(), qPrintable(where));
                    }
                    continue;
                }
                QVERIFY2(groupNo.has_value(), qPrintable(where));
                QCOMPARE(*groupNo, row.groupByOption[selected]);
            }
        }
    }

    // Enables every option without checking any; the group is chosen from the checked option, so
    // none is chosen.
    void nothingSelectedDoesNothing() {
        for (QRadioButton* option : form->Option1) {
            QVERIFY(!option->isChecked());
            option->setEnabled(true);
        }
        QVERIFY(!form->chosenGroupNo().has_value());
    }
};

}  // namespace pak

using namespace pak;

QTEST_MAIN(GoCommandTest)
#include "GoCommandTest.moc"
