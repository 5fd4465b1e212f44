// What the backend paints and keeps: the help picture's scroll, its bands,
// and the window's place.
#include "Fakes.h"

#include "runtime/qt/Backend.h"
#include "runtime/qt/PictureStore.h"
#include "runtime/qt/QtServices.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

namespace {

// Sums the area of every paint a widget gets.
struct PaintMeter : QObject {
    qint64 area = 0;
    // Returning false passes the event on, so the widget still paints as usual. The rectangles of
    // a QRegion do not overlap, so their areas add up to the pixels asked for.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) area += qint64(r.width()) * r.height();
        return false;
    }
};

// Gives a reference to the form's own button, good only while the form lives. An unknown key
// throws, so a mistyped one cannot pass as a click.
const form::ToolbarButton& button(Form1& f, const char* key) {
    for (const auto& b : f.Toolbar1.buttons)
        if (b.Key == key) return b;
    throw std::logic_error(key);
}

} // namespace

// Two tests count painted pixels with a PaintMeter, two read how many bytes the PictureStore
// holds, and the last looks at the window's place.
class PaintTest : public QObject {
    Q_OBJECT

    struct Rig {
        Fakes fakes;
        qtrt::QtWindowSystem ws;
        Form1 form{fakes.services};
        qtrt::Backend backend{form, form.timers, ws, nullptr};
        explicit Rig(bool failScreen = false) {
            // Set before Load, so that a screen query made while the window loads or shows already
            // fails.
            fakes.windowSystem.failScreen = failScreen;
            form.Load();
            form.Visible = true;
            QVERIFY(QTest::qWaitForWindowExposed(backend.windowWidget()));
        }
        QWidget* w(const form::Control& c) { return backend.widgetFor(c); }
        // Opens the help panel with its timers left to the test, so the
        // real clock moves nothing on its own.
        void openHelp() {
            form.Toolbar1.ButtonClick(button(form, "مساعدة"));
            form.Timer9.Enabled = false;
            form.Timer10.Enabled = false;
            settle();
            // Paints at once, so the panel's first full paint is over before a test installs its
            // meter.
            backend.windowWidget()->repaint();
        }
        // The second round takes up what handling the first may have posted.
        void settle() {
            QApplication::processEvents();
            QApplication::processEvents();
        }
    };

private slots:
    void helpScrollPaintsOnlyTheRowsItUncovers() {
        Rig r;
        r.openHelp();
        // These ticks run before the meter is installed, so what they paint is not counted.
        for (int i = 0; i < 46; ++i) r.form.Timer10.Tick();
        r.settle();
        r.backend.windowWidget()->repaint();
        PaintMeter meter;
        r.w(r.form.Picture7)->installEventFilter(&meter);
        const int ticks = 90;  // 900 twips: 60 rows
        for (int i = 0; i < ticks; ++i) {
            r.form.Timer9.Tick();
            // Settling after each tick keeps the paints of several ticks from merging into one.
            r.settle();
        }
        // Each row that comes into view is painted once, across the picture;
        // a full repaint of the panel would be about 450,000 pixels a tick.
        const int across = 724;
        // The limit is 62 * 724 = 44,888 pixels, about a tenth of one full repaint, so a single
        // one would fail the test.
        QVERIFY2(meter.area <= qint64(60 + 2) * across, qPrintable(QString::number(meter.area)));
        // The lower bound, 42,000 pixels, catches rows that came into view but were never painted.
        QVERIFY(meter.area >= qint64(60) * 700);
    }

    void pictureThatDoesNotMoveAPixelIsNotRepainted() {
        Rig r;
        r.openHelp();
        PaintMeter meter;
        r.w(r.form.Picture7)->installEventFilter(&meter);
        // This relies on the step not crossing a pixel boundary from where the picture stands once
        // help is open.
        r.form.Image7.Top = r.form.Image7.Top.raw() - 5;  // a third of a pixel
        r.settle();
        QCOMPARE(meter.area, qint64(0));
    }

    void tallPicturesKeepOnlyTheBandsInView() {
        qtrt::PictureStore store;
        QImage canvas(802, 557, QImage::Format_RGB32);
        const QImage whole(QStringLiteral(":/assets/Image7.jpg"));
        const qint64 bandBytes = qint64(whole.width()) * qtrt::PictureStore::BandRows * 4;
        for (int top : {0, -1000, -3517, -6500}) {
            // Blacked out each time, so pixels left by the previous position cannot satisfy the
            // comparison.
            canvas.fill(Qt::black);
            QPainter p(&canvas);
            store.draw(p, "Image7.jpg", QPoint(0, top), canvas.rect(), canvas.rect());
            p.end();
            // What is drawn is the picture, row for row.
            const int rows = std::min(557, whole.height() + top);
            QCOMPARE(canvas.copy(0, 0, 724, rows), whole.convertToFormat(QImage::Format_RGB32).copy(0, -top, 724, rows));
            // A view can cut a band at both ends, hence the 2. With bands of 100 rows, say, 557
            // rows starting at row 99 touch bands 0 to 6, which is 5 + 2.
            QVERIFY(store.bytesHeld() <= (557 / qtrt::PictureStore::BandRows + 2) * bandBytes);
        }
        store.keepOnly({});
        QCOMPARE(store.bytesHeld(), qint64(0));
    }

    void closedHelpPanelGivesBackItsPictures() {
        Rig r;
        const qint64 before = r.backend.pictures().bytesHeld();
        r.form.Toolbar1.ButtonClick(button(r.form, "مساعدة"));
        r.settle();
        // Shows that opening the panel loaded something; otherwise the last check would prove
        // nothing.
        QVERIFY(r.backend.pictures().bytesHeld() > before);
        r.form.Cmnd2.Press();
        while (r.form.Timer11.Enabled.raw()) r.form.Timer11.Tick();
        r.settle();
        QVERIFY(r.backend.pictures().bytesHeld() <= before);
    }

    void failedCentringLeavesTheWindowWhereTheSystemPutIt() {
        Rig failed(true);
        // Qt sets WA_Moved when a window is given a place explicitly; without it, placing is left
        // to the window system.
        QVERIFY(!failed.backend.windowWidget()->testAttribute(Qt::WA_Moved));
        Rig centred;
        QVERIFY(centred.backend.windowWidget()->testAttribute(Qt::WA_Moved));
        QCOMPARE(centred.backend.windowWidget()->pos(), QPoint(156, 106));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qtrt::setupApplication(app);
    PaintTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "paint_test.moc"
