// What the window looks like with the real font: captions, frames, colours.
#include "Fakes.h"

#include "app/lessons/Lessons.h"
#include "runtime/qt/Backend.h"
#include "runtime/qt/QtServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {

// Drives the form as its user would and checks what the real widgets then show, by their
// rectangles and by the pixels they paint. Each test builds its own Rig: the form holds the state,
// the backend makes the widgets from it, and the test sets properties or fires clicks before it
// reads anything back. Places come from pixelRect, widgets from widgetFor, and pixels from grab or
// render. The tests share only the QApplication, which main sets up before the first Rig asks for
// a font.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

// Qt Test runs each private slot as a test of its own, so the helper struct stands outside that
// section. Q_OBJECT in a .cpp file needs the moc include at the end.
class LooksTest : public QObject {
    Q_OBJECT

    // The program's window with the real text measure.
    struct Rig {
        Fakes fakes;
        qtrt::QtTextMeasure measure;
        // Members are built from the top down: the services need the fakes and the measure, the
        // form needs the services, and the backend needs the form. Keep this order; it also makes
        // the backend go before the form it was given.
        form::Services services{fakes.player, fakes.shell, fakes.messageBox, fakes.windowSystem, fakes.clock, measure};
        qtrt::QtWindowSystem ws;
        Form1 form{services};
        qtrt::Backend backend{form, form.timers, ws, nullptr};
        Rig() {
            form.Load();
            form.Visible = true;
        }
        QWidget* w(const form::Control& c) { return backend.widgetFor(c); }
    };

private slots:
    void everyNowPlayingCaptionIsReadableWholeBesideItsLeadIn() {
        Rig r;
        r.form.Image2.Click();
        r.form.Image1.Visible = false;  // a plain back, so only text shows
        // Passed through the backend's own conversion, so that it can be compared exactly with
        // grabbed pixels.
        const QColor back = r.backend.color(r.form.BackColor.raw());
        const QRect leadIn = qtrt::Backend::pixelRect(r.form.Label4);
        // The higher of the two labels sets the lower limit for a caption, whichever of them that
        // is.
        const int clockTop = std::min(qtrt::Backend::pixelRect(r.form.Label2).top(),
                                      qtrt::Backend::pixelRect(r.form.Label1).top());
        const int wrapPx = int(r.form.Label3.WrapWidth / qtrt::TwipsPerPixel);
        const QFontMetrics fm(qtrt::windowFont());
        const auto& rows = lessons::catalogue();
        for (int i = 0; i < lessons::LessonCount; ++i) {
            r.form.List1.ListIndex = i;
            r.form.List1.Click();
            const QString text = q(rows[std::size_t(i)].caption);
            // Without this check, a click that failed to reach Label3 would leave the old caption
            // to be measured again for every row.
            QCOMPARE(QString::fromStdString(r.form.Label3.Caption.raw()), text);
            const QRect label = qtrt::Backend::pixelRect(r.form.Label3);
            const QString row = QStringLiteral("row %1: ").arg(i);
            QVERIFY2(label.left() >= 4, qPrintable(row + "past the window's left edge"));
            // QRect::right() is the last column inside the rectangle, so the strict comparison
            // means that the two labels share no column.
            QVERIFY2(label.right() < leadIn.left(), qPrintable(row + "over the lead-in"));
            QVERIFY2(label.top() == leadIn.top(), qPrintable(row + "not on the lead-in's line"));
            QVERIFY2(label.bottom() < clockTop, qPrintable(row + "over the clock line"));
            // Laid out by another route at the same width, the text still fits the label.
            const QRect ink = fm.boundingRect(QRect(0, 0, wrapPx, 1000), Qt::TextWordWrap, text);
            // One pixel of slack each way lets the two layouts round differently.
            QVERIFY2(ink.width() <= label.width() + 1 && ink.height() <= label.height() + 1,
                     qPrintable(row + "the label is smaller than its text"));
            // What is painted near the label lies inside it, give or take the pixel
            // a glyph may overhang its advance, which repaints cover; and something is.
            const QImage shot = r.backend.windowWidget()->grab().toImage();
            int inside = 0;
            // The scan starts 8 rows above the line, to catch ink that rises out of the label, and
            // stops short of the column beside the lead-in, where that label's own glyphs may
            // overhang.
            for (int y = leadIn.top() - 8; y < clockTop; ++y)
                for (int x = 0; x < leadIn.left() - 1; ++x) {
                    // Any pixel that is not exactly the back colour counts as ink, the soft edges
                    // of glyphs included. That works only because Image1 is hidden.
                    if (shot.pixelColor(x, y) == back) continue;
                    QVERIFY2(label.adjusted(-1, -1, 1, 1).contains(x, y),
                             qPrintable(row + QStringLiteral("ink at %1,%2 outside %3,%4 %5x%6")
                                                  .arg(x).arg(y).arg(label.x()).arg(label.y())
                                                  .arg(label.width()).arg(label.height())));
                    // Adds 1 or 0. Ink in the one-pixel margin is allowed but does not count as
                    // text painted in the label.
                    inside += label.contains(x, y);
                }
            // A blank label would pass the loop above, since each of its pixels would be skipped.
            QVERIFY2(inside > 0, qPrintable(row + "nothing painted"));
        }
    }

