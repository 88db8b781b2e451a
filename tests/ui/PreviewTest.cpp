// The preview window: the core's picture of the group that the options choose, following them;
// turning, zooming and resetting the view; the texture strip; damaged packages.

#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "model/PakInfo.h"
#include "model/PakReader.h"
#include "render/GroupScene.h"
#include "render/SoftwareRenderer.h"
#include "tests/support/ModernCases.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/RecordingDisplay.h"
#include "tests/support/TempDir.h"
#include "tests/ui/support/WindowFixture.h"
#include "ui/Form1.h"
#include "ui/ModelView.h"
#include "ui/PreviewWindow.h"
#include "ui/TextureStrip.h"

namespace pak {

namespace {

// The demo package from the source tree; the group names and counts expected below are those of
// this file.
const QString kDemo = QStringLiteral(PAK_SOURCE_DIR "/samples/demo.pak");

// The core's picture of `groupNo` of `path` at `size`, seen from `view`.
QImage corePicture(const QString& path, int16_t groupNo, QSize size,
                   const ViewAngles& view = kStartView) {
    // Reads the header through inspectPackage into a RecordingDisplay, then opens the package
    // again with a strict PakReader. It loads the scene of one group, frames its bounds from
    // `view` at the given size, and renders it in software. The tests compare the window's picture
    // with this result pixel for pixel.
    RecordingDisplay display;
    const HeaderReading reading = inspectPackage(path.toStdString(), display);
    PakReader pak(path.toStdString());
    pak.setStrict(true);
    const GroupScene group = loadGroupScene(pak, reading.header, groupNo);
    const RgbaImage image = renderScene(
        group.scene, frameView(boundsOf(group.scene), view, size.width(), size.height()),
        size.width(), size.height());
    // This QImage constructor uses image.rgba without copying, and that buffer ends with `image`
    // at return; copy() gives the result its own pixels. Each row is 4 * width bytes, one RGBA
    // quad per pixel: a 2-pixel-wide image has 8-byte rows.
    return QImage(image.rgba.data(), image.width, image.height, 4 * image.width,
                  QImage::Format_RGBA8888)
        .copy();
}

// A package whose only object has a face that cannot be indexed and a face textured by a
// texture whose data ends early.
builder::Package damagedPackage() {
    builder::Object object;
    object.name = "HULL";
    object.textures = {{"GOOD.PCX"}, {"BROKEN.PCX"}};
    object.vertices = {{0, 0, 0, 0, 0}, {900, 0, 0, 32, 0}, {0, 900, 0, 0, 32}, {0, 0, 900, 0, 0}};
    object.normals = {{0, 0, 1}};
    object.polygons = {builder::triangle(1, {1, 2, 3}, {1, 1, 1}),
                       builder::triangle(2, {1, 2, 4}, {1, 1, 1}),
                       builder::triangle(1, {1, 3, 4}, {1, 1, 1})};
    // Points the third face's second vertex at record 4400 when the object has only four vertices.
    // That face cannot be drawn, so the damaged-package test expects two triangles and one polygon
    // fault.
    object.polygons[2].vertexRefs[1] = 4400;
    builder::ObjectList list;
    list.objects = {object};
    builder::Package package;
    package.modelName = "Wreck";
    package.lists = {list};
    // GOOD.PCX gets four bytes for its 2 x 2 pixels, while BROKEN.PCX gets one. Its data ends
    // early, so it is drawn untextured and its thumbnail reports it as not decoded.
    for (const auto& [name, data] :
         {std::pair{"GOOD.PCX", "\x01\x02\x03\x04"}, std::pair{"BROKEN.PCX", "\x01"}}) {
        builder::Texture texture;
        texture.name = name;
        texture.width = 2;
        texture.height = 2;
        texture.imageData = data;
        texture.palette = builder::greyPalette();
        package.textures.push_back(texture);
    }
    return package;
}

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT

  private:
    // Handed to openWindow in init and to closeWindow in cleanup, so each slot starts with a
    // window and folder of its own.
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<Form1> form;

    ModelView* view() const { return form->preview()->modelView(); }
    // Opens the preview through its menu action, as a user would. It then runs pending events
    // once, before any caller reads the picture or the labels.
    void openPreview() {
        form->mnuViewPreview->trigger();
        QVERIFY(form->preview() != nullptr);
        QVERIFY(form->preview()->isVisible());
        QCoreApplication::processEvents();
    }

  private slots:
    // Stops the application from quitting when a test's window closes between slots.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { openWindow(dir, form); }
    void cleanup() { closeWindow(dir, form); }

    void showsTheCoresPictureOfTheChosenGroupAndFollowsTheOptions() {
        form->openPackage(kDemo);
        openPreview();
        // Three groups: Medium, Low and Unknown; Medium, group 0, is chosen.
        QVERIFY(form->Option1[1]->isChecked());
        // The window's picture must equal the core's rendering of group 0 at the view's current
        // size.
        QCOMPARE(view()->picture(), corePicture(kDemo, 0, view()->size()));
        QCOMPARE(form->preview()->countsLabel()->text(),
                 QStringLiteral("Group 0 (Medium): 4 objects, 78 vertices, 132 faces"));
        QCOMPARE(form->preview()->problemsLabel()->text(), QString());

        // The fourth option, "Unknown", chooses group 2, and the picture and counts must follow
        // without reopening the preview.
        QTest::mouseClick(form->Option1[3], Qt::LeftButton);
        QCOMPARE(view()->picture(), corePicture(kDemo, 2, view()->size()));
        QCOMPARE(form->preview()->countsLabel()->text(),
                 QStringLiteral("Group 2 (Unknown): 1 object, 10 vertices, 16 faces"));

        // The window can be resized; the picture follows its size.
        form->preview()->resize(700, 500);
        // Lets the resize reach the view before its picture size is compared.
        QCoreApplication::processEvents();
        QCOMPARE(view()->picture().size(), view()->size());
        QCOMPARE(view()->picture(), corePicture(kDemo, 2, view()->size()));
    }

    void dragTurnsWheelZoomsDoubleClickResets() {
        form->openPackage(kDemo);
        openPreview();
        const QImage start = view()->picture();
        const QPoint centre = view()->rect().center();
        // A drag of (40, -20) must turn yaw by -20 and pitch by -10, which is half of each offset.
        // The resulting picture must still match the core's rendering from the new angles.
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, centre);
        // Sent by hand with LeftButton among the held buttons, so the view sees the move as part
        // of a drag.
        QMouseEvent move(QEvent::MouseMove, centre + QPoint(40, -20),
                         view()->mapToGlobal(centre + QPoint(40, -20)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(40, -20));
        QCOMPARE(view()->view().yaw, kStartView.yaw - 20);
        QCOMPARE(view()->view().pitch, kStartView.pitch - 10);
        QCOMPARE(view()->picture(), corePicture(kDemo, 0, view()->size(), view()->view()));
        QVERIFY(view()->picture() != start);

        // An angle delta of 240 is two standard notches of 120 each, and it must raise zoom above
        // 1.3.
        QWheelEvent wheel(QPointF(centre), view()->mapToGlobal(QPointF(centre)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view(), &wheel);
        QVERIFY(view()->view().zoom > 1.3);

        // A double click must restore kStartView's yaw and zoom, and the picture must again equal
        // the one taken before the drag.
        QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, centre);
        QCOMPARE(view()->view().yaw, kStartView.yaw);
        QCOMPARE(view()->view().zoom, kStartView.zoom);
        QCOMPARE(view()->picture(), start);
    }

    void theTextureStripShowsEachTextureWithNameAndSize() {
        form->openPackage(kDemo);
        openPreview();
        TextureStrip* strip = form->preview()->textureStrip();
        // The demo package holds three textures. Each thumbnail shows the PCX name and, on a
        // second line, "width x height", and it carries an icon.
        QCOMPARE(strip->count(), 3);
        for (int i = 0; i < strip->count(); ++i) {
            QVERIFY2(strip->thumbnail(i)->text().contains(
                         QRegularExpression(QStringLiteral("^[A-Z0-9_]+\\.PCX\\n\\d+ x \\d+$"))),
                     qPrintable(strip->thumbnail(i)->text()));
            QVERIFY(!strip->thumbnail(i)->icon().isNull());
        }
        QTest::mouseClick(strip->thumbnail(1), Qt::LeftButton);
        QVERIFY(strip->largeView() != nullptr);
        QVERIFY(strip->largeView()->isVisible());
        QVERIFY(strip->largeView()->pixmap().width() >= 256);
    }