    void repeatBoxShowsItsBackColourAroundTheBox() {
        Rig r;
        r.form.Image2.Click();
        auto* box = qobject_cast<QCheckBox*>(r.w(r.form.Check1));
        QVERIFY(box && box->isVisible());
        QStyleOptionButton opt;
        opt.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        QVERIFY(!indicator.isEmpty());
        for (bool ticked : {false, true}) {
            r.form.Check1.Value = ticked ? 1 : 0;
            // The part is cut from the window, so it includes what shows behind the box. It starts
            // at the box's top left corner, which lets the indicator's rectangle be used on it
            // unchanged.
            const QImage shot = r.backend.windowWidget()->grab(box->geometry()).toImage();
            int around = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    if (indicator.adjusted(-1, -1, 1, 1).contains(x, y)) continue;
                    QCOMPARE(shot.pixelColor(x, y), QColor(64, 0, 0));
                    ++around;
                }
            // If the indicator filled the whole box, the loop would have compared nothing.
            QVERIFY(around > 0);
            // The box itself stands out from it.
            QVERIFY(shot.pixelColor(indicator.center()).lightness() > 128);
        }
    }

    void hoverFrameIsALightLineInsideADarkOne() {
        Rig r;
        r.form.Picture6.Visible = true;
        // 7440 twips are 496 pixels at 15 twips a pixel, with nothing left over to round.
        r.form.Image2.Left = 7440;  // where it comes to rest
        for (form::Image* img : {&r.form.Image2, &r.form.Image3, &r.form.Image5, &r.form.Image6}) {
            img->BorderStyle = 1;
            // The frame is looked for in what the parent paints, at the image's place within that
            // parent.
            QWidget* host = r.w(*img->parent());
            QImage shot(host->size(), QImage::Format_RGB32);
            // With DrawChildren left out of the flags, child widgets stay off the shot and only
            // the host's own painting is compared.
            host->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground);  // not the halves above
            const QRect outer = qtrt::Backend::pixelRect(*img);
            const QRect inner = outer.adjusted(1, 1, -1, -1);
            // Walks the top and bottom rows, then the left and right columns, so corners are
            // compared twice. QCOMPARE returns from the lambda only: after a failed outer ring,
            // the inner one is still tried.
            auto ring = [&](const QRect& box, QColor want) {
                for (int x = box.left(); x <= box.right(); ++x)
                    for (int y : {box.top(), box.bottom()})
                        QCOMPARE(shot.pixelColor(x, y), want);
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x : {box.left(), box.right()})
                        QCOMPARE(shot.pixelColor(x, y), want);
            };
            ring(outer, QColor(Qt::black));
            ring(inner, QColor(Qt::white));
        }
    }

    void styledButtonTextsStandWholeInTheWindowsBoldFaceAt11Pixels() {
        Rig r;
        const QString face = qtrt::windowFont().family();
        for (const form::CommandButton* cmd : {&r.form.Cmnd1, &r.form.Cmnd2}) {
            auto* button = qobject_cast<QPushButton*>(r.w(*cmd));
            QVERIFY(button);
            QCOMPARE(button->size(), QSize(49, 41));
            // QFontInfo tells which font was really matched, where QFont would only repeat what
            // was asked for. A substituted face or size therefore shows up here.
            QCOMPARE(QFontInfo(button->font()).pixelSize(), 11);
            QCOMPARE(QFontInfo(button->font()).family(), face);
            QVERIFY(QFontInfo(button->font()).bold());
            QStyleOptionButton opt;
            opt.initFrom(button);
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            const QFontMetrics fm(button->font());
            // Each caption must fit both buttons, whatever either of them shows at the moment.
            for (const char* text : {"إيقاف", "تشغيل", "إغلاق"}) {
                const QRect ink = fm.boundingRect(QString::fromUtf8(text));
                QVERIFY2(ink.width() <= room.width() && ink.height() <= room.height(), text);
            }
        }
    }

    void toolbarCaptionsStandOnOneLine() {
        Rig r;
        r.form.Image2.Click();
        const auto buttons = r.w(r.form.Toolbar1)->findChildren<QToolButton*>();
        // The search goes through all levels below the toolbar, so an additional tool button of
        // any kind would also break the count.
        QCOMPARE(buttons.size(), 6);
        // Found by object name, so this relies on the backend naming the buttons.
        QToolButton* bare = r.w(r.form.Toolbar1)->findChild<QToolButton*>(QString::fromUtf8("الشريط"));
        QVERIFY(bare);
        // The rows the bare button's caption takes, where it alone paints.
        const QImage alone = bare->grab().toImage();
        const QColor face = alone.pixelColor(0, 0);
        // Starts as an empty range that the first ink pixel replaces. Ink in rows 30 to 41 gives
        // top 30, bottom 41 and 12 rows to compare; no ink leaves bottom at -1, which the check
        // after the loop catches.
        int top = alone.height(), bottom = -1;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (alone.pixelColor(x, y) != face) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY(bottom >= top);
        // The same caption on each button with an icon paints the same rows.
        for (QToolButton* b : buttons) {
            if (b == bare) continue;
            const QString own = b->text();
            // With the same text on both buttons the glyphs are equal, and only their place can
            // differ. The button's own text is put back before the checks, which may leave the
            // test early.
            b->setText(bare->text());
            const QImage with = b->grab().toImage();
            b->setText(own);
            QCOMPARE(with.size(), alone.size());
            // The rows are compared over the full width, so a caption shifted sideways fails too,
            // as does an icon that reaches into them.
            QVERIFY2(with.copy(0, top, with.width(), bottom - top + 1) ==
                         alone.copy(0, top, alone.width(), bottom - top + 1),
                     qPrintable(b->objectName()));
        }
    }
};

// Written out instead of using a QTEST macro, because setupApplication has to run between the
// making of the application and the first test. qExec returns the number of failures, so 0 means
// success.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qtrt::setupApplication(app);
    LooksTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "looks_test.moc"