    // The large texture closes on Esc or a click; when another package opens it shows that
    // package's texture of the same name, or closes when it has none.
    void theLargeTextureClosesOnEscAndFollowsThePackage() {
        // Builds two packages that differ only in GOOD.PCX's size, 2 x 2 against 4 x 1. The large
        // view's title then tells which package's texture it shows.
        const std::string wreck = dir->file("wreck.pak");
        builder::writeFile(wreck, builder::build(damagedPackage()));
        builder::Package widerPackage = damagedPackage();
        widerPackage.textures[0].width = 4;
        widerPackage.textures[0].height = 1;
        const std::string wider = dir->file("wider.pak");
        builder::writeFile(wider, builder::build(widerPackage));

        form->openPackage(QString::fromStdString(wreck));
        openPreview();
        TextureStrip* strip = form->preview()->textureStrip();
        QTest::mouseClick(strip->thumbnail(0), Qt::LeftButton);
        QVERIFY(strip->largeView()->isVisible());
        QTest::keyClick(strip->largeView(), Qt::Key_Escape);
        QVERIFY(!strip->largeView()->isVisible());
        QTest::mouseClick(strip->thumbnail(0), Qt::LeftButton);
        QTest::mouseClick(strip->largeView(), Qt::LeftButton);
        QVERIFY(!strip->largeView()->isVisible());

        QTest::mouseClick(strip->thumbnail(0), Qt::LeftButton);
        QCOMPARE(strip->largeView()->windowTitle(), QStringLiteral("GOOD.PCX, 2 x 2"));
        // The large view stays open across this reopen and takes the new size into its title.
        form->openPackage(QString::fromStdString(wider));
        QVERIFY(strip->largeView()->isVisible());
        QCOMPARE(strip->largeView()->windowTitle(), QStringLiteral("GOOD.PCX, 4 x 1"));
        form->openPackage(kDemo);
        QVERIFY(!strip->largeView()->isVisible());
    }

    // The counts begin with the group number and the caption of the option that chose it: the
    // groups fill the options from "Unknown" upwards, and the first enabled option is group 0.
    void theCountsNameTheGroupAndItsOption() {
        const QStringList captions = {QStringLiteral("High"), QStringLiteral("Medium"),
                                      QStringLiteral("Low"), QStringLiteral("Unknown")};
        openPreview();
        // For `groups` lists, the groups fill the last options. With 2 lists, group 0 is
        // Option1[2] ("Low") and group 1 is Option1[3] ("Unknown"); with 4, group 0 is "High".
        // Each group holds one triangle object, so each count reads 1 object, 3 vertices, 1 face.
        for (int groups = 1; groups <= 4; ++groups) {
            builder::Package package;
            package.modelName = "Groups";
            package.lists.resize(static_cast<size_t>(groups));
            for (builder::ObjectList& list : package.lists) {
                list.objects = {builder::triangleObject("A", 0)};
            }
            package.textures = {builder::smallTexture("HULL.PCX")};
            const std::string path = dir->file(std::to_string(groups) + ".pak");
            builder::writeFile(path, builder::build(package));
            form->openPackage(QString::fromStdString(path));
            for (int group = 0; group < groups; ++group) {
                QTest::mouseClick(form->Option1[4 - groups + group], Qt::LeftButton);
                const QString expected =
                    QStringLiteral("Group %1 (%2): 1 object, 3 vertices, 1 face")
                        .arg(group)
                        .arg(captions[4 - groups + group]);
                QCOMPARE(form->preview()->countsLabel()->text(), expected);
            }
        }
    }

    void aDamagedPackageShowsALinePerFaultAndWhatCanBeDrawn() {
        const std::string path = dir->file("wreck.pak");
        builder::writeFile(path, builder::build(damagedPackage()));
        form->openPackage(QString::fromStdString(path));
        openPreview();
        // The label holds one line per fault: the texture fault first, then the polygon fault.
        const QStringList lines = form->preview()->problemsLabel()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("texture BROKEN.PCX drawn untextured: ")),
                 qPrintable(lines[0]));
        QVERIFY2(
            lines[1].startsWith(QStringLiteral("object row 1 (\"HULL\"): 1 polygon has a vertex "
                                               "or normal reference that is no whole record")),
            qPrintable(lines[1]));
        // Only the unindexable face is dropped; the other two faces are still drawn, and the
        // picture matches the core's rendering of group 0.
        QCOMPARE(view()->scene().triangles.size(), size_t{2});
        QCOMPARE(view()->picture(), corePicture(QString::fromStdString(path), 0, view()->size()));
        QVERIFY(form->preview()->textureStrip()->thumbnail(1)->text().endsWith(
            QStringLiteral("not decoded")));
    }

    void aPackageThatCannotBeOpenedEmptiesThePreview() {
        form->openPackage(kDemo);
        openPreview();
        // missing.pak is never written, so opening it fails. The preview must drop the demo's
        // scene and textures rather than keep showing them.
        form->openPackage(QString::fromStdString(dir->file("missing.pak")));
        QVERIFY(view()->scene().triangles.empty());
        QCOMPARE(form->preview()->textureStrip()->count(), 0);
        QCOMPARE(form->preview()->problemsLabel()->text(),
                 QStringLiteral("No group of this package can be shown."));
    }
};

}  // namespace pak

using namespace pak;

// Runs each private slot of PreviewTest in turn, with init before and cleanup after each one.
QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
